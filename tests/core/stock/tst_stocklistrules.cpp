/*
 * Exercises the widget-free rules of the stock window with Qt Test tables. Operation codes, dates
 * and quantities go into static TStockListRules predicates, and each result is compared with the
 * expected value. The sheet tests build medicine and stock lists in memory and check the typed
 * cells that the export classes produce. Only stockLevelHistory uses a TTestDatabase and a fixed
 * clock set through TAppContext. Because cleanup resets that context after every test function,
 * the clock cannot leak into later tests.
 */
#include "TStockFixture.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineIndex.h"
#include "core/masterdata/TMedicineList.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "core/prescriptions/TPrescriptionSheet.h"
#include "core/services/TAppContext.h"
#include "core/stock/TActualStockSheet.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockLevelPoint.h"
#include "core/stock/TStockListRules.h"
#include "core/stock/TStockOfOtherInstituteViewItem.h"

#include <QtTest>

using namespace StockFixture;

// Registers the enums with QVariant so that QTest::addColumn and QFETCH can carry them in data
// rows; without these declarations the typed columns do not compile.
Q_DECLARE_METATYPE(TStockListRules::TDocumentDialog)
Q_DECLARE_METATYPE(TStockListRules::TExpiryState)

// What the stock window's lists decide without a widget: the rows that may be corrected or viewed and the
// dialog they open, the colours of overdue hand-overs and expiring stock, the export sheets, and the level
// history behind the chart.
class tst_StockListRules : public QObject {
    Q_OBJECT

    static TMedicine Medicine(int32_t id, const QString& ttt, const QString& name) {
        // Builds a catalogue entry where only id, ttt and name vary. The ttt is reused in the two
        // derived strings, so a sheet cell such as "30 x 0012345" can be traced back to the
        // medicine it came from.
        return TMedicine(id, 1, ttt, QStringLiteral("20200101"), QStringLiteral("29991231"), name,
                         QStringLiteral("TK") + ttt, QStringLiteral("5"), QStringLiteral("30 x ") + ttt, 1.0, 2.0,
                         QString(), QString());
    }

private slots:
    // Runs after each test function, so the fixed clock installed by stockLevelHistory never
    // reaches another test.
    void cleanup() { TAppContext::Reset(); }

