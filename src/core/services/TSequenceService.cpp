/*
 * Hands out yearly document-number counters by operation kind. GetSequence finds the kind's
 * position in NumberedKinds, which selects the key of the same index, and asks the data access for
 * that key's counter in the current year. CommitSequence later stores a sequence's value, skipping
 * null and empty ones.
 */
#include "core/services/TSequenceService.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TOperationType.h"

#include <array>

namespace {
constexpr const char* TraceClass = "TSequenceService";

// The kinds that carry a document number, in the order of their keys.
constexpr std::array<int, 3> NumberedKinds = {13, 14, 23};
} // namespace

const QString& TSequenceService::SequenceKey(int index) {
    static const std::array<QString, 3> keys = {QStringLiteral("O"), QStringLiteral("I"), QStringLiteral("S")};
    // The index must be 0, 1 or 2, the positions of NumberedKinds; at() throws std::out_of_range
    // for any other index.
    return keys.at(static_cast<size_t>(index));
}

std::unique_ptr<TKalvoSequence> TSequenceService::GetSequence(TDataAccess& dataAccess,
                                                              const TOperationType& operation) {
    TTraceScope trace(TraceClass, "GetSequence", {operation.Id});
    std::unique_ptr<TKalvoSequence> sequence;
    // The loop stops at the first matching kind. The year is padded with zeros to four digits.
    for (size_t i = 0; i < NumberedKinds.size() && !sequence; ++i) {
        if (operation.Kind == NumberedKinds[i]) {
            const int year = dataAccess.Clock().Today().ToDate().year();
            sequence = dataAccess.GetSequence(SequenceKey(static_cast<int>(i)),
                                              QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
        }
    }
    // Kinds without a document number get the empty sequence, which CommitSequence recognises
    // through IsEmpty and skips.
    if (!sequence)
        sequence = std::make_unique<TKalvoSequence>(QString::fromLatin1(""), 0, QString::fromLatin1(""));
    trace.Result(sequence);
    return sequence;
}

void TSequenceService::CommitSequence(TDataAccess& dataAccess, const TKalvoSequence* sequence) {
    TTraceScope trace(TraceClass, "CommitSequence", {sequence});
    if (sequence != nullptr && !sequence->IsEmpty())
        dataAccess.CommitSequence(*sequence);
}
