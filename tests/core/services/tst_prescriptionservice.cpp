/*
 * Tests the prescription service's stock checks and its save. FillStock builds one medicine's
 * stock from an opening receipt and three movements on batch 40, and for each prescription mode
 * the tests check the quantity AvailableQuantity reports and how IsValidPrescriptionQuantity
 * judges picks against it. Further tests cover the identifier messages per mode, the
 * all-or-nothing save of prescription, stock line, patient and seal when one insert is refused,
 * refusal when the stock runs out, and a correction for the other institution. init fixes the
 * clock at Now() and cleanup resets the application context.
 */
#include "../stock/TStockFixture.h"
#include "TTestDatabase.h"
#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TPatient.h"
#include "core/prescriptions/TPrescription.h"
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/services/TAppContext.h"
#include "core/services/TPrescriptionService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QtTest>

using namespace StockFixture;

// The checks of the redemption that read the stock, and the save of a prescription with its patient and seal.
class tst_PrescriptionService : public QObject {
    Q_OBJECT

private:
    // Id of the medicine FillStock adds; NewPrescription and Picks use it, so FillStock must run
    // first in each test.
    int32_t m_a = 0;

    // Medicine A: own stock of 10 (expiry 2025-01-31); a hand-over of 6 (batch 40) of which 1 came back and 2 were
    // redeemed for the other institution, so 3 are still out there.
    void FillStock(TDataAccess& da) {
        m_a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // The opening receipt of 16 is the own stock before the hand-over; every line shares the
        // expiry date the picks use.
        TStockItem receipt = Line(TOperationTypes::OpeningStock, m_a, Day(2025, 1, 31), 16);
        da.PutStockItem(receipt);
        for (const auto& [operation, quantity] : {std::pair{TOperationTypes::IssueToOtherInstitute, 6.0},
                                                  std::pair{TOperationTypes::ResumeFromOtherInstitute, 1.0},
                                                  std::pair{TOperationTypes::OtherInstitutePrescription, 2.0}}) {
            TStockItem line = Line(operation, m_a, Day(2025, 1, 31), quantity);
            // Batch 40 ties the three movements together as one hand-over.
            line.BatchId = 40;
            da.PutStockItem(line);
        }
    }

    // One pick of the medicine at the stock's expiry date with the wanted quantity.
    static std::unique_ptr<TStockQuantityItemList> Picks(int32_t medicine, double quantity) {
        auto picks = std::make_unique<TStockQuantityItemList>();
        TStockQuantityItem* pick = picks->AddNew();
        pick->TTTRef = medicine;
        pick->ExpirationDate = Day(2025, 1, 31);
        pick->SelectedQuantity = quantity;
        return picks;
    }

    // Builds an unsaved prescription with fixed identifiers and one stock line of the given
    // operation and quantity; the default batch of -1 puts the line in no batch.
    std::unique_ptr<TPrescription> NewPrescription(int32_t operation, double quantity, int32_t batchId = -1) const {
        auto prescription = std::make_unique<TPrescription>(
            TPrescription::UndefinedId(), QStringLiteral("211201234567890137"), QString(), QString(),
            QStringLiteral("123456788"), QString(), Now(), Day(2024, 5, 2), Day(2024, 5, 3), Day(2024, 5, 4),
            QStringLiteral("0012345678"), QString(), QStringLiteral("J0200"), QStringLiteral("12345"),
            QStringLiteral("T0"), false);
        TStockItem* line = prescription->StockItems.AddNew();
        *line = Line(operation, m_a, Day(2025, 1, 31), quantity, Day(2024, 5, 3));
        line->BatchId = batchId;
        return prescription;
    }

    static TPatient Patient() {
        return TPatient(QStringLiteral("123456788"), QStringLiteral("348"), QStringLiteral("01"), QString(),
                        QStringLiteral("Kiss Éva"), TPatient::GenderFemale, Day(1970, 1, 1));
    }
    static TDoctorSeal Seal() { return TDoctorSeal(QStringLiteral("12345"), QStringLiteral("Dr. Nagy"), "0"); }

