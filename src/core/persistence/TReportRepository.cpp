#include "core/persistence/TReportRepository.h"

#include "core/reporting/TPrescriptionReport.h"
#include "core/reporting/TReportRowFormatter.h"
#include "core/stock/TOperationTypes.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <algorithm>

namespace {
QString FileNameOnly(const QString& path) {
    return QFileInfo(path).fileName();
}
} // namespace

TReportRecordList TReportRepository::GetStockItemListForPrescriptionReport(TReportRowFormatter& formatter,
                                                                           TDateTime start, TDateTime end,
                                                                           TNotReportableList& notReportable) {
    TTraceScope trace(TraceClass, "GetStockItemListForPrescriptionReport",
                      {TLogArg::ClassRef(QStringLiteral("TReportRowFormatter")), start, end});
    TReportRecordList records;
    try {
        QSqlQuery query = Run(
            TSqlStatement(
                QStringLiteral("select Prescription.Id,\n"
                               "  max(Prescription.PrescriptionDate) as PrescriptionDate,\n"
                               "  max(Prescription.RedemptionDate) as RedemptionDate,\n"
                               "  max(Prescription.AttendanceDate) as AttendanceDate,\n"
                               "  max(Prescription.PrescriptionId) as PrescriptionId,\n"
                               "  max(Prescription.SerialNumber) as SerialNumber,\n"
                               "  max(Prescription.TransactionTypeRef) as TransactionTypeRef,\n"
                               "  max(Prescription.BNORef) as BNORef,\n"
                               "  max(Prescription.JurnalNumber) as JurnalNumber,\n"
                               "  max(Prescription.RegistryNumber) as RegistryNumber,\n"
                               "  sum(StockItem.Quantity) as Quantity,\n"
                               "  max(DeliveryNote.DeliveryNoteNumber) as DeliveryNoteNumber,\n"
                               "  max(TTT.QAV_TTT) as QAV_TTT,\n"
                               "  max(TTT.QAV_AFA) as QAV_AFA,\n"
                               "  max(TTT.QAV_FAB) as QAV_FAB,\n"
                               "  max(TTT.QAV_TAB) as QAV_TAB,\n"
                               "  max(DoctorSeal.ANTSZNumber) as ANTSZNumber,\n"
                               "  max(DoctorSeal.SealNumber) as SealNumber,\n"
                               "  max(Patient.Id) as PatientId,\n"
                               "  max(Patient.NationalityRef) as NationalityRef,\n"
                               "  max(Patient.IdentityTypeRef) as IdentityTypeRef,\n"
                               "  max(Patient.BirthDate) as BirthDate,\n"
                               "  max(Prescription.PatientRef) as PatientRef,\n"
                               "  max(Prescription.DoctorSealRef) as DoctorSealRef\n"
                               "from Prescription\n"
                               "join StockItem on StockItem.PrescriptionRef = Prescription.Id\n"
                               "join StockItem ST2 on ST2.Id = StockItem.StockItemRef\n"
                               "left join DeliveryNote on DeliveryNote.Id = ST2.DeliveryNoteRef\n"
                               "join TTT on TTT.ID = StockItem.TTTRef\n"
                               "left join DoctorSeal on DoctorSeal.SealNumber = Prescription.DoctorSealRef\n"
                               "left join Patient on Patient.Id = Prescription.PatientRef\n"
                               "where ((Prescription.IsReported = False and Prescription.AttendanceDate <= :EndDate)\n"
                               "    or (Prescription.IsReported = True and Prescription.AttendanceDate between "
                               ":StartDate and :EndDate))\n"
                               "  and StockItem.OperationRef in (") +
                TOperationTypes::GetIdList(TOperationTypes::PrescriptionOperations) +
                QStringLiteral(")\n"
                               "group by Prescription.Id\n"
                               "order by Prescription.Id"))
                .Bind(QStringLiteral(":StartDate"), DateTimeValue(start))
                .Bind(QStringLiteral(":EndDate"), DateTimeValue(end)));
        // The patient and the doctor seal are joined loosely, so that a prescription whose row is missing is
        // not silently left out: it is listed as not reportable instead of getting a record with empty fields.
        const QSqlRecord columns = query.record();
        const int patientId = columns.indexOf(QStringLiteral("PatientId"));
        const int sealNumber = columns.indexOf(QStringLiteral("SealNumber"));
        while (query.next()) {
            if (query.isNull(0))
                continue;
            const int32_t id = query.value(0).toInt();
            if (query.isNull(patientId) || query.isNull(sealNumber)) {
                TNotReportable entry;
                entry.PrescriptionRef = id;
                entry.PrescriptionId = FieldText(query, "PrescriptionId");
                entry.PatientRef = FieldText(query, "PatientRef");
                entry.DoctorSealRef = FieldText(query, "DoctorSealRef");
                entry.PatientMissing = query.isNull(patientId);
                entry.DoctorSealMissing = query.isNull(sealNumber);
                notReportable.append(entry);
                continue;
            }
            records.append({formatter.FormatReportRow(query), id});
        }
    } catch (const EKalvoError& e) {
        TLogHelper::Error(e.Message());
        throw;
    }
    trace.Result(records.size());
    return records;
}