    // Lists every code from 0 to 26, the same range that documentRules scans. A code added to the
    // rules but missing here goes untested.
    void stockLineRules_data() {
        using R = TStockListRules;
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<bool>("view");
        QTest::addColumn<R::TDocumentDialog>("correction");
        QTest::addColumn<R::TDocumentDialog>("shown");
        // Operation -> may be corrected, may be viewed, the dialog of each.
        const struct {
            int op;
            bool correct;
            bool view;
            R::TDocumentDialog correction;
            R::TDocumentDialog shown;
        } rows[] = {
            {0, false, false, R::ddNone, R::ddNone},
            {1, true, true, R::ddStockItem, R::ddStockItem},
            {2, true, true, R::ddStockItem, R::ddStockItem},
            {3, true, true, R::ddStockItem, R::ddStockItem},
            {4, false, false, R::ddNone, R::ddNone},
            {5, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {6, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {7, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {8, false, false, R::ddNone, R::ddNone},
            {9, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {10, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {11, true, true, R::ddDeliveryNote, R::ddDeliveryNote},
            {12, false, false, R::ddNone, R::ddNone},
            {13, false, true, R::ddNone, R::ddResumedDeliveryNote},
            {14, false, true, R::ddNone, R::ddDeliveryNote},
            {15, false, true, R::ddNone, R::ddDeliveryNote},
            {16, true, true, R::ddPrescription, R::ddPrescription},
            {17, true, true, R::ddPrescription, R::ddPrescription},
            {18, true, true, R::ddPrescription, R::ddPrescription},
            {19, false, false, R::ddNone, R::ddNone},
            {20, true, true, R::ddPrescription, R::ddPrescription},
            {21, true, true, R::ddPrescription, R::ddPrescription},
            {22, true, true, R::ddPrescription, R::ddPrescription},
            {23, false, false, R::ddPrescription, R::ddPrescription},
            {24, false, true, R::ddNone, R::ddDeliveryNote},
            {25, false, false, R::ddNone, R::ddNone},
            {26, false, false, R::ddNone, R::ddNone},
        };
        // The formatted row name puts the operation code into any failure message.
        for (const auto& row : rows)
            QTest::addRow("operation %d", row.op) << row.op << row.correct << row.view << row.correction << row.shown;
    }

    // The enabling sets of "Korrekció" and "Megtekint" on the stock line page, and the dialog by kind (a
    // cancelled prescription, 23, is never enabled, but its kind is that of the prescriptions).
    void stockLineRules() {
        QFETCH(int, operation);
        QFETCH(bool, correct);
        QFETCH(bool, view);
        QFETCH(TStockListRules::TDocumentDialog, correction);
        QFETCH(TStockListRules::TDocumentDialog, shown);
        QCOMPARE(TStockListRules::CanCorrectStockLine(operation), correct);
        QCOMPARE(TStockListRules::CanViewStockLine(operation), view);
        QCOMPARE(TStockListRules::StockLineCorrectionDialog(operation), correction);
        QCOMPARE(TStockListRules::StockLineViewDialog(operation), shown);
        // Among the tabled codes, only 15 is a hand-over, and the table shows it as viewable
        // through a delivery note but never correctable.
        QCOMPARE(TStockListRules::IsHandOverToOtherInstitute(operation), operation == 15);
    }

    // Scans all 27 codes and collects the accepted ones, so the comparison proves both that the
    // expected codes pass and that no other code does. Both lists match the codes in the
    // stockLineRules table that are correctable with ddDeliveryNote or ddPrescription; 23 is
    // excluded.
    void documentRules() {
        QList<int> notes;
        QList<int> prescriptions;
        for (int op = 0; op <= 26; ++op) {
            if (TStockListRules::CanCorrectDeliveryNote(op))
                notes << op;
            if (TStockListRules::CanCorrectPrescription(op))
                prescriptions << op;
        }
        QCOMPARE(notes, (QList<int>{5, 6, 7, 9, 10, 11}));
        QCOMPARE(prescriptions, (QList<int>{16, 17, 18, 20, 21, 22}));
    }

    void expiryState_data() {
        QTest::addColumn<TDateTime>("expiry");
        QTest::addColumn<TDateTime>("now");
        QTest::addColumn<int>("months");
        QTest::addColumn<TStockListRules::TExpiryState>("state");
        // Several rows use their own "now" instead, to sit exactly on a boundary.
        const TDateTime now = Now(); // 2024-05-06 10:30
        QTest::newRow("expires tomorrow, 2 months") << Day(2024, 5, 7) << now << 2 << TStockListRules::esExpiring;
        QTest::newRow("expired yesterday") << Day(2024, 5, 5) << now << 2 << TStockListRules::esExpired;
        // Expiry is a midnight moment. Now equal to it is still only expiring (next row), while
        // 0.0001 day, about 8.6 seconds, later is already expired.
        QTest::newRow("expires today: red from the first moment")
            << Day(2024, 5, 6) << TDateTime(Day(2024, 5, 6).Days() + 0.0001) << 2 << TStockListRules::esExpired;
        QTest::newRow("expires today, at midnight")
            << Day(2024, 5, 6) << Day(2024, 5, 6) << 2 << TStockListRules::esExpiring;
        QTest::newRow("in a year") << Day(2025, 5, 6) << now << 2 << TStockListRules::esNormal;
        // The warning starts strictly after expiry minus the given months: 2024-07-06 minus 2
        // months is 2024-05-06 midnight. That exact moment stays normal, and the next row, a
        // fraction later, is expiring.
        QTest::newRow("exactly the warning moment")
            << Day(2024, 7, 6) << Day(2024, 5, 6) << 2 << TStockListRules::esNormal;
        QTest::newRow("a moment after the warning moment")
            << Day(2024, 7, 6) << TDateTime(Day(2024, 5, 6).Days() + 0.0001) << 2 << TStockListRules::esExpiring;
        // Two months before 30 April is 29 February in a leap year.
        QTest::newRow("month end, leap year")
            << Day(2024, 4, 30) << TDateTime(Day(2024, 2, 29).Days() + 0.0001) << 2 << TStockListRules::esExpiring;
        // 2024-02-28 lies before the warning moment of 2024-02-29, so the stock is still normal.
        QTest::newRow("month end, day before")
            << Day(2024, 4, 30) << Day(2024, 2, 28) << 2 << TStockListRules::esNormal;
        // With zero months there is no warning window, so stock expiring tomorrow stays normal.
        QTest::newRow("no warning months") << Day(2024, 5, 7) << now << 0 << TStockListRules::esNormal;
    }

    void expiryState() {
        QFETCH(TDateTime, expiry);
        QFETCH(TDateTime, now);
        QFETCH(int, months);
        QFETCH(TStockListRules::TExpiryState, state);
        QCOMPARE(TStockListRules::ExpiryState(expiry, now, months), state);
    }

    // days is the time elapsed since the trade date, and prescribed is how much of the 10 handed
    // over has been redeemed.
    void overdueHandOver_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("prescribed");
        QTest::addColumn<bool>("overdue");
        // Handed over 10 on the trade day; 30 days allowed.
        QTest::newRow("on the last allowed moment") << 30.0 << 0.0 << false;
        // The 30-day limit is exclusive: exactly 30.0 days is not overdue, while 30.001 days is.
        QTest::newRow("a moment later") << 30.001 << 0.0 << true;
        QTest::newRow("partly redeemed, late") << 45.0 << 4.0 << true;
        // Once the whole delivered quantity is prescribed, the hand-over is never overdue, however
        // late it is.
        QTest::newRow("redeemed in full, late") << 45.0 << 10.0 << false;
        QTest::newRow("recent") << 3.0 << 0.0 << false;
    }

    void overdueHandOver() {
        QFETCH(double, days);
        QFETCH(double, prescribed);
        QFETCH(bool, overdue);
        TStockOfOtherInstituteViewItem item;
        item.TradeDate = Day(2024, 3, 1);
        item.DeliveredQuantity = 10;
        item.PrescribedQuantity = prescribed;
        // Sets now to the trade date plus the row's days and checks against a 30-day allowance.
        QCOMPARE(TStockListRules::IsOverdueHandOver(item, TDateTime(item.TradeDate.Days() + days), 30), overdue);
    }

    // The current-stock sheet: the institution's code joined, the catalogue data of the medicine, typed cells;
    // a medicine that is no longer valid stops the export.
    void actualStockSheet() {
        TMedicineList medicines;
        medicines.Add(std::make_unique<TMedicine>(Medicine(7, QStringLiteral("0012345"), QStringLiteral("Alfa"))));
        medicines.Add(std::make_unique<TMedicine>(Medicine(9, QStringLiteral("0099"), QStringLiteral("Béta"))));
        const TKalvoSettings settings(QStringLiteral("01"), QStringLiteral("0042"), QStringLiteral("Szent Anna Orvan"),
                                      QStringLiteral("4123"), QString(), QStringLiteral("C19"),
                                      QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}"), TDateTime());
        TStockItemList list;
        // Béta is added before Alfa, and the rows come back in list order (rows.at(0) is Béta), so
        // the sheet keeps the list order rather than sorting by name.
        list.Add(std::make_unique<TStockItem>(1, 1, 1, 1, 9, QStringLiteral("Béta"), Day(2025, 1, 31), -1, -1, 2.5,
                                              Day(2024, 4, 1), Day(2024, 4, 1)));
        list.Add(std::make_unique<TStockItem>(2, 2, 2, 1, 7, QStringLiteral("Alfa"), Day(2024, 6, 30), -1, -1, 10,
                                              Day(2024, 3, 1), Day(2024, 3, 2)));
        // Nine headers, matching the nine cells each row must carry (checked below).
        QCOMPARE(TActualStockSheet::Headers().size(), 9);
        QCOMPARE(TActualStockSheet::Headers().at(5), QStringLiteral("Készleten lévő mennyiség"));
        const QList<TSheetRow> rows = TActualStockSheet::Rows(list, medicines, settings, Day(2024, 5, 6));
        QCOMPARE(rows.size(), 2);
        const TSheetRow& alfa = rows.at(1);
        QCOMPARE(alfa.size(), 9);
        QCOMPARE(alfa.at(0).CellKind(), TSheetCell::Kind::Text);
        // The code is the concatenation "01" + "0042" + "4123" of the first, second and fourth
        // settings values.
        QCOMPARE(alfa.at(0).TextValue(), QStringLiteral("0100424123"));
        QCOMPARE(alfa.at(1).TextValue(), QStringLiteral("Szent Anna Orvan"));
        QCOMPARE(alfa.at(2).CellKind(), TSheetCell::Kind::Text);
        QCOMPARE(alfa.at(2).TextValue(), QStringLiteral("0012345"));
        QCOMPARE(alfa.at(3).TextValue(), QStringLiteral("Alfa"));
        QCOMPARE(alfa.at(4).TextValue(), QStringLiteral("30 x 0012345"));
        QCOMPARE(alfa.at(5).CellKind(), TSheetCell::Kind::Number);
        QCOMPARE(alfa.at(5).NumberValue(), 10.0);
        // Columns 6 and 7 come from the stock line (expiry and the first of its two dates). Column
        // 8 is the date passed to Rows, not a value stored on the line.
        QCOMPARE(alfa.at(6).DateValue(), Day(2024, 6, 30));
        QCOMPARE(alfa.at(7).DateValue(), Day(2024, 3, 1));
        QCOMPARE(alfa.at(8).DateValue(), Day(2024, 5, 6));
        QCOMPARE(rows.at(0).at(3).TextValue(), QStringLiteral("Béta"));

        // This line refers to medicine 8, which the catalogue lacks, so Rows must throw for the
        // whole list rather than skip the line.
        list.Add(std::make_unique<TStockItem>(3, 3, 3, 1, 8, QStringLiteral("Régi"), Day(2025, 1, 31), -1, -1, 1,
                                              Day(2024, 4, 1), Day(2024, 4, 1)));
        try {
            TActualStockSheet::Rows(list, medicines, settings, Day(2024, 5, 6));
            // Reached only when Rows returns normally.
            QFAIL("no error for a medicine that is no longer valid");
        } catch (const EKalvoError& e) {
            // The catalogue has no entry for 8, so the message can name the medicine only by the
            // stock line's own name.
            QVERIFY2(e.Message().contains(QStringLiteral("Régi")), qPrintable(e.Message()));
        }
    }

    // The prescription sheet: identifier and patient as text, dates typed (empty for none), the medicine of the
    // first line looked up in the catalogue (empty when it is missing there).
    void prescriptionSheet() {
        TMedicineList medicines;
        medicines.Add(std::make_unique<TMedicine>(Medicine(7, QStringLiteral("100"), QStringLiteral("Alfa"))));
        TPrescriptionList list;
        TPrescription* first = list.AddNew();
        first->PrescriptionId = QStringLiteral("0001234");
        first->RedemptionDate = Day(2024, 5, 6);
        first->PatientRef = QStringLiteral("011111110");
        first->PatientName = QStringLiteral("Kiss Anna");
        *first->StockItems.AddNew() = Line(16, 7, Day(2025, 1, 1), 1);
        TPrescription* second = list.AddNew();
        second->PrescriptionId = QStringLiteral("X2");
        second->AttendanceDate = Day(2024, 5, 2);
        *second->StockItems.AddNew() = Line(16, 99, Day(2025, 1, 1), 1);

        QCOMPARE(TPrescriptionSheet::Headers(), (QStringList{"Vényazonosító", "Beváltás időpontja", "Kezelés időpontja",
                                                             "Gyógyszer megnevezés", "Azonosító", "Páciens neve"}));
        const QList<TSheetRow> rows = TPrescriptionSheet::Rows(list, medicines);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(0).CellKind(), TSheetCell::Kind::Text);
        // The identifier stays a text cell, so its leading zeros survive the export.
        QCOMPARE(rows.at(0).at(0).TextValue(), QStringLiteral("0001234"));
        QCOMPARE(rows.at(0).at(1).DateValue(), Day(2024, 5, 6));
        // AttendanceDate was never set on the first prescription, and an unset date gives an Empty
        // cell instead of a date.
        QCOMPARE(rows.at(0).at(2).CellKind(), TSheetCell::Kind::Empty);
        QCOMPARE(rows.at(0).at(3).TextValue(), QStringLiteral("Alfa"));
        QCOMPARE(rows.at(0).at(4).CellKind(), TSheetCell::Kind::Text);
        QCOMPARE(rows.at(0).at(4).TextValue(), QStringLiteral("011111110"));
        QCOMPARE(rows.at(0).at(5).TextValue(), QStringLiteral("Kiss Anna"));
        QCOMPARE(rows.at(1).at(1).CellKind(), TSheetCell::Kind::Empty);
        QCOMPARE(rows.at(1).at(2).DateValue(), Day(2024, 5, 2));
        // Unlike the current-stock sheet, a medicine missing from the catalogue yields an empty
        // name instead of an exception.
        QCOMPARE(rows.at(1).at(3).TextValue(), QString());
    }

    // The index finds what the list's own search finds: with duplicate Ids the last one.
    void medicineIndex() {
        TMedicineList medicines;
        medicines.Add(std::make_unique<TMedicine>(Medicine(7, QStringLiteral("100"), QStringLiteral("Régi név"))));
        medicines.Add(std::make_unique<TMedicine>(Medicine(8, QStringLiteral("200"), QStringLiteral("Béta"))));
        // Adds a second entry with id 7 after the first. The index must return this later entry,
        // the same pointer FindById returns.
        medicines.Add(std::make_unique<TMedicine>(Medicine(7, QStringLiteral("100"), QStringLiteral("Új név"))));
        const TMedicineIndex index(medicines);
        QCOMPARE(index.Find(7), medicines.FindById(7));
        QCOMPARE(index.NameOf(7), QStringLiteral("Új név"));
        QCOMPARE(index.NameOf(8), QStringLiteral("Béta"));
        // Unknown ids give nullptr from Find and an empty string from NameOf.
        QCOMPARE(index.Find(9), nullptr);
        QCOMPARE(index.NameOf(0), QString());
    }

    // The day-end levels: moments of one day add up, cancelled lines count nothing, other medicines are not
    // looked at, and days without a movement are not listed.
    void stockLevelHistory() {
        // Fixes the clock for the database layer. cleanup removes it again.
        TAppContext::SetClock(std::make_shared<TFixedClock>(Now()));
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const int32_t beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        // Builds an on-the-hour moment in April 2024, so several lines can fall on one day.
        const auto at = [](int day, int hour) {
            return TDateTime::FromDateTime(QDateTime(QDate(2024, 4, day), QTime(hour, 0)));
        };
        // Alfa's levels, traced: day 1 is 10 + 5 = 15. Day 2 holds only the storno line, so the
        // level stays 15, yet the day is still listed. Day 3 moves only Béta and is left out. Day
        // 4 is 15 − 3 − 2 = 10.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, alfa, Day(2025, 1, 1), 10, at(1, 8)),
                                Line(TOperationTypes::DeliveryNoteReceipt, alfa, Day(2025, 2, 1), 5, at(1, 15)),
                                Line(TOperationTypes::OpeningStockStorno, alfa, Day(2025, 1, 1), 7, at(2, 9)),
                                Line(TOperationTypes::Prescription, alfa, Day(2025, 1, 1), 3, at(4, 9)),
                                Line(TOperationTypes::Withdrawal, alfa, Day(2025, 1, 1), 2, at(4, 17)),
                                Line(TOperationTypes::OpeningStock, beta, Day(2025, 1, 1), 99, at(3, 9))})
            da.PutStockItem(line);
        const QList<TStockLevelPoint> points = da.GetStockLevelHistory(alfa);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points.at(0).Day, Day(2024, 4, 1));
        QCOMPARE(points.at(0).Level, 15.0);
        QCOMPARE(points.at(1).Day, Day(2024, 4, 2));
        QCOMPARE(points.at(1).Level, 15.0);
        QCOMPARE(points.at(2).Day, Day(2024, 4, 4));
        QCOMPARE(points.at(2).Level, 10.0);
        // A medicine id without any lines gives an empty history rather than an error.
        QVERIFY(da.GetStockLevelHistory(12345).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_StockListRules)
#include "tst_stocklistrules.moc"
