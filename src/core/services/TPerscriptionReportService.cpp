#include "core/services/TPerscriptionReportService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TBreloVerInfo.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TReportRecordFormat.h"
#include "core/reporting/TTemporaryTarget.h"
#include "core/services/TClientMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <algorithm>
#include <unistd.h>

namespace {
// The trace lines of the report are written under this class name.
constexpr const char* TraceClass = "TReportService";

constexpr char EndOfFile = 26;
const QByteArray LineBreak("\r\n");

// Positions (from 0) in an export file name: the workstation identity, and the year, month and part.
constexpr int IdentityPosition = 11;
constexpr int IdentityLength = 36;
constexpr int YearPosition = 48;
constexpr int MonthPartPosition = 53;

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

// Writes the bytes into the file and makes sure they reached the disk before anything relies on them.
void WriteBytes(const QString& writtenName, const QString& shownName, const QByteArray& bytes) {
    QFile file(writtenName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(CannotWrite(shownName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        throw EFileError(CannotWrite(shownName, file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(CannotWrite(shownName, file.errorString()));
}

// One file of a run: written under a temporary name first, renamed into place only when every file of the run
// is complete.
struct TRunFile {
    QString FileName;
    QByteArray Bytes;
};

QByteArray HeaderFileBytes(const QByteArray& header) {
    return header + LineBreak + EndOfFile;
}

QByteArray RecordBytes(const TReportRecordList& records, qsizetype extra) {
    QByteArray bytes;
    bytes.reserve(records.size() * (TReportRecordFormat::BodyLength + 2) + extra);
    for (const TReportRecord& record : records)
        bytes += record.Text + LineBreak;
    return bytes;
}

QByteArray BodyFileBytes(const TReportRecordList& records) {
    return RecordBytes(records, 1) + EndOfFile;
}

QByteArray ExportFileBytes(const QByteArray& header, const TReportRecordList& records) {
    return header + LineBreak + RecordBytes(records, 0);
}

// Writes files under their names in one step each: complete or not at all.
void SaveFile(const QString& fileName, const QByteArray& bytes) {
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
    m_report = std::make_unique<TPrescriptionReport>(year, month, weekCount, divisor, folder, m_settings,
                                                     m_dataAccess.Clock());
}

TPerscriptionReportService::~TPerscriptionReportService() = default;

void TPerscriptionReportService::Progress(int position) {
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
    HasErrors = false;
    ResultText = report.ReportPath;
    Progress(0);

    std::vector<std::unique_ptr<TTemporaryTarget>> targets;
    QStringList placed;
    bool folderCreated = false;
    try {
        m_dataAccess.InTransaction([&] {
            m_dataAccess.UpdateUnReportedPrescriptions(report.PeriodStart());
            TReportRecordList body = CreateReportBody();
            for (const TNotReportable& entry : NotReportable)
                ResultText += QLatin1Char('\n') + NotReportableText(entry);
            if (kind == TRunKind::Merge) {
                Progress(1);
                AppendImportFiles(body);
            }
            const int serial = m_dataAccess.GetNextPrescriptionReportSerial(report.PeriodStart());
            const QByteArray header = CreateReportHeader(1, static_cast<int>(body.size()), serial);

            if (!QFileInfo(report.ReportPath).isDir()) {
                if (!QDir().mkpath(report.ReportPath))
                    throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(report.ReportPath));
                folderCreated = true;
            }
            QList<TRunFile> files;
            if (kind == TRunKind::Export) {
                TLogHelper::Trace(QStringLiteral("TReportService SaveToFile (%1)").arg(report.ExportFileName));
                files.append({report.ExportFileName, ExportFileBytes(header, body)});
            } else {
                files.append({report.HeaderFileName, HeaderFileBytes(header)});
                files.append({report.BodyFileName, BodyFileBytes(body)});
            }
            for (const TRunFile& file : files) {
                targets.push_back(std::make_unique<TTemporaryTarget>(file.FileName));
                WriteBytes(targets.back()->TemporaryFileName(), file.FileName, file.Bytes);
            }

            QList<int32_t> reported;
            reported.reserve(body.size());
            for (const TReportRecord& record : body)
                if (record.PrescriptionRef > 0)
                    reported.append(record.PrescriptionRef);
            m_dataAccess.UpdateReportedPrescriptions(reported);

            report.MediaCount = 1;
            report.RecordCount = static_cast<int>(body.size());
            report.SerialNumber = serial;
            report.ReportHeader = QStringDecoder("windows-1250").decode(header);
            report.IsExport = kind == TRunKind::Export;
            report.IsMerged = kind == TRunKind::Merge;
            m_dataAccess.PutPrescriptionReport(report);

            for (const auto& target : targets) {
                target->Commit();
                placed.append(target->TargetFileName());
            }
        });
    } catch (...) {
        // The rolled-back run must leave no file that a report row does not stand for.
        for (const QString& fileName : placed)
            QFile::remove(fileName);
        targets.clear();
        if (folderCreated)
            QDir().rmdir(report.ReportPath);
        throw;
    }
}

QByteArray TPerscriptionReportService::CreateReportHeader(int mediaCount, int recordCount, int serialNumber) const {
    TTraceScope trace(TraceClass, "CreateReportHeader", {mediaCount, recordCount, serialNumber});
    return TReportRecordFormat::HeaderRecord(TBreloVerInfo::QAVCertNumber(), TBreloVerInfo::ApplicationVersion(),
                                             m_settings.CountryCode, m_settings.PartnerCode, mediaCount, recordCount,
                                             m_report->PeriodStart(), m_report->PeriodEnd(), serialNumber);
}

TReportRecordList TPerscriptionReportService::CreateReportBody() {
    TTraceScope trace(TraceClass, "CreateReportBody");
    m_columnsKnown = false;
    NotReportable.clear();
    return m_dataAccess.GetStockItemListForPrescriptionReport(*this, m_report->PeriodStart(), m_report->PeriodEnd(),
                                                              NotReportable);
}

QString TPerscriptionReportService::NotReportableText(const TNotReportable& entry) {
    QStringList reasons;
    if (entry.PatientMissing)
        reasons << Translate(QStringLiteral("nem található a(z) %1 azonosítójú páciens")).arg(entry.PatientRef);
    if (entry.DoctorSealMissing)
        reasons << Translate(QStringLiteral("nem található a(z) %1 pecsétszámú orvos")).arg(entry.DoctorSealRef);
    return Translate(QStringLiteral("A(z) %1 azonosítójú vény nem jelenthető: %2!"))
        .arg(entry.PrescriptionId, reasons.join(QStringLiteral(", ")));
}

QByteArray TPerscriptionReportService::FormatReportRow(const QSqlQuery& query) {
    // The body query's columns, looked up by name once per query: per row it would cost more than the
    // formatting itself.
    static const char* const Columns[] = {
        "PrescriptionDate",   "RedemptionDate", "AttendanceDate", "PrescriptionId", "SerialNumber",
        "TransactionTypeRef", "BNORef",         "JurnalNumber",   "RegistryNumber", "Quantity",
        "DeliveryNoteNumber", "QAV_TTT",        "QAV_AFA",        "QAV_FAB",        "QAV_TAB",
        "ANTSZNumber",        "SealNumber",     "PatientId",      "NationalityRef", "IdentityTypeRef",
        "BirthDate"};
    static_assert(std::size(Columns) == std::tuple_size_v<decltype(m_columns)>);
    if (!m_columnsKnown) {
        const QSqlRecord record = query.record();
        for (size_t i = 0; i < std::size(Columns); ++i) {
            m_columns[i] = record.indexOf(QLatin1String(Columns[i]));
            if (m_columns[i] < 0)
                throw EDatabaseError(QStringLiteral("Az eredményben nincs %1 oszlop!").arg(QLatin1String(Columns[i])));
        }
        m_columnsKnown = true;
    }
    const auto text = [&](int i) {
        const QVariant value = query.value(m_columns[i]);
        return value.isNull() ? QString() : value.toString();
    };
    const auto number = [&](int i) { return query.value(m_columns[i]).toDouble(); };
    const auto date = [&](int i) { return TDataAccess::DateTimeFromStorage(query.value(m_columns[i])); };

    TReportRowValues row;
    row.PrescriptionDate = date(0);
    row.RedemptionDate = date(1);
    row.AttendanceDate = date(2);
    row.PrescriptionId = text(3);
    row.SerialNumber = text(4);
    row.TransactionTypeRef = text(5);
    row.BNORef = text(6);
    row.JurnalNumber = text(7);
    row.RegistryNumber = text(8);
    row.Quantity = number(9);
    row.DeliveryNoteNumber = text(10);
    row.QAV_TTT = text(11);
    row.QAV_AFA = text(12);
    row.QAV_FAB = number(13);
    row.QAV_TAB = number(14);
    row.ANTSZNumber = text(15);
    row.SealNumber = text(16);
    row.PatientId = text(17);
    row.NationalityRef = text(18);
    row.IdentityTypeRef = text(19);
    row.BirthDate = date(20);
    return TReportRecordFormat::BodyRecord(row, m_institution, m_report->PeriodStart(), m_report->PeriodEnd());
}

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
    const QString ownWithoutIdentity = QString(own).remove(IdentityPosition, IdentityLength + 1);
    const QDir folder(m_report->PeriodFolder());
    QStringList fileNames;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name)) {
        if (name.mid(IdentityPosition, IdentityLength).compare(ownIdentity, Qt::CaseInsensitive) == 0)
            continue;
        if (QString(name)
                .remove(IdentityPosition, IdentityLength + 1)
                .compare(ownWithoutIdentity, Qt::CaseInsensitive) != 0)
            continue;
        fileNames.append(folder.filePath(name));
    }
    return fileNames;
}

void TPerscriptionReportService::AppendImportFiles(TReportRecordList& body) {
    const QStringList fileNames = ImportFileNames();
    if (fileNames.isEmpty())
        throw EKalvoError(Translate(QStringLiteral("Nincs importálandó állomány!")));
    const QByteArray ownHeader = CreateReportHeader(1, 0, 0);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString& fileName = fileNames.at(i);
        QByteArray header;
        TReportRecordList records;
        if (ReadExportFile(fileName, header, records) && AllowImportFile(fileName, header, ownHeader)) {
            body.append(records);
        } else {
            HasErrors = true;
            ResultText +=
                QLatin1Char('\n') + Translate(QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%s]"))
                                        .replace(QStringLiteral("%s"), fileName);
        }
        Progress(static_cast<int>((i + 1) * 100 / fileNames.size()));
    }
}

bool TPerscriptionReportService::ReadExportFile(const QString& fileName, QByteArray& header,
                                                TReportRecordList& records) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An export file of a month holds one line per prescription: tens of megabytes at most.
    constexpr qint64 MaxSize = 512LL * 1024 * 1024;
    if (file.size() > MaxSize)
        return false;
    const QByteArray bytes = file.readAll();
    // A file cut off in the middle of a line ends without its line break.
    if (bytes.isEmpty() || !bytes.endsWith(LineBreak))
        return false;
    qsizetype start = 0;
    bool first = true;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf(LineBreak, start);
        const QByteArray line = bytes.mid(start, end - start);
        start = end + LineBreak.size();
        // A lone CR or LF, a NUL or an end-of-file byte inside a record: not a text file of ours.
        if (line.contains('\r') || line.contains('\n') || line.contains('\0') || line.contains(EndOfFile))
            return false;
        if (first) {
            if (line.size() != TReportRecordFormat::HeaderLength)
                return false;
            header = line;
            first = false;
        } else {
            if (line.size() != TReportRecordFormat::BodyLength)
                return false;
            records.append({line, 0});
        }
    }
    // The header's record count must match, so a file cut off at a line end is refused too.
    const QString count = QString::fromLatin1(header.mid(17, 6));
    return IsDigits(count) && count.toLongLong() == records.size();
}

