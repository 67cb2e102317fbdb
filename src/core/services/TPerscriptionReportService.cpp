/*
 * Builds the period's prescription report, an export file of it, or a merge of other workstations'
 * exports, and records the report in one database transaction. Run drives every kind. For a merge,
 * ReadImportFiles (through ImportFileNames and AllowImportFile) reads the sources first. Inside
 * the transaction, FinishInterruptedRuns settles leftovers, then CreateReportBody and
 * AppendImportFiles build the records and the files are written into a hidden temporary folder.
 * After the commit, PlaceRunFolder gives that folder its final name. HasErrors, ResultText and
 * NotReportable carry the outcome of the last run, and OnProgress and OnAllowImportFile are
 * optional callbacks.
 */
#include "core/services/TPerscriptionReportService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TBreloVerInfo.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSystemError.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TExportFileReader.h"
#include "core/reporting/TReportRecordFormat.h"
#include "core/reporting/TTemporaryTarget.h"
#include "core/services/TClientMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The trace lines of the report are written under this class name.
constexpr const char* TraceClass = "TReportService";

// Appended after the last line break of the header and body files; the export file does not get
// it.
constexpr char EndOfFile = 26;
const QByteArray LineBreak("\r\n");

// Positions (from 0) in an export file name: the workstation identity, and the year, month and part.
constexpr int IdentityPosition = 11;
// Positions and lengths count characters of the bare file name. ImportFileNames removes
// IdentityLength + 1 characters at IdentityPosition, that is the identity and the one character
// after it.
constexpr int IdentityLength = 36;
constexpr int YearPosition = 48;
constexpr int MonthPartPosition = 53;

// The hidden folder a run writes into until its commit: "." + the run's folder name + this.
constexpr const char* TemporaryFolderSuffix = ".part";

// Empty text is not digits, so a name too short for mid() yields an empty string here and is
// rejected.
bool IsDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString FileNameOnly(const QString& path) {
    return QFileInfo(path).fileName();
}

QString CannotWrite(const QString& fileName, const QString& reason) {
    return QStringLiteral("A(z) %1 állomány nem írható: %2").arg(fileName, reason);
}

// Writes the bytes into the file and makes sure they reached the disk before anything relies on them. The
// reason of a failure is taken from the system call that failed: a full disk may show only at fsync or close.
void WriteBytes(const QString& writtenName, const QString& shownName, const QByteArray& bytes) {
    // O_TRUNC lets a leftover file under the temporary name be overwritten. O_CLOEXEC keeps the
    // descriptor out of any child process.
    const int fd = ::open(QFile::encodeName(writtenName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFileError(CannotWrite(shownName, TSystemError::Text(errno)));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write() may take fewer bytes than asked; the loop resumes at the offset done until every
        // byte is written.
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // Interrupted by a signal before writing anything: the same write is retried.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            throw EFileError(CannotWrite(shownName, TSystemError::Text(error)));
        }
        done += written;
    }
    // The data must be on disk before the transaction that refers to it commits.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw EFileError(CannotWrite(shownName, TSystemError::Text(error)));
    }
    // The descriptor is already released here whatever the result, so only the error is reported.
    if (::close(fd) != 0)
        throw EFileError(CannotWrite(shownName, TSystemError::Text(errno)));
}

// One file of a run: written under a temporary name first, renamed into place only when every file of the run
// is complete.
struct TRunFile {
    QString FileName;
    QByteArray Bytes;
};

QByteArray HeaderFileBytes(const QByteArray& header) {
    // A header file is the header record, CRLF and the end-of-file byte.
    return header + LineBreak + EndOfFile;
}

QByteArray RecordBytes(const TReportRecordList& records, qsizetype extra) {
    QByteArray bytes;
    // Each record takes BodyLength bytes plus 2 for CRLF. For 3 records of a body file this
    // reserves 3 × (BodyLength + 2) + 1 bytes, the 1 being the end-of-file byte.
    bytes.reserve(records.size() * (TReportRecordFormat::BodyLength + 2) + extra);
    for (const TReportRecord& record : records) {
        bytes += record.Text;
        bytes += LineBreak;
    }
    return bytes;
}

QByteArray BodyFileBytes(const TReportRecordList& records) {
    return RecordBytes(records, 1) + EndOfFile;
}

QByteArray ExportFileBytes(const QByteArray& header, const TReportRecordList& records) {
    // The export file is one stream: header line, then every record, each ended by CRLF, with no
    // end-of-file byte.
    return header + LineBreak + RecordBytes(records, 0);
}

