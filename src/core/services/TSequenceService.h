#pragma once

#include <QString>
#include <memory>

class TDataAccess;
class TKalvoSequence;
struct TOperationType;

// Chooses the counter of a delivery note's document number by the note's operation and hands out its next
// value; the value is stored only when committed, after the note itself was saved.
class TSequenceService {
public:
    TSequenceService() = delete;

    // The counter keys of the hand-over to another Orvan (kind 13), the hand-over to another institution
    // (kind 14) and the withdrawal (kind 23), in this order.
    static const QString& SequenceKey(int index);

    // Hand-overs and withdrawals: the next value of their key in today's year ("%4.4d", by the data access's
    // clock). Any other operation: an empty sequence (no key, value 0) that does not touch the database.
    static std::unique_ptr<TKalvoSequence> GetSequence(TDataAccess& dataAccess, const TOperationType& operation);
    // Stores the sequence's value as its counter's value; nothing for null. An empty sequence is not a counter
    // and is never stored.
    static void CommitSequence(TDataAccess& dataAccess, const TKalvoSequence* sequence);
};
