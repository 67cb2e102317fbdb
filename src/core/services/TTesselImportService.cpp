#include "core/services/TTesselImportService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TTesselSource.h"
#include "core/persistence/TTesselSourceRow.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace {
constexpr const char* TraceClass = "TTesselImportServices";

// "yyyyMMdd" of the calendar day, straight from the day count: a detour through the local-time conversions
// costs more than the rest of a source row.
QString ValidityText(TDateTime day) {
    static const QDate epoch(1899, 12, 30);
    int year = 0, month = 0, dayOfMonth = 0;
    epoch.addDays(static_cast<qint64>(std::trunc(day.Days()))).getDate(&year, &month, &dayOfMonth);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, dayOfMonth);
    return QString::fromLatin1(text);
}

// The active row of every code as the rows applied so far left it, and the codes changed since the last write.
// A stored row is known by its keys only: an update overwrites every other column.
class TActiveCatalogue {
public:
    explicit TActiveCatalogue(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {
        std::unique_ptr<TMedicineList> stored = dataAccess.GetActiveMedicineKeyList();
        m_entries.reserve(stored->Count());
        for (int i = 0; i < stored->Count(); ++i) {
            const TMedicine* medicine = stored->GetItem(i);
            m_entries.emplace(medicine->TTT, TEntry{std::make_unique<TMedicine>(*medicine), false});
        }
    }

    enum class TAction { Inserted, Updated, Unchanged };

    // The update rule for one source row. The row becomes a catalogue record only when something is to be
    // written: most rows of a re-import change nothing.
    TAction Apply(const TTesselSourceRow& row) {
        const auto found = m_entries.find(row.TTT);
        if (found == m_entries.end()) {
            m_entries.emplace(row.TTT, TEntry{TTesselImportService::MapMedicineFromResultset(row), false});
            MarkChanged(row.TTT);
            return TAction::Inserted;
        }
        TMedicine& stored = *found->second.Record;
        if (stored.SourceId == row.Id)
            return TAction::Unchanged;
        stored.AssignData(*TTesselImportService::MapMedicineFromResultset(row));
        MarkChanged(stored.TTT);
        return TAction::Updated;
    }

    // Writes the changed codes in the order of their first change, inside the caller's transaction.
    void Write() {
        QList<const TMedicine*> rows;
        rows.reserve(m_changed.size());
        for (const QString& code : std::as_const(m_changed)) {
            TEntry& entry = m_entries.at(code);
            // Inserted by an earlier batch: the store gave the ID, which is looked up only now that it is needed.
            if (entry.AwaitsId) {
                const std::unique_ptr<TMedicine> stored = m_dataAccess.GetActiveMedicine(code);
                if (stored)
                    entry.Record->Id = stored->Id;
                entry.AwaitsId = false;
            }
            rows.append(entry.Record.get());
        }
        m_dataAccess.StoreMedicines(rows);
        for (const QString& code : std::as_const(m_changed)) {
            TEntry& entry = m_entries.at(code);
            entry.AwaitsId = entry.Record->Id <= 0;
        }
        m_changed.clear();
        m_changedSet.clear();
    }

private:
    struct TEntry {
        std::unique_ptr<TMedicine> Record;
        bool AwaitsId;
    };

    void MarkChanged(const QString& code) {
        if (m_changedSet.insert(code).second)
            m_changed.append(code);
    }

    TDataAccess& m_dataAccess;
    std::unordered_map<QString, TEntry> m_entries;
    QList<QString> m_changed;
    std::unordered_set<QString> m_changedSet;
};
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
    if (recordCount == 0 || cancel)
        return trace.Result(!cancel);

    TActiveCatalogue catalogue(m_dataAccess);
    int current = 0;
    while (current < recordCount && !cancel) {
        // A failing row ends the run; what the rows before it changed is written like the earlier batches.
        std::exception_ptr failure;
        const int batchEnd = std::min(recordCount, current + m_batchSize);
        while (current < batchEnd && !cancel && !failure) {
            try {
                switch (catalogue.Apply(source.Row(current))) {
                case TActiveCatalogue::TAction::Inserted:
                    ++m_inserted;
                    break;
                case TActiveCatalogue::TAction::Updated:
                    ++m_updated;
                    break;
                case TActiveCatalogue::TAction::Unchanged:
                    ++m_unchanged;
                    break;
                }
                ++current;
                if (OnProgress)
                    OnProgress(recordCount, cancel, current);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        try {
            m_dataAccess.InTransaction([&] {
                try {
                    catalogue.Write();
                } catch (...) {
                    // The rows written before the failing one are committed.
                    if (!failure)
                        failure = std::current_exception();
                }
            });
        } catch (...) {
            // When the commit fails too, the first error says more.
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