// Writes files under their names in one step each: complete or not at all.
void SaveFile(const QString& fileName, const QByteArray& bytes) {
    // If WriteBytes throws, Commit is never reached.
    TTemporaryTarget target(fileName);
    WriteBytes(target.TemporaryFileName(), fileName, bytes);
    target.Commit();
}
} // namespace

TPerscriptionReportService::TPerscriptionReportService(TDataAccess& dataAccess, const TKalvoSettings& settings,
                                                       const QString& folder, int year, int month, int weekCount,
                                                       int divisor)
    : m_dataAccess(dataAccess), m_settings(settings), m_institution(TReportRecordFormat::InstitutionFields(settings)) {
    TTraceScope trace(TraceClass, "Create", {folder, year, month, weekCount, divisor});
    // The report takes its time from the data access's clock, the same one the rest of the run
    // uses.
    m_report = std::make_unique<TPrescriptionReport>(year, month, weekCount, divisor, folder, m_settings,
                                                     m_dataAccess.Clock());
}

TPerscriptionReportService::~TPerscriptionReportService() = default;

void TPerscriptionReportService::Progress(int position) {
    // The callback is optional. Run reports 0 at start, 1 when a merge begins appending, and then
    // a percentage after each import file.
    if (OnProgress)
        OnProgress(position);
}

void TPerscriptionReportService::CreateReport() {
    TTraceScope trace(TraceClass, "CreateReport");
    Run(TRunKind::Report);
}

void TPerscriptionReportService::CreateReportExport() {
    TTraceScope trace(TraceClass, "CreateReportExport");
    Run(TRunKind::Export);
}

void TPerscriptionReportService::MergeReports() {
    TTraceScope trace(TraceClass, "MergeReports");
    Run(TRunKind::Merge);
}

void TPerscriptionReportService::Run(TRunKind kind) {
    TPrescriptionReport& report = *m_report;
    // Reset at every run, so one service object can run several times without carrying over
    // earlier results.
    HasErrors = false;
    // The message starts with the report path; lines for unreportable prescriptions and refused or
    // partly skipped import files are appended below it.
    ResultText = report.ReportPath;
    Progress(0);

    // The files of a merge are read and checked before the write transaction: a slow or blocking source must
    // not keep every other user of the database waiting.
    QList<TImportFile> imports;
    if (kind == TRunKind::Merge)
        imports = ReadImportFiles();

    // The run's files are written into a hidden folder beside the report's own; it gets the report's name only
    // after the commit, so a report folder always stands for a recorded report.
    const QString finalFolder = QDir::cleanPath(report.ReportPath);
    // For final folder "base/p/X" the temporary one is "base/p/.X.part".
    const QString temporaryFolder = TemporaryRunFolder(finalFolder);
    // Tells a failure before the commit (remove the temporary files) from one after it (keep them
    // for the next run).
    bool committed = false;
    try {
        m_dataAccess.InTransaction([&] {
            // Inside the write transaction: no other run is between its start and its commit meanwhile.
            FinishInterruptedRuns();
            m_dataAccess.UpdateUnReportedPrescriptions(report.PeriodStart());
            TReportRecordList body = CreateReportBody();
            // CreateReportBody has just refilled NotReportable; each entry adds one line to
            // ResultText.
            for (const TNotReportable& entry : NotReportable)
                ResultText += QLatin1Char('\n') + NotReportableText(entry);
            if (kind == TRunKind::Merge) {
                Progress(1);
                // Own records are already in the body, so on a duplicate the own record wins and
                // the imported one is skipped.
                AppendImportFiles(imports, body);
            }
            // Taken after the body is complete, so the header built next counts merged records as
            // well.
            const int serial = m_dataAccess.GetNextPrescriptionReportSerial(report.PeriodStart());
            const QByteArray header = CreateReportHeader(1, static_cast<int>(body.size()), serial);

            // Clears what an earlier failed or killed run may have left under the same temporary
            // name.
            QDir(temporaryFolder).removeRecursively();
            // mkpath also creates the period folder when it does not exist yet.
            if (!QDir().mkpath(temporaryFolder))
                throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(temporaryFolder));
            QList<TRunFile> files;
            if (kind == TRunKind::Export) {
                TLogHelper::Trace(QStringLiteral("TReportService SaveToFile (%1)").arg(report.ExportFileName));
                files.append({report.ExportFileName, ExportFileBytes(header, body)});
            } else {
                files.append({report.HeaderFileName, HeaderFileBytes(header)});
                files.append({report.BodyFileName, BodyFileBytes(body)});
            }
            // A run of the same second has the same folder: its files stay, none is replaced.
            if (QFileInfo(finalFolder).exists() && !QFileInfo(finalFolder).isDir())
                throw EFileError(QStringLiteral("A(z) %1 nem mappa, a jelentés nem írható bele.")
                                     .arg(QDir::toNativeSeparators(finalFolder)));
            // Checked before anything is written, so a refusal leaves no partial files. isSymLink
            // is tested separately because exists() follows links and is false for a dangling one.
            for (const TRunFile& file : files)
                if (QFileInfo(file.FileName).exists() || QFileInfo(file.FileName).isSymLink())
                    throw EFileError(QStringLiteral("A(z) %1 már létezik, a jelentés nem írja felül.")
                                         .arg(QDir::toNativeSeparators(file.FileName)));
            // Written under the bare name into the temporary folder; an error message shows the
            // final path instead.
            for (const TRunFile& file : files)
                WriteBytes(temporaryFolder + QLatin1Char('/') + FileNameOnly(file.FileName), file.FileName, file.Bytes);

            QList<int32_t> reported;
            reported.reserve(body.size());
            // Only records with a positive PrescriptionRef are marked reported; others have no
            // prescription row to mark.
            for (const TReportRecord& record : body)
                if (record.PrescriptionRef > 0)
                    reported.append(record.PrescriptionRef);
            m_dataAccess.UpdateReportedPrescriptions(reported);

            report.MediaCount = 1;
            report.RecordCount = static_cast<int>(body.size());
            report.SerialNumber = serial;
            // The stored copy of the header is text decoded from windows-1250.
            report.ReportHeader = QStringDecoder("windows-1250").decode(header);
            report.IsExport = kind == TRunKind::Export;
            report.IsMerged = kind == TRunKind::Merge;
            // The last write of the transaction. Once committed, FinishInterruptedRuns finds the
            // run by its ReportPath.
            m_dataAccess.PutPrescriptionReport(report);
        });
        // Reached only when InTransaction returned without throwing, that is, after the commit.
        committed = true;
        // Can throw EFileError after the commit; the catch then keeps the temporary folder.
        PlaceRunFolder(temporaryFolder, finalFolder);
    } catch (...) {
        // A rolled-back run leaves no file; after the commit the folder is kept for the next run to place.
        if (!committed)
            QDir(temporaryFolder).removeRecursively();
        throw;
    }
}

