#pragma once

#include "core/masterdata/TKalvoSettings.h"
#include "core/reporting/TNotReportable.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/reporting/TReportRecord.h"
#include "core/reporting/TReportRecordFormat.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TDataAccess;

// Makes the monthly report to the insurer out of the database: re-types the late prescriptions, selects the
// prescriptions to report with one body record each, numbers the report within its year, writes the header and
// body files (or one export file for another workstation of the partner network), merges the export files of
// other workstations, checks files offered for import, closes the reported prescriptions and stores one
// bookkeeping row per run.
//
// A run is all or nothing: its database changes (late re-typing, closing, bookkeeping row) are made in one
// transaction, committed only after its files are completely written into a hidden folder, which gets the run's
// folder name after the commit. When anything fails before the commit, the transaction is rolled back and the
// hidden folder removed; the folder of a run killed after its commit is put in place by the next run.
class TPerscriptionReportService {
public:
    // (file path, first line of the file, own header, allow): replaces the built-in header check of a merge.
    using TAllowImportFileEvent = std::function<void(const QString& fileName, const QByteArray& firstLine,
                                                     const QByteArray& ownHeader, bool& allow)>;
    using TProgressEvent = std::function<void(int position)>;

    // The report of the month with its period (weekCount and divisor as TPrescriptionReport takes them), its
    // files under the folder. The settings give the institution's codes; the data access's clock the time.
    TPerscriptionReportService(TDataAccess& dataAccess, const TKalvoSettings& settings, const QString& folder, int year,
                               int month, int weekCount = 4, int divisor = 1);
    ~TPerscriptionReportService();
    TPerscriptionReportService(const TPerscriptionReportService&) = delete;
    TPerscriptionReportService& operator=(const TPerscriptionReportService&) = delete;

    // The monthly report as header file and body file.
    void CreateReport();
    // The same content as one export file, for another workstation of the partner network.
    void CreateReportExport();
    // The report of this workstation's records and the records of the export files imported into the period
    // folder. Entries that are not regular files, files that fail the checks of the record layout or the import
    // check, and records of prescriptions already in the report are left out and listed in ResultText with the
    // reason; HasErrors is then set.
    // No file to import fails with "Nincs importálandó állomány!".
    void MergeReports();

    QByteArray CreateReportHeader(int mediaCount, int recordCount, int serialNumber) const;
    // The body records of the period with their prescription Ids. The prescriptions that cannot be reported are
    // kept in NotReportable.
    TReportRecordList CreateReportBody();
    // The built-in import check of a merge (or the answer of OnAllowImportFile): the file's header names this
    // county and partner code and the report's period.
    bool AllowImportFile(const QString& fileName, const QByteArray& firstLine, const QByteArray& ownHeader);
    // The header file (the record, CR LF, byte 26) and the body file (each record with CR LF, then byte 26),
    // written completely under the file's name; on failure no file of that name is left half-written.
    void SaveReportHeader(const QByteArray& header, const QString& fileName);
    void SaveReportBody(const TReportRecordList& records, const QString& fileName);

    // A file offered for import against this workstation's export file name: 0 acceptable, 1 not an export
    // file of this system, 2 of another partner network, 3 this workstation's own export.
    int CheckImportFileName(const QString& fileName) const;
    // The period folder of an export file's own year, month and part, which a merge for that month reads.
    // A name of another length, or whose period is not digits, fails with "Érvénytelen export-állomány!".
    QString GetImportFolder(const QString& fileName) const;

    // The body record of one prescription's values.
    QByteArray FormatReportRow(const TReportRowValues& row) const;
    // The line that tells the user why the prescription was not reported.
    static QString NotReportableText(const TNotReportable& entry);

    TPrescriptionReport& Report() { return *m_report; }
    const TPrescriptionReport& Report() const { return *m_report; }

    bool HasErrors = false;
    // The report's folder after every operation; a line follows for every prescription that could not be
    // reported, and a merge adds one for every file it left out.
    QString ResultText;
    // The prescriptions of the last body read that got no record; they stay unreported.
    TNotReportableList NotReportable;
    TAllowImportFileEvent OnAllowImportFile;
    TProgressEvent OnProgress;

private:
    enum class TRunKind { Report, Export, Merge };
    // An export file of the period folder as a merge found it: its records, or why it is left out.
    struct TImportFile {
        QString FileName;
        TReportRecordList Records;
        QString Refusal;
    };
    void Run(TRunKind kind);
    // Every entry of the period folder named like an export file of this network and period.
    QStringList ImportFileNames() const;
    // Reads and checks the import files, before anything is written.
    QList<TImportFile> ReadImportFiles();
    // The records of the accepted files, appended to the body, leaving out the prescriptions already in it; what
    // was left out, and why, goes into ResultText.
    void AppendImportFiles(const QList<TImportFile>& files, TReportRecordList& body);
    // The hidden folder beside the run's folder that its files are written into before the commit.
    static QString TemporaryRunFolder(const QString& finalFolder);
    // Gives the hidden folder the run's folder name, or, when a run of the same second has that folder, moves the
    // files into it without replacing any; 0 or the errno of the step that failed.
    static int PlaceRunFiles(const QString& temporaryFolder, const QString& finalFolder);
    static void PlaceRunFolder(const QString& temporaryFolder, const QString& finalFolder);
    // The hidden folders left by killed runs: placed when their report was recorded, removed otherwise.
    void FinishInterruptedRuns();
    void Progress(int position);

    TDataAccess& m_dataAccess;
    TKalvoSettings m_settings;
    TReportRecordFormat::TInstitutionFields m_institution;
    std::unique_ptr<TPrescriptionReport> m_report;
};