    // Lists a prescription's stored stock lines in insertion order as operation:quantity/batch; a
    // null batch reads as 0.
    static QStringList Lines(TDataAccess& da, int32_t prescriptionId) {
        QSqlQuery query = da.Prepare(QStringLiteral(
            "select OperationRef, Quantity, BatchId from StockItem where PrescriptionRef = :P order by Id"));
        query.bindValue(QStringLiteral(":P"), prescriptionId);
        TDataAccess::Execute(query);
        QStringList lines;
        while (query.next())
            lines << QStringLiteral("%1:%2/%3")
                         .arg(query.value(0).toInt())
                         .arg(query.value(1).toDouble())
                         .arg(query.value(2).toInt());
        return lines;
    }

private slots:
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(Now())); }
    void cleanup() { TAppContext::Reset(); }

    // Own stock: 16 - 6 + 1 = 11; out at the other institution: 6 - 1 - 2 = 3; the prescription's own 2.
    void availableQuantityPerKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("available");
        QTest::newRow("15 redemption") << 15 << 11.0;
        // Modification and correction add the prescription's own 2 to the 11: 11 + 2 = 13.
        QTest::newRow("16 modification, own added") << 16 << 13.0;
        QTest::newRow("17 correction, own added") << 17 << 13.0;
        QTest::newRow("19 other institution") << 19 << 3.0;
        // For the other institution the own 2 join the 3 still out: 3 + 2 = 5.
        QTest::newRow("20 other modification, own added") << 20 << 5.0;
        QTest::newRow("21 other correction, own added") << 21 << 5.0;
        // Storno and withdrawal offer no quantity at all.
        QTest::newRow("18 storno: nothing") << 18 << 0.0;
        QTest::newRow("23 withdrawal: nothing") << 23 << 0.0;
    }

    void availableQuantityPerKind() {
        QFETCH(int, kind);
        QFETCH(double, available);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        const TPrescriptionMode mode(kind);
        // The last argument is the prescription's own quantity, the 2 the modifying kinds add
        // back.
        QCOMPARE(TPrescriptionService::AvailableQuantity(da, mode, m_a, 2), available);
        const auto picks = Picks(m_a, 1);
        // Exactly the available amount passes and one more fails; where nothing is available only
        // a total of 0 passes.
        QVERIFY(TPrescriptionService::IsValidPrescriptionQuantity(da, mode, picks.get(), available, 2));
        QVERIFY(!TPrescriptionService::IsValidPrescriptionQuantity(da, mode, picks.get(), available + 1, 2));
        // Without picks, or with an empty pick list, the quantity is never valid, even a total of
        // 0.
        QVERIFY(!TPrescriptionService::IsValidPrescriptionQuantity(da, mode, nullptr, 0, 2));
        TStockQuantityItemList empty;
        QVERIFY(!TPrescriptionService::IsValidPrescriptionQuantity(da, mode, &empty, 0, 2));
    }

    void identifierPerKind() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        const QString id = QStringLiteral("211201234567890137");
        // New redemptions, kinds 15 and 19, accept an identifier that is not stored yet;
        // modifications and corrections need one that is.
        for (int kind : {15, 19})
            QCOMPARE(TPrescriptionService::PrescriptionIdMessage(da, TPrescriptionMode(kind), id), QString());
        for (int kind : {16, 17, 20, 21})
            QCOMPARE(TPrescriptionService::PrescriptionIdMessage(da, TPrescriptionMode(kind), id),
                     QStringLiteral("A rendszerben nem található vény a megadott vényazonosítóval!"));
        auto stored = NewPrescription(TOperationTypes::Prescription, 1);
        da.PutPrescription(*stored);
        // After storing, a redemption of the same identifier is refused even with a leading space
        // added to it.
        QCOMPARE(TPrescriptionService::PrescriptionIdMessage(da, TPrescriptionMode(15), QStringLiteral(" ") + id),
                 QStringLiteral("A megadott vényazonosítóval már rögzített vényt!"));
        // Once stored, the identifier is accepted for a correction.
        QCOMPARE(TPrescriptionService::PrescriptionIdMessage(da, TPrescriptionMode(17), id), QString());
    }

    void savesAllThreeOrNothing_data() {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("prescription") << "Prescription";
        QTest::newRow("stock line") << "StockItem";
        QTest::newRow("patient") << "Patient";
        QTest::newRow("doctor seal") << "DoctorSeal";
    }

    void savesAllThreeOrNothing() {
        QFETCH(QString, failingTable);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        const int lines = Count(da, QStringLiteral("StockItem"));
        // Inserts into the table of the current row are refused, so each of the four writes is
        // tried as the failing step.
        TTestDatabase::RefuseWrites(da, QStringLiteral("Failing"), QStringLiteral("insert"), failingTable, QString(),
                                    QStringLiteral("refused"));
        auto prescription = NewPrescription(TOperationTypes::Prescription, 2);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TPrescriptionService::SavePrescription(
                                                     da, TPrescriptionMode(15), *prescription, Patient(), Seal(), 2));
        // After the failure the object keeps its unsaved state: no id, and its line has no batch
        // and no stock item reference.
        QVERIFY(prescription->IsIdUndefined());
        QCOMPARE(prescription->StockItems.GetItem(0)->BatchId, -1);
        QCOMPARE(prescription->StockItems.GetItem(0)->StockItemRef, -1);
        QCOMPARE(Count(da, QStringLiteral("Prescription")), 0);
        // Only the lines FillStock wrote remain.
        QCOMPARE(Count(da, QStringLiteral("StockItem")), lines);
        QCOMPARE(Count(da, QStringLiteral("Patient")), 0);
        QCOMPARE(Count(da, QStringLiteral("DoctorSeal")), 0);
    }

    void refusedWhenTheStockIsGone() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        // 12 is one more than the own stock of 11.
        auto prescription = NewPrescription(TOperationTypes::Prescription, 12);
        try {
            TPrescriptionService::SavePrescription(da, TPrescriptionMode(15), *prescription, Patient(), Seal(), 12);
            QFAIL("saved more than there is");
        } catch (const EPrescriptionRefused& refused) {
            QCOMPARE(refused.Message(), QStringLiteral("A beváltani kívánt mennyiség nem áll rendelkezésre!"));
        }
        // The whole stock may go.
        auto all = NewPrescription(TOperationTypes::Prescription, 11);
        // Exactly 11 may go, leaving 0 available.
        TPrescriptionService::SavePrescription(da, TPrescriptionMode(15), *all, Patient(), Seal(), 11);
        QCOMPARE(da.GetAvailableStock(m_a), 0.0);
        QVERIFY(!all->IsIdUndefined());
        // The same identifier cannot be redeemed twice.
        auto again = NewPrescription(TOperationTypes::Prescription, 0);
        QVERIFY_THROWS_EXCEPTION(EPrescriptionRefused, TPrescriptionService::SavePrescription(
                                                           da, TPrescriptionMode(15), *again, Patient(), Seal(), 0));
    }

    void otherInstitutionCorrectionRelabelsOutOfTheBatch() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        auto stored = NewPrescription(TOperationTypes::OtherInstitutePrescription, 2, 40);
        // Marked reported before storing, so the test can see the correction clear the flag.
        stored->IsReported = true;
        da.PutPrescription(*stored);
        // A copy of the stored prescription that gets one correction line of 3 on batch 40; after
        // the save it holds two lines, as the store does.
        TPrescription corrected(*stored, false);
        TStockItem* line = corrected.StockItems.AddNew();
        *line = Line(TOperationTypes::OtherInstitutePrescriptionCorrection, m_a, Day(2025, 1, 31), 3);
        line->BatchId = 40;
        TPrescriptionService::SavePrescription(da, TPrescriptionMode(21), corrected, Patient(), Seal(), 3);
        // The stored line of 2 is relabelled operation 23 and taken out of the batch (read as 0),
        // and the correction of 3 is added on batch 40.
        QCOMPARE(Lines(da, stored->Id), (QStringList{"23:2/0", "22:3/40"}));
        // The correction clears the reported flag both in the store and on the object saved.
        QVERIFY(!da.GetPrescription(stored->Id)->IsReported);
        QVERIFY(!corrected.IsReported);
        QCOMPARE(corrected.StockItems.Count(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_PrescriptionService)
#include "tst_prescriptionservice.moc"