QString TPerscriptionReportService::TemporaryRunFolder(const QString& finalFolder) {
    const QFileInfo folder(finalFolder);
    return folder.path() + QLatin1Char('/') + QLatin1Char('.') + folder.fileName() +
           QLatin1String(TemporaryFolderSuffix);
}

// Returns 0 or an errno code and never throws. FinishInterruptedRuns ignores the result;
// PlaceRunFolder turns it into an error.
int TPerscriptionReportService::PlaceRunFiles(const QString& temporaryFolder, const QString& finalFolder) {
    // rename() gives the folder its name in one step (replacing an empty folder of that name).
    if (std::rename(QFile::encodeName(temporaryFolder).constData(), QFile::encodeName(finalFolder).constData()) == 0)
        return 0;
    // Any other error, such as EACCES or EXDEV, is returned unchanged.
    if (errno != ENOTEMPTY && errno != EEXIST)
        return errno;
    // The folder of another run of the same second: the files move into it one by one, none replacing another
    // (link() refuses an existing name).
    const QDir folder(temporaryFolder);
    // Only files are moved. A subfolder would stay behind and make rmdir fail.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray from = QFile::encodeName(folder.filePath(name));
        const QByteArray to = QFile::encodeName(finalFolder + QLatin1Char('/') + name);
        // Stops at the first name already taken. Files moved so far stay in the final folder and
        // the rest stay in the temporary one.
        if (::link(from.constData(), to.constData()) != 0)
            return errno;
        ::unlink(from.constData());
    }
    // rmdir fails while any entry is left, which is reported as EEXIST.
    return QDir().rmdir(temporaryFolder) ? 0 : EEXIST;
}

