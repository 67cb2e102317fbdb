#include "core/persistence/TSequenceRepository.h"
#include "core/masterdata/TKalvoSequence.h"

namespace {
// The counter's condition: the key, and the sub-key when there is one. A counter without a sub-key (the batch
// numbers) is the same counter whatever sub-keys it may have been stored with.
void AddCounterCondition(TSqlStatement& statement, const QString& sequenceKey, const QString& subKey) {
    statement.Append(QStringLiteral("where SequenceKey = :SequenceKey"))
        .Bind(QStringLiteral(":SequenceKey"), sequenceKey);
    if (!subKey.isEmpty())
        statement.Append(QStringLiteral(" and SubKey = :SubKey")).Bind(QStringLiteral(":SubKey"), subKey);
}
} // namespace

std::unique_ptr<TKalvoSequence> TSequenceRepository::GetSequence(const QString& sequenceKey, const QString& subKey) {
    TTraceScope trace(TraceClass, "GetSequence", {sequenceKey, subKey});
    TSqlStatement statement(QStringLiteral("select max(CurrentValue) from Sequence "));
    AddCounterCondition(statement, sequenceKey, subKey);
    QSqlQuery query = Run(statement);
    // A counter without a row gives a null maximum, read as 0: its first value is 1.
    const int32_t value = query.next() ? query.value(0).toInt() + 1 : 1;
    auto sequence = std::make_unique<TKalvoSequence>(sequenceKey, value, subKey);
    trace.Result(sequence);
    return sequence;
}

std::unique_ptr<TKalvoSequence> TSequenceRepository::GetSequence(const QString& sequenceKey) {
    return GetSequence(sequenceKey, QString::fromLatin1(""));
}

void TSequenceRepository::CommitSequence(const TKalvoSequence& sequence) {
    TTraceScope trace(TraceClass, "CommitSequence", {&sequence});
    TSqlStatement update(QStringLiteral("update Sequence set CurrentValue = :CurrentValue "));
    update.Bind(QStringLiteral(":CurrentValue"), sequence.CurrentValue);
    AddCounterCondition(update, sequence.SequenceKey, sequence.SubKey);
    if (Run(update).numRowsAffected() > 0)
        return;
    Run(TSqlStatement(QStringLiteral("insert into Sequence (SequenceKey, SubKey, CurrentValue) "
                                     "values (:SequenceKey, :SubKey, :CurrentValue)"))
            .Bind(QStringLiteral(":SequenceKey"), sequence.SequenceKey)
            .Bind(QStringLiteral(":SubKey"), sequence.SubKey)
            .Bind(QStringLiteral(":CurrentValue"), sequence.CurrentValue));
}
