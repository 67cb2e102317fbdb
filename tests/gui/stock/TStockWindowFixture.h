/*
 * Writes a fixed stock journal for the stock window tests through the data access: the
 * institution's settings, four medicines with opening stock, three delivery notes, two patients
 * and four prescriptions. FillDemo returns the record ids in TDemo, reading each note's or
 * prescription's id only after its Put. The last prescription points at the overdue hand-over's
 * line by its batch and stock item reference, so it is written after that note.
 */
#pragma once

#include "../../core/stock/TStockFixture.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TPatient.h"
#include "core/prescriptions/TPrescription.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"

// A small stock journal for the stock window tests, written through the data access as the dialogs write it.
// The clock stands at StockFixture::Now() (2024-05-06 10:30); the settings warn 2 months before expiry and
// allow 30 days for the prescriptions of a hand-over (the ini lines below).
namespace StockWindowFixture {

using namespace StockFixture;

// StockPageTest::TDemoDatabase passes these lines to TTestDatabase. With the clock at 2024-05-06,
// the hand-over of 2024-03-01 is 66 days old, past the 30 days, while the one of 2024-05-01 is 5
// days old.
inline const QString IniLines = QStringLiteral("MonthsBeforeWarnOnExpiredMedicine=2\n"
                                               "DaysToPrescriptStockForOtherInstitute=30");

// Ids of what FillDemo wrote; 0 until it fills them. The prescription redeemed for the other
// institution has no field here.
struct TDemo {
    int32_t Alfa = 0;
    int32_t Beta = 0;
    int32_t Gamma = 0;
    int32_t Delta = 0;
    int32_t ReceiptNote = 0;
    int32_t OverdueHandOverNote = 0;
    int32_t RecentHandOverNote = 0;
    int32_t OpenPrescription = 0;
    int32_t ReportedPrescription = 0;
    int32_t OldCorrectionPrescription = 0;
};

// Appends a new item to the list and overwrites it with StockFixture's Line; the pointer is
// returned so the caller can set more fields, as FillDemo does with BatchId and StockItemRef.
inline TStockItem* AddLine(TStockItemList& lines, int32_t operation, int32_t tttRef, TDateTime expiry, double quantity,
                           TDateTime stockDate) {
    TStockItem* line = lines.AddNew();
    *line = Line(operation, tttRef, expiry, quantity, stockDate);
    return line;
}

// The note starts with an undefined id and fixed sender and receiver addresses. The day is passed
// for both date arguments after the number, followed by an empty date and an empty text.
inline TDeliveryNote Note(const QString& number, const QString& company, const QString& receiver, TDateTime day) {
    return TDeliveryNote(TDeliveryNote::UndefinedId(), company, QStringLiteral("Kiadó utca 1."), receiver,
                         QStringLiteral("Átvevő tér 2."), number, day, day, TDateTime(), QString());
}

// The other dates are derived from the redemption day: redeemed on 2024-04-20 gives a prescription
// date of 2024-04-18 and an attendance date of 2024-04-19. Every other field except the patient
// and the reported flag is the same constant for all prescriptions.
inline void FillPrescription(TPrescription& prescription, const QString& prescriptionId, const QString& patient,
                             TDateTime redeemed, bool reported) {
    prescription.PrescriptionId = prescriptionId;
    prescription.SerialNumber = QStringLiteral("S1");
    prescription.CertificateNumber = QStringLiteral("C1");
    prescription.PatientRef = patient;
    prescription.PrescriptionDate = TDateTime(redeemed.Days() - 2);
    prescription.RedemptionDate = redeemed;
    prescription.AttendanceDate = TDateTime(redeemed.Days() - 1);
    prescription.JurnalNumber = QStringLiteral("J-1");
    prescription.RegistryNumber = QStringLiteral("R-1");
    prescription.BNORef = QStringLiteral("A0100");
    prescription.DoctorSealRef = QStringLiteral("1234567");
    prescription.TransactionTypeRef = QStringLiteral("T0");
    prescription.IsReported = reported;
}

// Four medicines: Alfa in stock for long, Béta expiring tomorrow (orange), Gamma expired yesterday (red), Delta
// expiring in a year; a receipt note; a hand-over to another institution that waits too long for prescriptions
// (red) and a recent one; three prescriptions: open, reported, and one of an old prescription's correction.
inline TDemo FillDemo(TDataAccess& da) {
    TDemo demo;
    // The institution's settings come first, dated on 2024-01-02, the day of the opening stock
    // below.
    da.PutKalvoSetting(TKalvoSettings(QStringLiteral("01"), QStringLiteral("0042"), QStringLiteral("Szent Anna Orvan"),
                                      QStringLiteral("4123"), QStringLiteral("Budapest, Fő utca 1."),
                                      QStringLiteral("C19"), QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"),
                                      Day(2024, 1, 2)));
    // The returned ids serve as the tttRef of every stock line below.
    demo.Alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa tabletta"));
    demo.Beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta kenőcs"));
    demo.Gamma = AddMedicine(da, QStringLiteral("300"), QStringLiteral("Gamma szirup"));
    demo.Delta = AddMedicine(da, QStringLiteral("400"), QStringLiteral("Delta injekció"));

    // Opening stock on 2024-01-02: Alfa 50, Béta 5 expiring a day after the fixture's now, Gamma 3
    // a day before it, and Delta 10.
    for (TStockItem line : {Line(TOperationTypes::OpeningStock, demo.Alfa, Day(2025, 1, 31), 50, Day(2024, 1, 2)),
                            Line(TOperationTypes::OpeningStock, demo.Beta, Day(2024, 5, 7), 5, Day(2024, 1, 2)),
                            Line(TOperationTypes::OpeningStock, demo.Gamma, Day(2024, 5, 5), 3, Day(2024, 1, 2)),
                            Line(TOperationTypes::OpeningStock, demo.Delta, Day(2025, 5, 6), 10, Day(2024, 1, 2))})
        da.PutStockItem(line);

    // A wholesaler's note received by the institution itself, adding Alfa 20 and Béta 10, both
    // with later expiry days than their opening stock.
    TDeliveryNote receipt = Note(QStringLiteral("SZ-1"), QStringLiteral("Nagyker Kft."),
                                 QStringLiteral("Szent Anna Orvan"), Day(2024, 2, 10));
    AddLine(receipt.StockItems, TOperationTypes::DeliveryNoteReceipt, demo.Alfa, Day(2025, 6, 30), 20,
            Day(2024, 2, 10));
    AddLine(receipt.StockItems, TOperationTypes::DeliveryNoteReceipt, demo.Beta, Day(2024, 6, 30), 10,
            Day(2024, 2, 10));
    da.PutDeliveryNote(receipt);
    demo.ReceiptNote = receipt.Id;

    // Issued by the institution itself to another one: 10 Alfa from the opening expiry day.
    TDeliveryNote overdue = Note(QStringLiteral("AT-1"), QStringLiteral("Szent Anna Orvan"),
                                 QStringLiteral("Szent Márton Kórház"), Day(2024, 3, 1));
    AddLine(overdue.StockItems, TOperationTypes::IssueToOtherInstitute, demo.Alfa, Day(2025, 1, 31), 10,
            Day(2024, 3, 1));
    da.PutDeliveryNote(overdue);
    demo.OverdueHandOverNote = overdue.Id;
    // Copied after the put, so the prescription below can take the line's BatchId and
    // StockItemRef.
    const TStockItem handedOver = *overdue.StockItems.GetItem(0);

    TDeliveryNote recent = Note(QStringLiteral("AT-2"), QStringLiteral("Szent Anna Orvan"),
                                QStringLiteral("Kis Rendelő"), Day(2024, 5, 1));
    AddLine(recent.StockItems, TOperationTypes::IssueToOtherInstitute, demo.Delta, Day(2025, 5, 6), 2, Day(2024, 5, 1));
    da.PutDeliveryNote(recent);
    demo.RecentHandOverNote = recent.Id;

    // The patients' first values are the PatientRef the prescriptions use.
    da.PutPatient(TPatient(QStringLiteral("111111110"), QStringLiteral("348"), QStringLiteral("01"), QString(),
                           QStringLiteral("Kiss Anna"), TPatient::GenderFemale, Day(1950, 1, 2)));
    da.PutPatient(TPatient(QStringLiteral("222222220"), QStringLiteral("348"), QStringLiteral("01"), QString(),
                           QStringLiteral("Nagy Béla"), TPatient::GenderFemale, Day(1960, 3, 4)));

    TPrescription open;
    // Redeemed 2024-04-20 and not reported: 2 Alfa.
    FillPrescription(open, QStringLiteral("VENY-0001"), QStringLiteral("111111110"), Day(2024, 4, 20), false);
    AddLine(open.StockItems, TOperationTypes::Prescription, demo.Alfa, Day(2025, 1, 31), 2, Day(2024, 4, 20));
    da.PutPrescription(open);
    demo.OpenPrescription = open.Id;

    TPrescription reported;
    // Reported, taking 1 of the Béta that expires tomorrow.
    FillPrescription(reported, QStringLiteral("VENY-0002"), QStringLiteral("222222220"), Day(2024, 3, 15), true);
    AddLine(reported.StockItems, TOperationTypes::Prescription, demo.Beta, Day(2024, 5, 7), 1, Day(2024, 3, 15));
    da.PutPrescription(reported);
    demo.ReportedPrescription = reported.Id;

    TPrescription oldCorrection;
    // An old prescription's correction, taking 1 of the expired Gamma.
    FillPrescription(oldCorrection, QStringLiteral("VENY-0003"), QStringLiteral("111111110"), Day(2024, 4, 2), true);
    AddLine(oldCorrection.StockItems, TOperationTypes::OldPrescriptionCorrection, demo.Gamma, Day(2024, 5, 5), 1,
            Day(2024, 4, 2));
    da.PutPrescription(oldCorrection);
    demo.OldCorrectionPrescription = oldCorrection.Id;

    // Redeemed for the other institution against the overdue hand-over: 4 of 10.
    TPrescription forInstitute;
    FillPrescription(forInstitute, QStringLiteral("VENY-0004"), QStringLiteral("222222220"), Day(2024, 4, 5), false);
    TStockItem* redeemed = AddLine(forInstitute.StockItems, TOperationTypes::OtherInstitutePrescription, demo.Alfa,
                                   Day(2025, 1, 31), 4, Day(2024, 4, 5));
    // The line draws on the hand-over's batch and stock item rather than on the institution's own
    // stock.
    redeemed->BatchId = handedOver.BatchId;
    redeemed->StockItemRef = handedOver.StockItemRef;
    da.PutPrescription(forInstitute);
    return demo;
}

} // namespace StockWindowFixture
