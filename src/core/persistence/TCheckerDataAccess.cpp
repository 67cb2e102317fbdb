/*
 * Repairs duplicated product codes in table TTT while holding the catalogue lock.
 * CheckDuplicateMedicines lists every code with more than one row, then ProcessDuplicates handles
 * each code. For each code it keeps the highest ID, re-points the stock lines of the other IDs to
 * it, and queues those IDs in m_deleteList. Only after all codes are done are the queued rows
 * deleted. Progress runs 0 to 50 over the codes and 51 to 100 over the deletions. Every statement
 * goes through the given TDataAccess, and m_merges records each repaired code.
 */
#include "core/persistence/TCheckerDataAccess.h"

#include "core/base/TLogHelper.h"
#include "core/persistence/TCatalogueLock.h"
#include "core/persistence/TDataAccess.h"

namespace {
constexpr const char* TraceClass = "TCheckerDataAccess";
} // namespace

TCheckerDataAccess::TCheckerDataAccess(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

void TCheckerDataAccess::CheckDuplicateMedicines() {
    TTraceScope trace(TraceClass, "CheckDuplicateMedicines");
    // The codes are read first and merged statement by statement: an import meanwhile would add rows that the
    // list does not know of, or point at rows deleted here.
    const TCatalogueLock lock(m_dataAccess);
    {
        // Selects each product code that occurs in more than one TTT row, once per code.
        QSqlQuery query = m_dataAccess.Prepare(QStringLiteral("select qav_ttt\n"
                                                              "from ttt\n"
                                                              "group by qav_ttt\n"
                                                              "having count(qav_ttt) > 1"));
        // The codes are read first: the number of rows is the step count of the first half.
        TDataAccess::Execute(query);
        QStringList codes;
        while (query.next())
            codes.append(query.value(0).toString());
        // Releases the result set before the per-code statements run on the same connection.
        query.finish();
        // Steps count from 1, so the last code reports exactly 50. Example with four codes: 12,
        // 25, 38, 50. When no code is duplicated, no progress is reported.
        for (int row = 1; row <= codes.size(); ++row) {
            ProcessDuplicates(codes[row - 1]);
            ReportProgress(ProgressPosition(row, static_cast<int>(codes.size())));
        }
    }
    // The deletions start only after every code has been re-pointed, so no stock line still refers
    // to a row when it is deleted.
    const int count = static_cast<int>(m_deleteList.size());
    for (int i = 1; i <= count; ++i) {
        DeleteMedicineRecord(m_deleteList[i - 1]);
        // Adds 50 to move into the second half. Example with two deletions: 75, then 100.
        ReportProgress(ProgressPosition(i, count) + 50);
    }
}

void TCheckerDataAccess::ProcessDuplicates(const QString& code) {
    TTraceScope trace(TraceClass, "ProcessDuplicates", {code});
    QList<int32_t> ids;
    {
        QSqlQuery query =
            m_dataAccess.Prepare(QStringLiteral("SELECT ID FROM TTT WHERE QAV_TTT = :QAV_TTT ORDER BY ID DESC"));
        query.bindValue(QStringLiteral(":QAV_TTT"), code);
        TDataAccess::Execute(query);
        while (query.next())
            ids.append(query.value(0).toInt());
    }
    // A code whose rows are gone since the list was read has nothing to merge and records no
    // merge.
    if (ids.isEmpty())
        return;
    TDuplicateMedicineMerge merge{code, ids.first(), {}};
    // Starts at 1 because index 0 is the kept ID. Each other ID is queued for deletion and has its
    // stock lines re-pointed at once.
    for (qsizetype i = 1; i < ids.size(); ++i) {
        m_deleteList.append(ids[i]);
        merge.RemovedIds.append(ids[i]);
        RepointStockItems(ids[i], merge.KeptId);
    }
    m_merges.append(merge);
}

// Moves every stock line of the old record to the new one in a single statement; lines of other
// records are untouched.
void TCheckerDataAccess::RepointStockItems(int32_t oldId, int32_t newId) {
    TTraceScope trace(TraceClass, "RepointStockItems", {oldId, newId});
    QSqlQuery query =
        m_dataAccess.Prepare(QStringLiteral("UPDATE StockItem SET TTTRef = :NewTTTRef WHERE TTTRef = :OldTTTRef"));
    query.bindValue(QStringLiteral(":OldTTTRef"), oldId);
    query.bindValue(QStringLiteral(":NewTTTRef"), newId);
    TDataAccess::Execute(query);
}

void TCheckerDataAccess::DeleteMedicineRecord(int32_t id) {
    TTraceScope trace(TraceClass, "DeleteMedicineRecord", {id});
    QSqlQuery query = m_dataAccess.Prepare(QStringLiteral("DELETE FROM TTT WHERE ID = :ID"));
    query.bindValue(QStringLiteral(":ID"), id);
    TDataAccess::Execute(query);
}

// A count of 0 or less gives 0 instead of dividing by zero.
int TCheckerDataAccess::ProgressPosition(int step, int count) {
    if (count <= 0)
        return 0;
    // The product is taken in 64 bits, so a step near the int limit times 50 cannot overflow.
    const int64_t numerator = static_cast<int64_t>(step) * 50;
    int64_t quotient = numerator / count;
    const int64_t twiceRemainder = 2 * (numerator % count);
    // The remainder decides the rounding. Twice the remainder above count rounds up; exactly count
    // is a half, which rounds to the even neighbour. Example: (1, 4) gives 50/4 = 12.5 with 12
    // even, so 12; (3, 4) gives 37.5 with 37 odd, so 38.
    if (twiceRemainder > count || (twiceRemainder == count && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

// Without a handler, progress is dropped silently.
void TCheckerDataAccess::ReportProgress(int position) const {
    if (OnProgress)
        OnProgress(*this, position);
}
