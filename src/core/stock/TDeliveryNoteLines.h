#pragma once

#include "core/base/TDateTime.h"

#include <cstdint>

class TDeliveryNote;
class TStockQuantityItemList;

// Stock lines made from the quantities picked in a stock picker or typed in as taken back.
class TDeliveryNoteLines {
public:
    TDeliveryNoteLines() = delete;

    // Appends one line of the operation per pick row with a quantity above 0: the row's medicine, expiry day
    // and StockItemRef, the note's Id, created now; the batch is given when the note is stored. Returns the
    // number of lines appended.
    static int AddPickedLines(TDeliveryNote& note, const TStockQuantityItemList& picks, int32_t operation,
                              TDateTime now);

    // Replaces the note's lines with the quantities taken back from a hand-over batch: one line of the
    // operation per row with a quantity above 0, in the hand-over's batch, dated on the taking-back day, which
    // also becomes the note's ResumeDate.
    static void SetResumeLines(TDeliveryNote& note, const TStockQuantityItemList& rows, int32_t batchId,
                               int32_t operation, TDateTime resumeDay, TDateTime now);
};
