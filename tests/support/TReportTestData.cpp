/*
 * Seeds a database through TDataAccess with fixed master data and stock for the report tests, then
 * lets each test add prescriptions that draw on that stock and read stored columns back with plain
 * SQL. The constructor writes the settings, two medicines, two patients, two doctor seals, one
 * opening stock line for the first medicine and a delivery note with one line for the second
 * medicine. It keeps the auto-increment ids those inserts produced, and Put links every
 * prescription line to them. AddPrescription, AddTypicalPrescription and AddLatePrescription are
 * fixed fillings of Put. TransactionType, IsReported and ReportRowCount query the tables directly
 * rather than going through TDataAccess.
 */
#include "TReportTestData.h"

#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TPatient.h"
#include "core/persistence/TDataAccess.h"
#include "core/prescriptions/TPrescription.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TStockItem.h"

#include <QSqlQuery>

TKalvoSettings TReportTestData::Settings() {
    // Built fresh on every call from constants, so a test can compare against exactly what the
    // constructor stored with PutKalvoSetting(Settings()).
    return TKalvoSettings(QStringLiteral("13"), QStringLiteral("0123"), QStringLiteral("Próba Orvan"),
                          QStringLiteral("45"), QStringLiteral("Budapest"), QStringLiteral("C19"),
                          QLatin1String(WorkStationID), TDateTime::FromYmd(2009, 1, 1));
}

QString TReportTestData::OtherExportFileName(const QString& workstation) {
    // Only the workstation part varies; with the default argument the result is
    // "Exp-130123-11111111-2222-3333-4444-555555555555-2009-03401.txt".
    return QStringLiteral("Exp-130123-%1-2009-03401.txt").arg(workstation);
}

TReportTestData::TReportTestData(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {
    m_dataAccess.PutKalvoSetting(Settings());
    m_dataAccess.PutMedicine(TMedicine(0, 1, QStringLiteral("123456"), QStringLiteral("20000101"),
                                       QStringLiteral("29991231"), QStringLiteral("Algopyrin tabletta"),
                                       QStringLiteral("OGYI-1"), QStringLiteral(" 5 "), QStringLiteral("K"), 1234.567,
                                       99.0, QString(), QString()));
    // GetLastAutoIncValue reports the last id given in that table, so it is read straight after
    // each PutMedicine; reading it after the second insert would give the second medicine's id to
    // both fields.
    m_medicine1 = m_dataAccess.GetLastAutoIncValue(QStringLiteral("TTT"));
    m_dataAccess.PutMedicine(TMedicine(0, 2, QStringLiteral("9876543210"), QStringLiteral("20000101"),
                                       QStringLiteral("29991231"), QStringLiteral("Ampulla"), QStringLiteral("OGYI-2"),
                                       QString(), QStringLiteral("K"), 100.0, 50.0, QString(), QString()));
    m_medicine2 = m_dataAccess.GetLastAutoIncValue(QStringLiteral("TTT"));

    m_dataAccess.PutPatient(TPatient(QStringLiteral("123456789"), QStringLiteral("HUN"), QStringLiteral("01"),
                                     QString(), QStringLiteral("Kovács Ödön"), 1, TDateTime::FromYmd(1950, 7, 15)));
    m_dataAccess.PutPatient(TPatient(QStringLiteral("AB1234567"), QStringLiteral("HUN"), QStringLiteral("02"),
                                     QString(), QStringLiteral("Szabó Éva"), 2, TDateTime()));
    m_dataAccess.PutDoctorSeal(
        TDoctorSeal(QStringLiteral("12345"), QStringLiteral("Dr. Kis Pál"), QStringLiteral("0")));
    m_dataAccess.PutDoctorSeal(
        TDoctorSeal(QStringLiteral("123456"), QStringLiteral("Dr. Nagy Ágnes"), QStringLiteral("12345678901")));

    // Put fills the fourth argument from TLine::Operation and the tenth from TLine::Quantity, so
    // this opening line is operation 1 with quantity 1000 of the first medicine, dated 2009-01-01.
    TStockItem opening(TBaseIdentifiedBusinessItem::UndefinedId(), TBaseIdentifiedBusinessItem::UndefinedId(),
                       TBaseIdentifiedBusinessItem::UndefinedId(), 1, m_medicine1, QString(),
                       TDateTime::FromYmd(2012, 1, 31), TBaseIdentifiedBusinessItem::UndefinedId(),
                       TBaseIdentifiedBusinessItem::UndefinedId(), 1000.0, TDateTime::FromYmd(2009, 1, 1),
                       TDateTime::FromYmd(2009, 1, 1));
    m_dataAccess.PutStockItem(opening);
    // The id of the opening line, which every prescription line with FromDeliveryNote false refers
    // to.
    m_openingLine = m_dataAccess.GetLastAutoIncValue(QStringLiteral("StockItem"));

    TDeliveryNote note(TBaseIdentifiedBusinessItem::UndefinedId(), QStringLiteral("Nagykereskedő Kft."),
                       QStringLiteral("Budapest"), QStringLiteral("Próba Orvan"), QStringLiteral("Budapest"),
                       QStringLiteral("SZ-2009/17"), TDateTime::FromYmd(2009, 1, 5), TDateTime::FromYmd(2009, 1, 5),
                       TDateTime(), QString());
    // The delivery note's only line: operation 5, quantity 99999999 of the second medicine, dated
    // 2009-01-05.
    note.StockItems.Add(std::make_unique<TStockItem>(
        TBaseIdentifiedBusinessItem::UndefinedId(), TBaseIdentifiedBusinessItem::UndefinedId(),
        TBaseIdentifiedBusinessItem::UndefinedId(), 5, m_medicine2, QString(), TDateTime::FromYmd(2012, 1, 31),
        TBaseIdentifiedBusinessItem::UndefinedId(), TBaseIdentifiedBusinessItem::UndefinedId(), 99999999.0,
        TDateTime::FromYmd(2009, 1, 5), TDateTime::FromYmd(2009, 1, 5)));
    m_dataAccess.PutDeliveryNote(note);
    // Read after the whole note is stored, so it is the last StockItem id at that point;
    // prescription lines with FromDeliveryNote true refer to it.
    m_deliveryLine = m_dataAccess.GetLastAutoIncValue(QStringLiteral("StockItem"));
}

// Every line is dated with the redeemed date, and the prescription starts with UndefinedId. The
// returned value is whatever Id the prescription object holds after PutPrescription.
int32_t TReportTestData::Put(const QString& prescriptionId, const QString& patient, const QString& seal,
                             TDateTime prescribed, TDateTime redeemed, TDateTime attended, const QString& jurnal,
                             const QString& registry, const QString& bno, const QString& transactionType,
                             const QList<TLine>& lines) {
    TPrescription prescription(TBaseIdentifiedBusinessItem::UndefinedId(), prescriptionId, QStringLiteral("999"),
                               QString(), patient, QString(), redeemed, prescribed, redeemed, attended, jurnal,
                               registry, bno, seal, transactionType, false);
    // FromDeliveryNote picks the source line and the medicine together, so a line never pairs the
    // delivery line with the first medicine. For example, {16, 2.5, false} becomes operation 16,
    // quantity 2.5, the opening line and the first medicine.
    for (const TLine& line : lines)
        prescription.StockItems.Add(std::make_unique<TStockItem>(
            TBaseIdentifiedBusinessItem::UndefinedId(), line.FromDeliveryNote ? m_deliveryLine : m_openingLine,
            TBaseIdentifiedBusinessItem::UndefinedId(), line.Operation,
            line.FromDeliveryNote ? m_medicine2 : m_medicine1, QString(), TDateTime::FromYmd(2012, 1, 31),
            TBaseIdentifiedBusinessItem::UndefinedId(), TBaseIdentifiedBusinessItem::UndefinedId(), line.Quantity,
            redeemed, redeemed));
    m_dataAccess.PutPrescription(prescription);
    return prescription.Id;
}

// The prescribed, redeemed and attended dates all equal attendanceDate. Patient "123456789" and
// seal "12345" are the ones the constructor stored, with journal and registry "1" and code "J10".
int32_t TReportTestData::AddPrescription(const QString& prescriptionId, TDateTime attendanceDate,
                                         const QString& transactionType, const QList<TLine>& lines) {
    return Put(prescriptionId, QStringLiteral("123456789"), QStringLiteral("12345"), attendanceDate, attendanceDate,
               attendanceDate, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("J10"), transactionType, lines);
}

// Prescribed on 2009-03-02, redeemed on 2009-03-05 at 10:30 and attended the same day. It has one
// line, operation 16 with quantity 2.5, drawn from the opening stock.
int32_t TReportTestData::AddTypicalPrescription() {
    return Put(QStringLiteral("ABC12"), QStringLiteral("123456789"), QStringLiteral("12345"),
               TDateTime::FromYmd(2009, 3, 2), TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 5), QTime(10, 30))),
               TDateTime::FromYmd(2009, 3, 5), QStringLiteral("77"), QStringLiteral("5"), QStringLiteral("J10"),
               QStringLiteral("T0"), {{16, 2.5, false}});
}

