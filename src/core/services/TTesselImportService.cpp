#include "core/services/TTesselImportService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TCatalogueLock.h"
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
//
// Several rows of one code (several products behind it) overwrite each other in the source's order; what a
// code ends with is known before the transfer starts (Plan), so a code is written once, at the batch of the row
// that decides it, and only when that changes the stored row. A re-import of the same file writes nothing,
// whatever the batch size. A cancelled run writes each code as the rows before the cancel left it.
class TActiveCatalogue {
public:
    explicit TActiveCatalogue(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {
        std::unique_ptr<TMedicineList> stored = dataAccess.GetActiveMedicineKeyList();
        m_entries.reserve(stored->Count());
        for (int i = 0; i < stored->Count(); ++i) {
            const TMedicine* medicine = stored->GetItem(i);
            m_entries.emplace(medicine->TTT,
                              TEntry{std::make_unique<TMedicine>(*medicine), false, true, medicine->SourceId});
        }
    }

    // Finds, for every code, the last source row that changes it under the update rule.
    void Plan(const TTesselSource& source) {
        std::unordered_map<QString, int32_t> current;
        for (const auto& [code, entry] : m_entries)
            current.emplace(code, entry.StoredSourceId);
        for (int i = 0; i < source.RowCount(); ++i) {
            const TTesselSourceRow row = source.Row(i);
            const auto found = current.find(row.TTT);
            if (found == current.end()) {
                current.emplace(row.TTT, row.Id);
                m_decidingRow[row.TTT] = i;
            } else if (found->second != row.Id) {
                found->second = row.Id;
                m_decidingRow[row.TTT] = i;
            }
        }
    }

    // The update rule for one source row. The row becomes a catalogue record only when something is to be
    // written: most rows of a re-import change nothing.
    void Apply(const TTesselSourceRow& row) {
        const auto found = m_entries.find(row.TTT);
        if (found == m_entries.end()) {
            m_entries.emplace(row.TTT, TEntry{TTesselImportService::MapMedicineFromResultset(row), false, false, 0});
            MarkChanged(row.TTT);
            return;
        }
        TMedicine& stored = *found->second.Record;
        if (stored.SourceId == row.Id)
            return;
        stored.AssignData(*TTesselImportService::MapMedicineFromResultset(row));
        MarkChanged(stored.TTT);
    }

    // Writes, inside the caller's transaction and in the order of their first change, the changed codes whose
    // deciding row is among the rows applied (all changed codes when the transfer stops early).
    void Write(int rowsApplied, bool stopped) {
        QList<const TMedicine*> rows;
        QList<QString> pending;
        for (const QString& code : std::as_const(m_changed)) {
            TEntry& entry = m_entries.at(code);
            if (!stopped && DecidingRow(code) >= rowsApplied) {
                pending.append(code);
                continue;
            }
            m_changedSet.erase(code);
            // Back where the store has it: the rows in between cancelled each other out.
            if (entry.Stored && entry.Record->SourceId == entry.StoredSourceId)
                continue;
            if (!entry.Stored || entry.AwaitsId) {
                // Another writer may have stored the code since the catalogue was read.
                const std::unique_ptr<TMedicine> stored = m_dataAccess.GetActiveMedicine(code);
                if (stored) {
                    entry.Record->Id = stored->Id;
                    if (stored->SourceId == entry.Record->SourceId) {
                        entry.AwaitsId = false;
                        entry.Stored = true;
                        entry.StoredSourceId = stored->SourceId;
                        continue;
                    }
                }
            }
            if (entry.Record->Id > 0)
                ++Updated;
            else
                ++Inserted;
            rows.append(entry.Record.get());
        }
        m_dataAccess.StoreMedicines(rows);
        for (const TMedicine* row : std::as_const(rows)) {
            TEntry& entry = m_entries.at(row->TTT);
            entry.AwaitsId = entry.Record->Id <= 0;
            entry.Stored = true;
            entry.StoredSourceId = entry.Record->SourceId;
        }
        m_changed = pending;
    }

    int Inserted = 0;
    int Updated = 0;

private:
    struct TEntry {
        std::unique_ptr<TMedicine> Record;
        // Inserted by an earlier batch: the store gave the ID, which is looked up only when it is needed.
        bool AwaitsId;
        // Whether the store has a row of the code, and the source product that row came from.
        bool Stored;
        int32_t StoredSourceId;
    };

    int DecidingRow(const QString& code) const {
        const auto found = m_decidingRow.find(code);
        return found == m_decidingRow.end() ? -1 : found->second;
    }

    void MarkChanged(const QString& code) {
        if (m_changedSet.insert(code).second)
            m_changed.append(code);
    }

    TDataAccess& m_dataAccess;
    std::unordered_map<QString, TEntry> m_entries;
    std::unordered_map<QString, int> m_decidingRow;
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
    m_skipped.clear();
    const TTesselSource source(m_fileName);
    return trace.Result(ExecuteDataTransfer(source));
}

bool TTesselImportService::ExecuteDataTransfer(const TTesselSource& source) {
    TTraceScope trace(TraceClass, "ExecuteDataTransfer");
    m_inserted = m_updated = m_unchanged = 0;
    m_skipped = source.SkippedRows();
    bool cancel = false;
    const int recordCount = source.RowCount();
    if (OnProgress)
        OnProgress(recordCount, cancel, 0);
    if (recordCount == 0 || cancel)
        return trace.Result(!cancel);

    // One writer of the catalogue at a time, from the reading of the stored rows to the last batch.
    const TCatalogueLock lock(m_dataAccess);
    TActiveCatalogue catalogue(m_dataAccess);
    catalogue.Plan(source);
    int current = 0;
    while (current < recordCount && !cancel) {
        // A failing row ends the run; what the rows before it changed is written like the earlier batches.
        std::exception_ptr failure;
        const int batchEnd = std::min(recordCount, current + m_batchSize);
        while (current < batchEnd && !cancel && !failure) {
            try {
                catalogue.Apply(source.Row(current));
                ++current;
                if (OnProgress)
                    OnProgress(recordCount, cancel, current);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        const bool stopped = cancel || failure || current >= recordCount;
        try {
            m_dataAccess.InTransaction([&] {
                try {
                    catalogue.Write(current, stopped);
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
        m_inserted = catalogue.Inserted;
        m_updated = catalogue.Updated;
        m_unchanged = current - m_inserted - m_updated;
        if (failure)
            std::rethrow_exception(failure);
    }
    return trace.Result(!cancel);
}

QString TTesselImportService::SkippedRowText(const TSkippedSourceRow& row) {
    constexpr int ShownLength = 20;
    QString code = row.Code;
    if (code.isEmpty())
        code = QStringLiteral("(nincs kód)");
    else if (code.size() > ShownLength)
        code = code.left(ShownLength) + QStringLiteral("…");
    return QStringLiteral("%1 – %2").arg(code, row.Reason);
}

std::unique_ptr<TMedicine> TTesselImportService::MapMedicineFromResultset(const TTesselSourceRow& row) {
    TTraceScope trace(TraceClass, "MapMedicineFromResultset");
    auto medicine = std::make_unique<TMedicine>(0, row.Id, row.TTT, ValidityText(row.ValidFrom),
                                                ValidityText(row.ValidTo), row.Name, row.TK, row.AFA, row.KSZ, row.FAB,
                                                row.TAB, row.KKIndication, row.KKBNOCodes);
    trace.Result(medicine);
    return medicine;
}
