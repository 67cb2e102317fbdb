/*
 * Keeps the monthly prescription report's records. It reads the body rows of a period, marks
 * prescriptions reported, turns unreported ones late, hands out the yearly serial number and
 * stores each finished report. The body query and the bulk marking go through SQLite's C interface
 * when the driver's handle is a sqlite3 pointer, and through Qt SQL otherwise. TSqliteRows and
 * TQueryRow give both paths the same IsNull and Value calls, so the row templates and the take
 * lambda serve either. Column positions come from EReportColumn, which must stay in step with the
 * body statement's select list.
 */
#include "core/persistence/TReportRepository.h"

#include "core/reporting/TPrescriptionReport.h"
#include "core/stock/TOperationTypes.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace {
// Drops the folder part: out/rep/body.txt gives body.txt, and an empty path gives an empty name.
QString FileNameOnly(const QString& path) {
    return QFileInfo(path).fileName();
}

// The columns of the report's body statement, in the order of its select list.
enum EReportColumn : int {
    ReportId,
    ReportPrescriptionDate,
    ReportRedemptionDate,
    ReportAttendanceDate,
    ReportPrescriptionId,
    ReportSerialNumber,
    ReportTransactionTypeRef,
    ReportBNORef,
    ReportJurnalNumber,
    ReportRegistryNumber,
    ReportQuantity,
    ReportDeliveryNoteNumber,
    ReportQAV_TTT,
    ReportQAV_AFA,
    ReportQAV_FAB,
    ReportQAV_TAB,
    ReportANTSZNumber,
    ReportSealNumber,
    ReportPatientId,
    ReportNationalityRef,
    ReportIdentityTypeRef,
    ReportBirthDate,
    // These last two are read only for not reportable entries; ReportRowValues does not copy them.
    ReportPatientRef,
    ReportDoctorSealRef
};

// A result row read through Qt SQL: the form for a connection that is not a SQLite one.
struct TQueryRow {
    // Holds only a reference, so it is valid while the named query lives, and it reads whichever
    // row query.next() last moved to.
    const QSqlQuery& Query;
    bool IsNull(int column) const { return Query.isNull(column); }
    QVariant Value(int column) const { return Query.value(column); }
};

// The rows of a statement stepped through SQLite's own interface on the data access's connection. The report
// reads some twenty values from each of tens of thousands of rows; through Qt SQL every value of every row
// becomes a QVariant first, which cost more than the engine's own work. The values come out as Qt SQL gives
// them (integers, floating point numbers and texts by their stored type), so the report's bytes are the same.
class TSqliteRows {
public:
    // Null when the connection is not a SQLite one: the caller then reads through Qt SQL.
    static std::unique_ptr<TSqliteRows> Open(const QSqlDatabase& db, const TSqlStatement& statement) {
        // Only a native handle whose type name is sqlite3* is taken. Any other driver, or none,
        // gives null and sends the caller down the Qt SQL path.
        const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        // The variant stores the pointer itself, so constData points at a sqlite3*. A null pointer
        // there also falls back to Qt SQL.
        sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
        if (connection == nullptr)
            return nullptr;
        sqlite3_stmt* prepared = nullptr;
        const QByteArray text = statement.Text().toUtf8();
        // The statement text goes in as UTF-8 with its byte length. A failed prepare throws before
        // any object owns a statement.
        if (sqlite3_prepare_v2(connection, text.constData(), static_cast<int>(text.size()), &prepared, nullptr) !=
            SQLITE_OK)
            throw EDatabaseError(
                QStringLiteral("Hibás adatbázis-utasítás: %1").arg(QString::fromUtf8(sqlite3_errmsg(connection))));
        // Ownership is taken before binding, so a throw from Bind still finalizes the statement in
        // the destructor.
        std::unique_ptr<TSqliteRows> rows(new TSqliteRows(connection, prepared));
        for (const auto& [name, value] : statement.Bindings()) {
            // Binding names keep their colon, which matches how SQLite names a named parameter. A
            // name the statement does not contain gives index 0 and is passed over.
            const int index = sqlite3_bind_parameter_index(prepared, name.toUtf8().constData());
            if (index == 0)
                continue;
            rows->Bind(index, value);
        }
        return rows;
    }
    // Each object owns exactly one prepared statement, and copying is deleted so it is finalized
    // only once.
    ~TSqliteRows() { sqlite3_finalize(m_statement); }
    TSqliteRows(const TSqliteRows&) = delete;
    TSqliteRows& operator=(const TSqliteRows&) = delete;

    // Steps once. It returns true with a row ready for IsNull and Value, false once the statement
    // is done, and throws with the engine's message on any other result. A statement that yields
    // no rows, such as an update, runs entirely in the first call, which returns false.
    bool Next() {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("Az adatbázis-művelet nem sikerült: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(m_connection))));
        return false;
    }
    bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // Goes by the type actually stored in the cell, not the declared column type: a stored 3 gives
    // qlonglong 3 and 2.5 gives a double. Text and blob cells both become a QString built from
    // their UTF-8 bytes and byte count.
    QVariant Value(int column) const {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_statement, column));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
        }
        }
    }