void TPerscriptionReportService::PlaceRunFolder(const QString& temporaryFolder, const QString& finalFolder) {
    const int error = PlaceRunFiles(temporaryFolder, finalFolder);
    if (error == 0)
        return;
    // Another run may have placed it meanwhile (see FinishInterruptedRuns).
    if (!QFileInfo::exists(temporaryFolder) && QFileInfo(finalFolder).isDir())
        return;
    throw EFileError(QStringLiteral("A jelentés rögzítésre került, de az állományai nem kerültek a helyükre (%1): "
                                    "%2\nA következő jelentéskészítés a helyükre teszi őket.")
                         .arg(QDir::toNativeSeparators(finalFolder), TSystemError::Text(error)));
}

void TPerscriptionReportService::FinishInterruptedRuns() {
    // The hidden folders of runs that were killed: a recorded run gets its folder, any other run's is removed.
    const QDir base(m_report->BaseFolder);
    // Matches only "." + 14 digits + ".part"; the captured digits are the final folder name.
    const QRegularExpression leftover(QStringLiteral("^\\.(\\d{14})") +
                                      QRegularExpression::escape(QLatin1String(TemporaryFolderSuffix)) +
                                      QStringLiteral("$"));
    // Each period subfolder of the base folder is scanned; symbolic links are skipped at both
    // levels.
    for (const QString& period : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDir periodFolder(base.filePath(period));
        for (const QString& name :
             periodFolder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QRegularExpressionMatch match = leftover.match(name);
            if (!match.hasMatch())
                continue;
            const QString temporaryFolder = periodFolder.filePath(name);
            const QString finalFolder = periodFolder.filePath(match.captured(1));
            // The lookup key is the base folder followed by period and run folder names, each
            // ended by a slash.
            const QString reportPath =
                m_report->BaseFolder + period + QLatin1Char('/') + match.captured(1) + QLatin1Char('/');
            if (m_dataAccess.IsPrescriptionReportRecorded(reportPath)) {
                TLogHelper::Trace(QStringLiteral("TReportService FinishInterruptedRun (%1)").arg(finalFolder));
                // A failed placement leaves the temporary folder for the next run to try again.
                PlaceRunFiles(temporaryFolder, finalFolder);
            } else {
                TLogHelper::Trace(QStringLiteral("TReportService RemoveInterruptedRun (%1)").arg(temporaryFolder));
                // No recorded report: the run was killed before its commit, so its files must not
                // appear.
                QDir(temporaryFolder).removeRecursively();
            }
        }
    }
}

// Run passes the full record count and serial. ReadImportFiles passes zeros, because it only
// compares the fields that identify county, partner and period.
QByteArray TPerscriptionReportService::CreateReportHeader(int mediaCount, int recordCount, int serialNumber) const {
    TTraceScope trace(TraceClass, "CreateReportHeader", {mediaCount, recordCount, serialNumber});
    return TReportRecordFormat::HeaderRecord(TBreloVerInfo::QAVCertNumber(), TBreloVerInfo::ApplicationVersion(),
                                             m_settings.CountryCode, m_settings.PartnerCode, mediaCount, recordCount,
                                             m_report->PeriodStart(), m_report->PeriodEnd(), serialNumber);
}

TReportRecordList TPerscriptionReportService::CreateReportBody() {
    TTraceScope trace(TraceClass, "CreateReportBody");
    // Refilled by the data access on every call, so it holds only the last run's entries.
    NotReportable.clear();
    const TReportRowValuesList rows = m_dataAccess.GetStockItemListForPrescriptionReport(
        m_report->PeriodStart(), m_report->PeriodEnd(), NotReportable);
    TReportRecordList records;
    records.reserve(rows.size());
    for (const TReportRowValues& row : rows)
        records.append({FormatReportRow(row), row.PrescriptionRef});
    return records;
}

QString TPerscriptionReportService::NotReportableText(const TNotReportable& entry) {
    QStringList reasons;
    // Both reasons may apply; they are joined by ", " into one sentence.
    if (entry.PatientMissing)
        reasons << Translate(QStringLiteral("nem található a(z) %1 azonosítójú páciens")).arg(entry.PatientRef);
    if (entry.DoctorSealMissing)
        reasons << Translate(QStringLiteral("nem található a(z) %1 pecsétszámú orvos")).arg(entry.DoctorSealRef);
    return Translate(QStringLiteral("A(z) %1 azonosítójú vény nem jelenthető: %2!"))
        .arg(entry.PrescriptionId, reasons.join(QStringLiteral(", ")));
}

QByteArray TPerscriptionReportService::FormatReportRow(const TReportRowValues& row) const {
    return TReportRecordFormat::BodyRecord(row, m_institution, m_report->PeriodStart(), m_report->PeriodEnd());
}

