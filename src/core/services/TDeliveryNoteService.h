#pragma once

#include "core/base/EKalvoError.h"
#include "core/base/TDateTime.h"

#include <QString>
#include <cstdint>
#include <memory>

class TDataAccess;
class TDeliveryNote;
class TDeliveryNoteList;
class TListPortionReader;
class TDeliveryNoteMode;
class TKalvoSequence;
struct TOperationType;

// A save refused because a rule about the stored data does not hold when it is checked inside the save's
// transaction (the stock is not there, the number is taken). Its message is the rule's.
class EDeliveryNoteRefused : public EKalvoError {
public:
    using EKalvoError::EKalvoError;
    QString ClassName() const override { return QStringLiteral("EDeliveryNoteRefused"); }
};

// The checks of the delivery note dialog that read the database, and saving a note with its lines.
class TDeliveryNoteService {
public:
    TDeliveryNoteService() = delete;

    // Whether the stock holds what the note's issue lines take: per medicine and expiry day, the lines of the
    // note added up against the current stock level, with what the stored note already took counted as given
    // back. A hand-over takes no expired stock (expiry day today or earlier) beyond what it already held.
    static bool ValidateQuantities(TDataAccess& dataAccess, const TDeliveryNoteMode& mode, const TDeliveryNote& note,
                                   TDateTime today);
    // The rule checked once the fields are right: the quantities of an issue, otherwise that no other note has
    // the (trimmed) number. The rule's message when it fails, empty otherwise.
    static QString StoredDataMessage(TDataAccess& dataAccess, const TDeliveryNoteMode& mode, const TDeliveryNote& note,
                                     TDateTime today);

    // Saves the note in one write transaction: the rule of StoredDataMessage checked again against the data as it
    // is then (EDeliveryNoteRefused), a correction's stored lines kept as cancellations where they were changed
    // or removed, every line dated on the performance day, the note inserted (new) or updated (stored), and a
    // new note's document number committed. When anything fails nothing is stored, the reservation stays
    // uncommitted and the note is as it was; after success it holds what was stored (its Id, the lines).
    static void SaveDeliveryNote(TDataAccess& dataAccess, const TOperationType& operation, TDeliveryNote& note,
                                 const TKalvoSequence* reservation, TDateTime today);

    // Saves a taking back of the hand-over batch (a new note holding operation 13 lines) in one write
    // transaction, after checking again, against the batch as it is then, that no medicine and expiry day takes
    // back more than is still out at the other institution (EDeliveryNoteRefused with the taking-back dialog's
    // message). When anything fails nothing is stored and the note is as it was.
    static void SaveResumeDeliveryNote(TDataAccess& dataAccess, TDeliveryNote& note, int32_t batchId);

    // The stored note (deleted ones too), with its lines when asked; null when there is none.
    static std::unique_ptr<TDeliveryNote> GetDeliveryNote(TDataAccess& dataAccess, int32_t id, bool withLines);
    // Notes not deleted whose issuing or receiving party and whose number contain the filters (either case),
    // each with the first line of each of its operations (all the page shows), read into the list a portion at a time.
    static std::unique_ptr<TListPortionReader> OpenDeliveryNoteListForPage(TDataAccess& dataAccess,
                                                                           const QString& partnerFilter,
                                                                           const QString& numberFilter,
                                                                           TDeliveryNoteList& into);
};
