#include "core/services/TTesselImportService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TTesselSource.h"

#include <exception>

namespace {
constexpr const char* TraceClass = "TTesselImportServices";

QString ValidityText(TDateTime day) {
    return day.ToDate().toString(QStringLiteral("yyyyMMdd"));
}
} // namespace

TTesselImportService::TTesselImportService(TDataAccess& dataAccess, QString fileName)
    : m_dataAccess(dataAccess), m_fileName(std::move(fileName)) {
    TTraceScope trace(TraceClass, "Create", {m_fileName});
}

TTesselImportService::~TTesselImportService() = default;

bool TTesselImportService::Execute() {
    TTraceScope trace(TraceClass, "Execute");
    m_inserted = m_updated = m_unchanged = 0;
    const TTesselSource source(m_fileName);
    return trace.Result(ExecuteDataTransfer(source));
}

bool TTesselImportService::ExecuteDataTransfer(const TTesselSource& source) {
    TTraceScope trace(TraceClass, "ExecuteDataTransfer");
    bool cancel = false;
    const int recordCount = source.RowCount();
    if (OnProgress)
        OnProgress(recordCount, cancel, 0);

    int current = 0;
    while (current < recordCount && !cancel) {
        // A failing row ends the run, but the rows of its batch before it are committed like the earlier batches.
        std::exception_ptr failure;
        try {
            m_dataAccess.InTransaction([&] {
                const int batchEnd = std::min(recordCount, current + m_batchSize);
                while (current < batchEnd && !cancel) {
                    try {
                        ProcessRow(source.Row(current));
                        ++current;
                        if (OnProgress)
                            OnProgress(recordCount, cancel, current);
                    } catch (...) {
                        failure = std::current_exception();
                        return;
                    }
                }
            });
        } catch (...) {
            // When the commit fails too, the row's own error says more.
            if (!failure)
                throw;
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    return trace.Result(!cancel);
}

std::unique_ptr<TMedicine> TTesselImportService::MapMedicineFromResultset(const TTesselSourceRow& row) {
    TTraceScope trace(TraceClass, "MapMedicineFromResultset");
    auto medicine = std::make_unique<TMedicine>(0, row.Id, row.TTT, ValidityText(row.ValidFrom),
                                                ValidityText(row.ValidTo), row.Name, row.TK, row.AFA, row.KSZ, row.FAB,
                                                row.TAB, row.KKIndication, row.KKBNOCodes);
    trace.Result(medicine);
    return medicine;
}

void TTesselImportService::ProcessRow(const TTesselSourceRow& row) {
    const std::unique_ptr<TMedicine> medicine = MapMedicineFromResultset(row);
    const std::unique_ptr<TMedicine> stored = m_dataAccess.GetActiveMedicine(medicine->TTT);
    if (!stored) {
        m_dataAccess.PutMedicine(*medicine);
        ++m_inserted;
    } else if (stored->IsSourceChanged(*medicine)) {
        stored->AssignData(*medicine);
        m_dataAccess.SetMedicine(*stored);
        ++m_updated;
    } else {
        ++m_unchanged;
    }
}