bool TPerscriptionReportService::AllowImportFile(const QString& fileName, const QByteArray& firstLine,
                                                 const QByteArray& ownHeader) {
    TTraceScope trace(TraceClass, "AllowImportFile", {fileName});
    bool allow = true;
    if (OnAllowImportFile) {
        OnAllowImportFile(fileName, firstLine, ownHeader, allow);
        return trace.Result(allow);
    }
    // The codes as the header writes them (zero-filled to their widths).
    const QString line = QString::fromLatin1(firstLine);
    const auto same = [&line](int position, int length, const QString& expected) {
        return line.mid(position - 1, length).compare(expected, Qt::CaseInsensitive) == 0;
    };
    allow = same(10, 2, TReportRecordFormat::CountyCode(m_settings.CountryCode)) &&
            same(12, 4, TReportRecordFormat::PartnerCode(m_settings.PartnerCode)) &&
            same(24, 8, TReportRecordFormat::DateText(m_report->PeriodStart())) &&
            same(32, 8, TReportRecordFormat::DateText(m_report->PeriodEnd()));
    return trace.Result(allow);
}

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
    if (name.size() != FileNameOnly(m_report->ExportFileName).size() || !IsDigits(year) || !IsDigits(monthAndPart))
        throw EKalvoError(Translate(QStringLiteral("Érvénytelen export-állomány!")));
    return trace.Result(m_report->BaseFolder + year + monthAndPart + QLatin1Char('/'));
}
