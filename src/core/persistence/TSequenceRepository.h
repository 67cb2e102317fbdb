#pragma once

#include "core/persistence/TRepository.h"

#include <QString>
#include <memory>

class TKalvoSequence;

// Table Sequence: the counters of batch and document numbers.
class TSequenceRepository : public TRepository {
public:
    explicit TSequenceRepository(TDatabase& database) : TRepository(database) {}

    // Counters (table Sequence). The next value of the counter (stored value + 1, or 1), nothing written.
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey, const QString& subKey);
    // The same with the empty sub-key (batch numbers).
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey);
    // Stores the sequence's value as the counter's current value (inserts the counter when it has no row).
    void CommitSequence(const class TKalvoSequence& sequence);
    // The counter of the stock batch numbers.
    static constexpr const char* BatchIdSequenceKey = "BATCH_ID";
};
