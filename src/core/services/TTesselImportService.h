#pragma once

#include "core/masterdata/TSkippedSourceRow.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TDataAccess;
class TMedicine;
class TTesselSource;
struct TTesselSourceRow;

// Brings the medicine catalogue (table TTT) up to date from the insurer's medicine database file, source row
// by source row: a product code not yet in the catalogue is inserted; when the code's active row (latest
// QAV_VEGE) came from another source product, that row is overwritten (its ID, and so every stock line
// pointing at it, stays); otherwise nothing is written. Nothing is deleted.
// The active rows are read once and kept up to date in memory while the rows are applied; what a batch of
// rows changed is written in one transaction. A code is written once, with what its rows end with, and only
// when that differs from the stored row: rows of several products behind one code, which overwrite each other,
// change nothing when they end where the store is. While the transfer runs, no other program writes the
// catalogue (TCatalogueLock); a second import is refused.
class TTesselImportService {
public:
    // Called before the first row with position 0 and after every row with the rows done so far; setting
    // cancel stops the transfer before the next row.
    using TProgressEvent = std::function<void(int recordCount, bool& cancel, int currentRecord)>;

    // Rows written per transaction: a commit per row would make the import many times slower, and what was
    // committed before a cancel or an error stays written.
    static constexpr int DefaultBatchSize = 10000;

    TTesselImportService(TDataAccess& dataAccess, QString fileName);
    ~TTesselImportService();
    TTesselImportService(const TTesselImportService&) = delete;
    TTesselImportService& operator=(const TTesselImportService&) = delete;

    // True when every source row was processed, false when cancelled. A file that cannot be read raises
    // EFileError before anything is written; a database error raises EDatabaseError, keeping the rows
    // committed before it.
    bool Execute();
    // The transfer loop over an opened source.
    bool ExecuteDataTransfer(const TTesselSource& source);
    // The catalogue record of a source row: Id 0, validity dates as "yyyyMMdd" (a NULL date is 18991230).
    static std::unique_ptr<TMedicine> MapMedicineFromResultset(const TTesselSourceRow& row);

    TProgressEvent OnProgress;
    // Source rows per transaction (at least 1).
    void SetBatchSize(int batchSize) { m_batchSize = std::max(1, batchSize); }

    // What the last run did: codes inserted, codes whose stored row was overwritten, and the other source rows
    // read, which changed nothing.
    int InsertedCount() const { return m_inserted; }
    int UpdatedCount() const { return m_updated; }
    int UnchangedCount() const { return m_unchanged; }
    // The source rows left out because they cannot become a catalogue record, with the reason.
    const std::vector<TSkippedSourceRow>& SkippedRows() const { return m_skipped; }
    // A skipped row for the user: its code (cut when very long, "(nincs kód)" when empty) and the reason.
    static QString SkippedRowText(const TSkippedSourceRow& row);

private:
    TDataAccess& m_dataAccess;
    QString m_fileName;
    int m_batchSize = DefaultBatchSize;
    int m_inserted = 0;
    int m_updated = 0;
    int m_unchanged = 0;
    std::vector<TSkippedSourceRow> m_skipped;
};