// Standalone writes through SaveFile, each complete or not at all; Run itself writes through
// WriteBytes into its temporary folder.
void TPerscriptionReportService::SaveReportHeader(const QByteArray& header, const QString& fileName) {
    TTraceScope trace(TraceClass, "SaveReportHeader", {fileName});
    SaveFile(fileName, HeaderFileBytes(header));
}

void TPerscriptionReportService::SaveReportBody(const TReportRecordList& records, const QString& fileName) {
    TTraceScope trace(TraceClass, "SaveReportBody", {fileName});
    SaveFile(fileName, BodyFileBytes(records));
}

QStringList TPerscriptionReportService::ImportFileNames() const {
    const QString own = FileNameOnly(m_report->ExportFileName);
    const QString ownIdentity = own.mid(IdentityPosition, IdentityLength);
    // A name of n characters becomes n − 37 characters: the identity and the character after it
    // are removed.
    const QString ownWithoutIdentity = QString(own).remove(IdentityPosition, IdentityLength + 1);
    const QDir folder(m_report->PeriodFolder());
    QStringList fileNames;
    // Every entry named like an export, whatever it is: what is not a regular file is listed as left out.
    for (const QString& name :
         folder.entryList({QStringLiteral("*.txt")},
                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // Files with this workstation's own identity are never imported (compared regardless of
        // case).
        if (name.mid(IdentityPosition, IdentityLength).compare(ownIdentity, Qt::CaseInsensitive) == 0)
            continue;
        // Everything outside the identity must match the own export name, so only exports of the
        // same kind and period are taken.
        if (QString(name)
                .remove(IdentityPosition, IdentityLength + 1)
                .compare(ownWithoutIdentity, Qt::CaseInsensitive) != 0)
            continue;
        // QDir::Name sorts the list, so the merge order, and which file wins a duplicate, does not
        // change between runs.
        fileNames.append(folder.filePath(name));
    }
    return fileNames;
}

QList<TPerscriptionReportService::TImportFile> TPerscriptionReportService::ReadImportFiles() {
    // The reader checks the county and partner fields and the period's end date.
    const TExportFileReader reader(m_institution.CountyAndPartner,
                                   TReportRecordFormat::DateText(m_report->PeriodEnd()).toLatin1());
    const QByteArray ownHeader = CreateReportHeader(1, 0, 0);
    QList<TImportFile> files;
    for (const QString& fileName : ImportFileNames()) {
        TImportFile file;
        file.FileName = fileName;
        QByteArray header;
        // Read returns the refusal text, empty when the file was accepted.
        file.Refusal = reader.Read(fileName, header, file.Records);
        // The header check runs only on files the reader accepted, so a file gets exactly one
        // refusal reason.
        if (file.Refusal.isEmpty() && !AllowImportFile(fileName, header, ownHeader))
            file.Refusal = QStringLiteral("a fejrekord más megyére, partnerkódra vagy időszakra szól");
        if (!file.Refusal.isEmpty())
            file.Records.clear();
        files.append(file);
    }
    return files;
}

void TPerscriptionReportService::AppendImportFiles(const QList<TImportFile>& files, TReportRecordList& body) {
    // Thrown inside Run's transaction, before the serial is taken or any file is written.
    if (files.isEmpty())
        throw EKalvoError(Translate(QStringLiteral("Nincs importálandó állomány!")));
    // A prescription is reported once: a record already in the report (own, or of a file taken before) is left
    // out, so a copy of an export under another name or in another file adds nothing.
    QHash<QByteArray, QString> taken;
    // Own records are stored with an empty file name, which the skip message shows as the own
    // items.
    for (const TReportRecord& record : std::as_const(body))
        taken.insert(TExportFileReader::PrescriptionKey(record.Text), QString());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TImportFile& file = files.at(i);
        if (!file.Refusal.isEmpty()) {
            HasErrors = true;
            // The translated text has a %s placeholder, replaced by the file name.
            ResultText += QLatin1Char('\n') +
                          Translate(QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%s]"))
                              .replace(QStringLiteral("%s"), file.FileName) +
                          QStringLiteral(" (%1)").arg(file.Refusal);
        } else {
            int skipped = 0;
            QString first;
            for (qsizetype r = 0; r < file.Records.size(); ++r) {
                const TReportRecord& record = file.Records.at(r);
                const QByteArray key = TExportFileReader::PrescriptionKey(record.Text);
                if (const auto found = taken.constFind(key); found != taken.constEnd()) {
                    if (skipped++ == 0)
                        first = QStringLiteral("első: %1. sor, %2 vény, %3")
                                    .arg(r + 2)
                                    .arg(TExportFileReader::PrescriptionId(record.Text),
                                         found->isEmpty() ? QStringLiteral("a saját tételek között")
                                                          : QStringLiteral("a(z) %1 állományban").arg(*found));
                    continue;
                }
                // The first file to bring a prescription is remembered, so later duplicates name
                // that file.
                taken.insert(key, file.FileName);
                body.append(record);
            }
            if (skipped > 0) {
                HasErrors = true;
                ResultText += QStringLiteral("\nKihagyott tételek: [%1] %2 tétel, mert a vény már szerepel a "
                                             "jelentésben (%3)")
                                  .arg(file.FileName, QString::number(skipped), first);
            }
        }
        // The percentage after each file: with 3 files it is 33, 66, then 100.
        Progress(static_cast<int>((i + 1) * 100 / files.size()));
    }
}

