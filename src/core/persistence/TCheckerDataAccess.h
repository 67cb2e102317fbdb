#pragma once

#include "core/persistence/TDuplicateMedicineMerge.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class TDataAccess;

// The repair of the database check tool: for every product code held by several TTT records it keeps the
// record with the highest ID, points the stock lines of the others to it and deletes the others. Each
// statement takes effect on its own, so a run broken off is finished by the next run. Works through the
// query factory of the data access module it is given.
class TCheckerDataAccess {
public:
    // Position 0 to 100: the first half for the codes, the second half for the deletions.
    using TProgressEvent = std::function<void(const TCheckerDataAccess& sender, int position)>;

    explicit TCheckerDataAccess(TDataAccess& dataAccess);

    // The whole repair; refused with a Hungarian message while another program writes the catalogue
    // (TCatalogueLock).
    void CheckDuplicateMedicines();
    // Repairs one code: keeps the first ID in descending order, re-points and lists the others for deletion.
    void ProcessDuplicates(const QString& code);
    void RepointStockItems(int32_t oldId, int32_t newId);
    void DeleteMedicineRecord(int32_t id);

    // The IDs to delete, in the order found; never cleared.
    const QList<int32_t>& DeleteList() const { return m_deleteList; }
    // The codes repaired so far, in the order found.
    const QList<TDuplicateMedicineMerge>& Merges() const { return m_merges; }

    TProgressEvent OnProgress;

    // step x 50 / count, rounded to the nearest integer with halves to the even neighbour.
    static int ProgressPosition(int step, int count);

private:
    void ReportProgress(int position) const;

    TDataAccess& m_dataAccess;
    QList<int32_t> m_deleteList;
    QList<TDuplicateMedicineMerge> m_merges;
};
