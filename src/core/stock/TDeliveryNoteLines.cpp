/*
 * Turns the rows of a stock picker or a taking-back table into lines of a delivery note. Both
 * entry points skip rows without a positive quantity and share AppendLine, which copies the row's
 * medicine data onto a new line.
 */
#include "core/stock/TDeliveryNoteLines.h"

#include "core/stock/TDeliveryNote.h"
#include "core/stock/TStockQuantityItemList.h"

namespace {
// Returns the new line so SetResumeLines can add the batch and stock date; AddPickedLines leaves
// both as AddNew creates them.
TStockItem& AppendLine(TDeliveryNote& note, const TStockQuantityItem& row, int32_t operation, TDateTime now) {
    TStockItem& line = *note.StockItems.AddNew();
    line.StockItemRef = row.StockItemRef;
    line.TTTRef = row.TTTRef;
    line.TTTName = row.TTTName;
    line.ExpirationDate = row.ExpirationDate;
    line.Quantity = row.SelectedQuantity;
    line.OperationRef = operation;
    line.DeliveryNoteRef = note.Id;
    line.CreationDate = now;
    return line;
}
} // namespace

int TDeliveryNoteLines::AddPickedLines(TDeliveryNote& note, const TStockQuantityItemList& picks, int32_t operation,
                                       TDateTime now) {
    int added = 0;
    for (int i = 0; i < picks.Count(); ++i) {
        const TStockQuantityItem& row = *picks.GetItem(i);
        // Rows of quantity 0 or less add nothing; for picks of 3, 0 and 2 two lines are appended
        // and 2 is returned.
        if (row.SelectedQuantity > 0) {
            AppendLine(note, row, operation, now);
            ++added;
        }
    }
    return added;
}

void TDeliveryNoteLines::SetResumeLines(TDeliveryNote& note, const TStockQuantityItemList& rows, int32_t batchId,
                                        int32_t operation, TDateTime resumeDay, TDateTime now) {
    note.ResumeDate = resumeDay;
    // ResumeDate is set and the old lines are dropped even when no row has a positive quantity,
    // which leaves the note without lines.
    note.StockItems.Clear();
    for (int i = 0; i < rows.Count(); ++i) {
        const TStockQuantityItem& row = *rows.GetItem(i);
        if (row.SelectedQuantity > 0) {
            TStockItem& line = AppendLine(note, row, operation, now);
            line.BatchId = batchId;
            line.StockDate = resumeDay;
        }
    }
}