// Uses the second patient and the seal "123456", with all three lines drawn on the delivery note:
// operations 16, 19 and 18.
int32_t TReportTestData::AddLatePrescription() {
    // Redeemed, corrected (the replaced line cancelled) and still open: 12345678 + 0.25 count, the 5 do not.
    return Put(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("AB1234567"), QStringLiteral("123456"),
               TDateTime::FromYmd(2009, 2, 10), TDateTime::FromYmd(2009, 2, 20), TDateTime::FromYmd(2009, 2, 20),
               QStringLiteral("Ő12"), QStringLiteral("1234567890"), QStringLiteral("J1011"), QStringLiteral("T0"),
               {{16, 12345678.0, true}, {19, 5.0, true}, {18, 0.25, true}});
}

// Returns an empty string both when the query fails and when no prescription has that Id.
QString TReportTestData::TransactionType(int32_t prescriptionId) const {
    QSqlQuery query = m_dataAccess.CreateQuery();
    query.prepare(QStringLiteral("select TransactionTypeRef from Prescription where Id = :Id"));
    query.bindValue(QStringLiteral(":Id"), prescriptionId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// Returns false for a missing row, for a failed query and for any stored value other than 1.
bool TReportTestData::IsReported(int32_t prescriptionId) const {
    QSqlQuery query = m_dataAccess.CreateQuery();
    query.prepare(QStringLiteral("select IsReported from Prescription where Id = :Id"));
    query.bindValue(QStringLiteral(":Id"), prescriptionId);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

// Returns -1 on a failed query, so a test can tell a failed query apart from an empty table (0).
int TReportTestData::ReportRowCount() const {
    QSqlQuery query = m_dataAccess.CreateQuery();
    return query.exec(QStringLiteral("select count(*) from PrescriptionReport")) && query.next()
               ? query.value(0).toInt()
               : -1;
}