bool TPerscriptionReportService::AllowImportFile(const QString& fileName, const QByteArray& firstLine,
                                                 const QByteArray& ownHeader) {
    TTraceScope trace(TraceClass, "AllowImportFile", {fileName});
    bool allow = true;
    // When set, the callback alone decides; the built-in field comparison is skipped.
    if (OnAllowImportFile) {
        OnAllowImportFile(fileName, firstLine, ownHeader, allow);
        return trace.Result(allow);
    }
    // The codes as the header writes them (zero-filled to their widths).
    const QString line = QString::fromLatin1(firstLine);
    // Positions are 1-based columns: position 10 reads mid(9, length).
    const auto same = [&line](int position, int length, const QString& expected) {
        return line.mid(position - 1, length).compare(expected, Qt::CaseInsensitive) == 0;
    };
    // County code is 2 characters at column 10, partner code 4 at column 12, period start 8 at
    // column 24 and period end 8 at column 32.
    allow = same(10, 2, TReportRecordFormat::CountyCode(m_settings.CountryCode)) &&
            same(12, 4, TReportRecordFormat::PartnerCode(m_settings.PartnerCode)) &&
            same(24, 8, TReportRecordFormat::DateText(m_report->PeriodStart())) &&
            same(32, 8, TReportRecordFormat::DateText(m_report->PeriodEnd()));
    return trace.Result(allow);
}

// Returns 0 for an acceptable name, 1 for wrong length, suffix or period digits, 2 for a different
// first ten characters, and 3 for this workstation's own identity.
int TPerscriptionReportService::CheckImportFileName(const QString& fileName) const {
    TTraceScope trace(TraceClass, "CheckImportFileName", {fileName});
    const QString own = FileNameOnly(m_report->ExportFileName);
    const QString name = FileNameOnly(fileName);
    if (name.size() != own.size() ||
        QFileInfo(name).suffix().compare(QFileInfo(own).suffix(), Qt::CaseInsensitive) != 0)
        return trace.Result(1);
    // The period becomes a folder name: digits only.
    if (!IsDigits(name.mid(YearPosition, 4)) || !IsDigits(name.mid(MonthPartPosition, 3)))
        return trace.Result(1);
    // The first ten characters must equal the own export name's exactly, with case significant.
    if (name.left(10) != own.left(10))
        return trace.Result(2);
    if (name.mid(IdentityPosition, IdentityLength)
            .compare(own.mid(IdentityPosition, IdentityLength), Qt::CaseInsensitive) == 0)
        return trace.Result(3);
    return trace.Result(0);
}

QString TPerscriptionReportService::GetImportFolder(const QString& fileName) const {
    TTraceScope trace(TraceClass, "GetImportFolder", {fileName});
    const QString name = FileNameOnly(fileName);
    const QString year = name.mid(YearPosition, 4);
    const QString monthAndPart = name.mid(MonthPartPosition, 3);
    // Checked before building the path, since the digits become a folder name. Digits "1234" at
    // YearPosition and "567" at MonthPartPosition give BaseFolder + "1234567/".
    if (name.size() != FileNameOnly(m_report->ExportFileName).size() || !IsDigits(year) || !IsDigits(monthAndPart))
        throw EKalvoError(Translate(QStringLiteral("Érvénytelen export-állomány!")));
    return trace.Result(m_report->BaseFolder + year + monthAndPart + QLatin1Char('/'));
}