private:
    TSqliteRows(sqlite3* connection, sqlite3_stmt* statement) : m_connection(connection), m_statement(statement) {}
    // As Qt SQL binds them: integers and floating point numbers by their type, anything else as text.
    void Bind(int index, const QVariant& value) {
        // A null QVariant binds SQL NULL whatever its type, so a null Int goes in as NULL, not 0.
        if (value.isNull()) {
            Check(sqlite3_bind_null(m_statement, index));
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            // Bool arrives here and is stored as 0 or 1.
            Check(sqlite3_bind_int64(m_statement, index, value.toLongLong()));
            return;
        case QMetaType::Double:
            Check(sqlite3_bind_double(m_statement, index, value.toDouble()));
            return;
        default: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is freed
            // when this block ends, before the statement is stepped.
            Check(sqlite3_bind_text(m_statement, index, text.constData(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
        }
        }
    }
    // Any non-OK bind result becomes EDatabaseError carrying the connection's latest message.
    void Check(int result) const {
        if (result != SQLITE_OK)
            throw EDatabaseError(QStringLiteral("Az adatbázis-művelet nem sikerült: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(m_connection))));
    }

    sqlite3* m_connection;
    sqlite3_stmt* m_statement;
};

// A null cell gives a null QString, or an empty but non-null one when emptyForNull is set. Any
// other value goes through QVariant::toString, so a stored integer 42 becomes the text 42.
template <class TRow> QString RowText(const TRow& row, int column, bool emptyForNull = false) {
    const QVariant value = row.Value(column);
    if (value.isNull())
        return emptyForNull ? QString::fromLatin1("") : QString();
    return value.toString();
}

template <class TRow> TReportRowValues ReportRowValues(const TRow& row, int32_t id) {
    const auto text = [&row](int column) { return RowText(row, column); };
    const auto number = [&row](int column) { return row.Value(column).toDouble(); };
    const auto date = [&row](int column) { return TDatabase::DateTimeFromStorage(row.Value(column)); };
    TReportRowValues values;
    values.PrescriptionRef = id;
    values.PrescriptionDate = date(ReportPrescriptionDate);
    values.RedemptionDate = date(ReportRedemptionDate);
    values.AttendanceDate = date(ReportAttendanceDate);
    values.PrescriptionId = text(ReportPrescriptionId);
    values.SerialNumber = text(ReportSerialNumber);
    values.TransactionTypeRef = text(ReportTransactionTypeRef);
    values.BNORef = text(ReportBNORef);
    values.JurnalNumber = text(ReportJurnalNumber);
    values.RegistryNumber = text(ReportRegistryNumber);
    values.Quantity = number(ReportQuantity);
    values.DeliveryNoteNumber = text(ReportDeliveryNoteNumber);
    values.QAV_TTT = text(ReportQAV_TTT);
    values.QAV_AFA = text(ReportQAV_AFA);
    values.QAV_FAB = number(ReportQAV_FAB);
    values.QAV_TAB = number(ReportQAV_TAB);
    values.ANTSZNumber = text(ReportANTSZNumber);
    values.SealNumber = text(ReportSealNumber);
    values.PatientId = text(ReportPatientId);
    values.NationalityRef = text(ReportNationalityRef);
    values.IdentityTypeRef = text(ReportIdentityTypeRef);
    values.BirthDate = date(ReportBirthDate);
    return values;
}
} // namespace

TReportRowValuesList TReportRepository::GetStockItemListForPrescriptionReport(TDateTime start, TDateTime end,
                                                                              TNotReportableList& notReportable) {
    TTraceScope trace(TraceClass, "GetStockItemListForPrescriptionReport", {start, end});
    TReportRowValuesList rows;
    try {
        // The prescription operation ids are pasted into the in list as text rather than bound.
        // StockItem ST2 and TTT are inner joins, so a line whose StockItemRef or TTTRef finds no
        // row drops out of the sums. A prescription left with no such line returns no row.
        const TSqlStatement statement =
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
                .Bind(QStringLiteral(":EndDate"), DateTimeValue(end));
        // The patient and the doctor seal are joined loosely, so that a prescription whose row is missing is
        // not silently left out: it is listed as not reportable instead of getting a record with empty fields.
        const auto take = [&rows, &notReportable](const auto& row) {
            // A row with a null Id yields neither a record nor an entry.
            if (row.IsNull(ReportId))
                return;
            const int32_t id = row.Value(ReportId).toInt();
            // A null or unmatched PatientRef or DoctorSealRef comes through the left joins as null
            // patient or seal columns. For example, a prescription with a patient but no matching
            // seal gets an entry with DoctorSealMissing true and PatientMissing false, and its
            // null refs become empty texts.
            if (row.IsNull(ReportPatientId) || row.IsNull(ReportSealNumber)) {
                TNotReportable entry;
                entry.PrescriptionRef = id;
                entry.PrescriptionId = RowText(row, ReportPrescriptionId, true);
                entry.PatientRef = RowText(row, ReportPatientRef, true);
                entry.DoctorSealRef = RowText(row, ReportDoctorSealRef, true);
                entry.PatientMissing = row.IsNull(ReportPatientId);
                entry.DoctorSealMissing = row.IsNull(ReportSealNumber);
                notReportable.append(entry);
                return;
            }
            rows.append(ReportRowValues(row, id));
        };
        // Open returns null for a connection that is not SQLite. The same statement then runs
        // through Run, with a TQueryRow view advanced by query.next().
        if (std::unique_ptr<TSqliteRows> sqliteRows = TSqliteRows::Open(Connection(), statement)) {
            while (sqliteRows->Next())
                take(*sqliteRows);
        } else {
            QSqlQuery query = Run(statement);
            const TQueryRow row{query};
            while (query.next())
                take(row);
        }
    } catch (const EKalvoError& e) {
        TLogHelper::Error(e.Message());
        throw;
    }
    // The traced result counts the records only, not the not reportable entries.
    trace.Result(rows.size());
    return rows;
}

void TReportRepository::UpdateReportedPrescription(int32_t id) {
    // Takes the list path, so on SQLite the key goes in as the array [id].
    UpdateReportedPrescriptions({id});
}

void TReportRepository::UpdateReportedPrescriptions(const QList<int32_t>& ids) {
    TTraceScope trace(TraceClass, "UpdateReportedPrescriptions", {static_cast<qint64>(ids.size())});
    const QVariant now = NowValue();
    // A month's report closes tens of thousands. On SQLite they go into one statement as one JSON array of keys,
    // read by the engine's own json_each: through Qt SQL every key is a QVariant bound by the driver first, and
    // every statement run has its cost; this way the engine does little more than it would for a plain condition.
    try {
        // Builds a JSON array of the keys: ids 7, 12 and 30 give [7,12,30]. An empty list gives
        // [], which json_each reads as no rows, so nothing is updated.
        QByteArray keys("[");
        for (const int32_t id : ids) {
            if (keys.size() > 1)
                keys += ',';
            keys += QByteArray::number(id);
        }
        keys += ']';
        const TSqlStatement all = TSqlStatement(QStringLiteral("update Prescription\n"
                                                               "set\n"
                                                               "  IsReported = 1,\n"
                                                               "  LastModifier = :LastModifier,\n"
                                                               "  LastModified = :LastModified\n"
                                                               "where Id in (select value from json_each(:Ids))"))
                                      .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
                                      .Bind(QStringLiteral(":LastModified"), now)
                                      .Bind(QStringLiteral(":Ids"), QString::fromLatin1(keys));
        // On SQLite the update runs by stepping it to done, and the return skips the batches. A
        // connection that is not SQLite gets null and goes on to the batches below.
        if (std::unique_ptr<TSqliteRows> update = TSqliteRows::Open(Connection(), all)) {
            while (update->Next()) {
            }
            return;
        }
    } catch (const EKalvoError& e) {
        TLogHelper::Error(e.Message());
        throw;
    }
    // Elsewhere many keys per statement, two prepared statements at most.
    constexpr qsizetype BatchSize = 500;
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
    // Holds the placeholder count of the current prepared text. Starting at 0 forces a prepare for
    // the first batch, and an empty list runs no batch at all.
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
        // Each batch is its own statement, and nothing here opens a transaction, so a failing
        // batch leaves earlier batches applied unless the caller holds one.
        Execute(query);
    }
}

void TReportRepository::UpdateUnReportedPrescriptions(TDateTime startDate) {
    // The date comparison is strict, so a prescription cared for on the start day itself stays T0.
    // Reported prescriptions and ones already T5 are not touched. The count that Write returns is
    // discarded.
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
    // max over no rows still gives one row, with a null value. So a year with no report yields 1,
    // and a year whose largest serial is 7 yields 8.
    const int32_t serial = query.next() && !query.isNull(0) ? query.value(0).toInt() + 1 : 1;
    return trace.Result(serial);
}

bool TReportRepository::IsPrescriptionReportRecorded(const QString& reportPath) {
    TTraceScope trace(TraceClass, "IsPrescriptionReportRecorded", {reportPath});
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select count(*) from PrescriptionReport "
                                                       "where ReportPath = :ReportPath"))
                              .Bind(QStringLiteral(":ReportPath"), reportPath));
    // count(*) always returns one row. The path must equal the stored ReportPath exactly, since
    // nothing is normalised here.
    return trace.Result(query.next() && query.value(0).toInt() > 0);
}

void TReportRepository::PutPrescriptionReport(const TPrescriptionReport& report) {
    // An export stores NULL as its header file name and its export file as the body file, while a
    // normal run stores both names. File names lose their folders through FileNameOnly, but
    // ReportPath is stored as given.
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