void TReportRepository::UpdateReportedPrescription(int32_t id) {
    UpdateReportedPrescriptions({id});
}

void TReportRepository::UpdateReportedPrescriptions(const QList<int32_t>& ids) {
    TTraceScope trace(TraceClass, "UpdateReportedPrescriptions", {static_cast<qint64>(ids.size())});
    // A month's report closes tens of thousands: many keys per statement, two prepared statements at most.
    constexpr qsizetype BatchSize = 500;
    const QVariant now = NowValue();
    const auto statement = [](qsizetype count) {
        QStringList parameters;
        for (qsizetype i = 0; i < count; ++i)
            parameters << QStringLiteral(":Id%1").arg(i);
        return QStringLiteral("update Prescription\n"
                              "set\n"
                              "  IsReported = 1,\n"
                              "  LastModifier = :LastModifier,\n"
                              "  LastModified = :LastModified\n"
                              "where Id in (%1)")
            .arg(parameters.join(QStringLiteral(", ")));
    };
    QSqlQuery query;
    qsizetype prepared = 0;
    for (qsizetype start = 0; start < ids.size(); start += BatchSize) {
        const qsizetype count = std::min(BatchSize, ids.size() - start);
        if (count != prepared) {
            query = Prepare(statement(count));
            prepared = count;
        }
        query.bindValue(QStringLiteral(":LastModifier"), CurrentUserId());
        query.bindValue(QStringLiteral(":LastModified"), now);
        // The keys follow the two audit values.
        for (qsizetype i = 0; i < count; ++i)
            query.bindValue(static_cast<int>(2 + i), ids.at(start + i));
        Execute(query);
    }
}

void TReportRepository::UpdateUnReportedPrescriptions(TDateTime startDate) {
    Write("UpdateUnReportedPrescriptions", {startDate},
          TSqlStatement(QStringLiteral("update Prescription\n"
                                       "set\n"
                                       "  TransactionTypeRef = 'T5',  LastModifier = :LastModifier,\n"
                                       "  LastModified = :LastModified\n"
                                       "where AttendanceDate < :StartDate\n"
                                       "  and IsReported = 0\n"
                                       "  and TransactionTypeRef = 'T0'"))
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":StartDate"), DateTimeValue(startDate)));
}

int32_t TReportRepository::GetNextPrescriptionReportSerial(TDateTime day) {
    TTraceScope trace(TraceClass, "GetNextPrescriptionReportSerial", {day});
    QSqlQuery query = Run(
        TSqlStatement(QStringLiteral("select max(SerialNumber) from PrescriptionReport where ReportYear = :ReportYear"))
            .Bind(QStringLiteral(":ReportYear"), day.ToDate().year()));
    const int32_t serial = query.next() && !query.isNull(0) ? query.value(0).toInt() + 1 : 1;
    return trace.Result(serial);
}

bool TReportRepository::IsPrescriptionReportRecorded(const QString& reportPath) {
    TTraceScope trace(TraceClass, "IsPrescriptionReportRecorded", {reportPath});
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select count(*) from PrescriptionReport "
                                                       "where ReportPath = :ReportPath"))
                              .Bind(QStringLiteral(":ReportPath"), reportPath));
    return trace.Result(query.next() && query.value(0).toInt() > 0);
}

void TReportRepository::PutPrescriptionReport(const TPrescriptionReport& report) {
    Write(
        "PutPrescriptionReport", {&report},
        TSqlStatement(QStringLiteral("insert into PrescriptionReport\n"
                                     "  (StartDate, EndDate, CreationDate, MediaCount, RecordCount, ReportYear,\n"
                                     "   SerialNumber, ReportPath, HeaderFileName, BodyFileName, ReportHeader, "
                                     "IsMerged)\n"
                                     "values\n"
                                     "  (:StartDate, :EndDate, :CreationDate, :MediaCount, :RecordCount, :ReportYear,\n"
                                     "   :SerialNumber, :ReportPath, :HeaderFileName, :BodyFileName, :ReportHeader, "
                                     ":IsMerged)"))
            .Bind(QStringLiteral(":StartDate"), DateTimeValue(report.PeriodStart()))
            .Bind(QStringLiteral(":EndDate"), DateTimeValue(report.PeriodEnd()))
            .Bind(QStringLiteral(":CreationDate"), DateTimeValue(report.CreationDate))
            .Bind(QStringLiteral(":MediaCount"), report.MediaCount)
            .Bind(QStringLiteral(":RecordCount"), report.RecordCount)
            .Bind(QStringLiteral(":ReportYear"), report.ReportYear())
            .Bind(QStringLiteral(":SerialNumber"), report.SerialNumber)
            .Bind(QStringLiteral(":ReportPath"), report.ReportPath)
            .Bind(QStringLiteral(":HeaderFileName"),
                  report.IsExport ? QVariant() : QVariant(FileNameOnly(report.HeaderFileName)))
            .Bind(QStringLiteral(":BodyFileName"),
                  FileNameOnly(report.IsExport ? report.ExportFileName : report.BodyFileName))
            .Bind(QStringLiteral(":ReportHeader"), report.ReportHeader)
            .Bind(QStringLiteral(":IsMerged"), report.IsMerged));
}
