/*
 * Tests the stock queries and stock-line writes of TDataAccess against a fresh TTestDatabase per
 * test: available stock, the grouped stock view with its positive-only and expiry filters,
 * single-line writes with their StockItemRef and BatchId rules, hand-overs to other institutions,
 * the medicine report and the BNO code lists. Each slot adds medicines with AddMedicine, writes
 * lines with PutStockItem (directly or through PutAll) and compares the query results. Results are
 * mostly turned into sorted text rows by Levels or Codes, so the store's row order does not
 * matter. init fixes the application clock before every slot and cleanup resets the context
 * afterwards, so every "today" rule sees one fixed day. A few slots replace that clock themselves
 * before opening their database.
 */
#include "TStockFixture.h"
#include "TTestDatabase.h"
#include "core/business/TBNOList.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/services/TAppContext.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QtTest>

using namespace StockFixture;

// Follow-up lines of a hand-over: operation and quantity.
using TMoves = QList<QPair<int, double>>;

// The stock views and checks computed by the database from the stock lines, and the writing of single lines.
class tst_StockQueries : public QObject {
    Q_OBJECT

    // "TTTRef expiry=quantity" per row, sorted, for comparing views whose order is the store's.
    static QStringList Levels(const TStockItemList& list) {
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i) {
            const TStockItem* item = list.GetItem(i);
            // QString::arg of a double uses the shortest form, so a quantity of 6.0 prints as "6"
            // and 0.0 as "0". The expected strings rely on this.
            rows << QStringLiteral("%1 %2=%3")
                        .arg(item->TTTRef)
                        .arg(item->ExpirationDate.ToDate().toString(Qt::ISODate))
                        .arg(item->Quantity);
        }
        // The sort is by text, not by number. Expected lists must be written in that same text
        // order. ISO dates sort by time within one medicine.
        rows.sort();
        return rows;
    }

    // Each line is taken by value, so the StockItemRef and BatchId that PutStockItem writes back
    // into its argument are lost. Slots that check those values call PutStockItem on their own
    // variable instead.
    static void PutAll(TDataAccess& dataAccess, std::initializer_list<TStockItem> lines) {
        for (TStockItem line : lines)
            dataAccess.PutStockItem(line);
    }

    // Writes a BNO row by plain SQL with bound values, outside TDataAccess's writers. validTo is
    // yyyyMMdd text, as the callers pass it.
    static void AddBno(TDataAccess& dataAccess, const QString& code, const QString& name, const QString& validTo) {
        QSqlQuery query =
            dataAccess.Prepare(QStringLiteral("insert into BNO (KOD10, NEV, ERV_VEGE) values (:K, :N, :E)"));
        query.bindValue(QStringLiteral(":K"), code);
        query.bindValue(QStringLiteral(":N"), name);
        query.bindValue(QStringLiteral(":E"), validTo);
        TDataAccess::Execute(query);
    }

    // The codes are sorted so the comparisons do not depend on the order the query returns.
    static QStringList Codes(const TBNOList& list) {
        QStringList codes;
        for (int i = 0; i < list.Count(); ++i)
            codes << list.GetItem(i)->Code10;
        codes.sort();
        return codes;
    }

private slots:
    // QtTest runs init before each test function and each of its data rows. Every slot therefore
    // starts with the fixture's fixed Now() as today, which the date comments below give as
    // 2024-05-06.
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(Now())); }
    // Resetting here keeps a clock that a slot set for itself from reaching the next slot.
    void cleanup() { TAppContext::Reset(); }

    // Every operation counts with the multiplier of the operation table: the database's StockOperationType
    // rows must agree with it, or every stock figure is wrong.
    void everyOperationCountsWithItsMultiplier_data() {
        // One row per entry of TOperationTypes::All(), named by id and name, so a failure names
        // the operation.
        QTest::addColumn<int>("operation");
        for (const TOperationType& type : TOperationTypes::All())
            QTest::addRow("%d %s", type.Id, qPrintable(type.Name)) << type.Id;
    }
    // An opening of 100 plus 7 lines of the operation. The expected figure is built from the
    // operation table's multiplier: a multiplier of -1 gives 93 and a multiplier of 0 gives 100.
    void everyOperationCountsWithItsMultiplier() {
        QFETCH(int, operation);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t medicine = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        PutAll(da, {Line(TOperationTypes::OpeningStock, medicine, Day(2025, 1, 31), 100),
                    Line(operation, medicine, Day(2025, 1, 31), 7)});
        const double expected = 100 + 7 * TOperationTypes::Multiplier(operation);
        QCOMPARE(da.GetAvailableStock(medicine), expected);
        // With an expiry day, the figure covers only that medicine's lines of that expiry day.
        // Here every line has that expiry, so the figure equals the total.
        QCOMPARE(da.GetAvailableStock(medicine, Day(2025, 1, 31)), expected);
        // The view's row string uses TTTRef, so the medicine id comes first. The default arguments
        // (no positive filter, stock day 0, filter 0) list the single group unfiltered.
        QCOMPARE(Levels(*da.GetActualStockListForView(medicine, false, TDateTime(), 0)),
                 QStringList{QStringLiteral("%1 2025-01-31=%2").arg(medicine).arg(expected)});
    }

    // Two medicines. a has a 2025-01-31 group (10 in, 4 out) and a 2025-06-30 group (3 in). b has
    // a single opening of 5.
    void receiptAndRedemption() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const int32_t b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        PutAll(da, {Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 10),
                    Line(TOperationTypes::Prescription, a, Day(2025, 1, 31), 4),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 6, 30), 3),
                    Line(TOperationTypes::OpeningStock, b, Day(2024, 12, 31), 5)});

        // 10 - 4 + 3 = 9 over both of a's expiry days.
        QCOMPARE(da.GetAvailableStock(a), 9.0);
        // The expiry-day form selects exactly that day. 2025-01-31 gives 10 - 4 = 6. 2025-02-01
        // has no lines and gives 0 rather than failing.
        QCOMPARE(da.GetAvailableStock(a, Day(2025, 1, 31)), 6.0);
        QCOMPARE(da.GetAvailableStock(a, Day(2025, 2, 1)), 0.0);
        // An id with no medicine and no lines gives 0, not an error.
        QCOMPARE(da.GetAvailableStock(999), 0.0);
        // Medicine 0 lists every medicine. There is one row per medicine and expiry day.
        QCOMPARE(Levels(*da.GetActualStockListForView(0, false, TDateTime(), 0)),
                 (QStringList{QStringLiteral("%1 2025-01-31=6").arg(a), QStringLiteral("%1 2025-06-30=3").arg(a),
                              QStringLiteral("%1 2024-12-31=5").arg(b)}));
        QCOMPARE(Levels(*da.GetActualStockListForView(b, false, TDateTime(), 0)),
                 QStringList{QStringLiteral("%1 2024-12-31=5").arg(b)});

        // The line view sums per operation without the multiplier.
        const std::unique_ptr<TStockItemList> lines = da.GetStockItemListForView(a);
        QStringList rows;
        for (int i = 0; i < lines->Count(); ++i)
            rows << QStringLiteral("%1 %2=%3")
                        .arg(lines->GetItem(i)->OperationRef)
                        .arg(lines->GetItem(i)->ExpirationDate.ToDate().toString(Qt::ISODate))
                        .arg(lines->GetItem(i)->Quantity);
        // Sorting is by text, so the operation id starting with "1" comes before the one starting
        // with "5".
        rows.sort();
        QCOMPARE(rows, (QStringList{QStringLiteral("16 2025-01-31=4"), QStringLiteral("5 2025-01-31=10"),
                                    QStringLiteral("5 2025-06-30=3")}));
        // Medicine 0 returns the lines of every medicine: all four written lines.
        QCOMPARE(da.GetStockItemListForView(0)->Count(), 4);

        // A row of the stock view carries the medicine's name and the group's newest line.
        const std::unique_ptr<TStockItemList> view = da.GetActualStockListForView(b, false, TDateTime(), 0);
        // Id 4 is b's only line, the fourth written. Day(2024, 5, 1) is the stock day a Line gets
        // when none is passed, as putStockItem also reads back.
        QCOMPARE(view->GetItem(0)->TTTName, QStringLiteral("Béta"));
        QCOMPARE(view->GetItem(0)->Id, 4);
        QCOMPARE(view->GetItem(0)->StockDate, Day(2024, 5, 1));
    }

    // a's 2025-01-31 group nets 4 - 4 = 0. The 2025-02-28 group holds 1.
    void onlyPositive() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        PutAll(da, {Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 4),
                    Line(TOperationTypes::Prescription, a, Day(2025, 1, 31), 4),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 2, 28), 1)});
        // Without the positive filter, a group at exactly 0 is still a row. With the filter, only
        // quantities above 0 remain.
        QCOMPARE(Levels(*da.GetActualStockListForView(a, false, TDateTime(), 0)),
                 (QStringList{QStringLiteral("%1 2025-01-31=0").arg(a), QStringLiteral("%1 2025-02-28=1").arg(a)}));
        QCOMPARE(Levels(*da.GetActualStockListForView(a, true, TDateTime(), 0)),
                 QStringList{QStringLiteral("%1 2025-02-28=1").arg(a)});
        // The quantity list follows the same rule: two groups unfiltered, one when only positive.
        QCOMPARE(da.GetAvailableStockQuantityItemList(a, false, 0)->Count(), 2);
        const std::unique_ptr<TStockQuantityItemList> available = da.GetAvailableStockQuantityItemList(a, true, 0);
        QCOMPARE(available->Count(), 1);
        const TStockQuantityItem* item = available->GetItem(0);
        QCOMPARE(item->AvailableQuantity, 1.0);
        // The row sums a group of lines, so it has no single line id and carries UndefinedId.
        QCOMPARE(item->Id, TStockQuantityItem::UndefinedId());
        QCOMPARE(item->TTTCode, QStringLiteral("100"));
        QCOMPARE(item->TTTName, QStringLiteral("Alfa"));
        QCOMPARE(item->ExpirationDate, Day(2025, 2, 28));
        // 3 is the id of the receipt that opened the 2025-02-28 group. A receipt refers to itself,
        // so the group reports that line.
        QCOMPARE(item->StockItemRef, 3);
        // The delivered and selected quantities are not filled from the store here and stay 0.
        QCOMPARE(item->DeliveredQuantity, 0.0);
        QCOMPARE(item->SelectedQuantity, 0.0);
    }

    // Lines count up to the stock day; a stock day of 0 means today.
    void stockDate_data() {
        QTest::addColumn<TDateTime>("stockDate");
        QTest::addColumn<double>("expected");
        // Lines with stock days 2024-05-01 (10), 2024-05-06 (5) and 2024-05-07 (100). A stock day
        // of 0 and today both count the first two: 15.
        QTest::newRow("zero is today") << TDateTime() << 15.0;
        QTest::newRow("today") << Day(2024, 5, 6) << 15.0;
        // On 2024-05-05 only the 2024-05-01 line counts (10). On 2024-05-07 all three count (115).
        QTest::newRow("yesterday") << Day(2024, 5, 5) << 10.0;
        QTest::newRow("tomorrow") << Day(2024, 5, 7) << 115.0;
        // -1 is a marker, not a quantity: no line is dated on or before 2024-01-01, so the view
        // must be empty.
        QTest::newRow("before everything") << Day(2024, 1, 1) << -1.0;
    }
    void stockDate() {
        QFETCH(TDateTime, stockDate);
        QFETCH(double, expected);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        PutAll(da, {Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 10, Day(2024, 5, 1)),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 5, Day(2024, 5, 6)),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 100, Day(2024, 5, 7))});
        const std::unique_ptr<TStockItemList> view = da.GetActualStockListForView(a, false, stockDate, 0);
        // The early return skips the stock-day-independent checks for the empty case.
        if (expected < 0) {
            QCOMPARE(view->Count(), 0);
            return;
        }
        QCOMPARE(view->Count(), 1);
        QCOMPARE(view->GetItem(0)->Quantity, expected);
        // The available stock and the per-medicine levels do not look at the stock day.
        QCOMPARE(da.GetAvailableStock(a), 115.0);
        QCOMPARE(da.GetAvailableStockQuantityItemList(a, true, 0)->GetItem(0)->AvailableQuantity, 115.0);
    }

    // Today's view reads the kept levels; a medicine and expiry day with a line dated after today counts only its
    // lines of today and before, and one with only such lines is not listed, as when every view summed the lines.
    // Today is 2024-05-06.
    void todayWithLinesDatedAhead_data() {
        QTest::addColumn<bool>("onlyPositive");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        // The rows are traced from the lines below. a 2025-01-31 is 10 - 3 = 7. For a 2024-06-30,
        // only the 4 counts, because the 100 is dated 2024-05-08. a 2024-05-01 is 2 - 2 = 0, and
        // it has expired. b 2025-02-28 is 1, dated today. b 2025-03-31 has only a line dated
        // 2024-05-09, so it is absent.
        QTest::newRow("every row") << false << int(TDataAccess::ExpirationFilterAll)
                                   << QStringList{"a 2024-05-01=0", "a 2024-06-30=4", "a 2025-01-31=7",
                                                  "b 2025-02-28=1"};
        QTest::newRow("positive") << true << int(TDataAccess::ExpirationFilterAll)
                                  << QStringList{"a 2024-06-30=4", "a 2025-01-31=7", "b 2025-02-28=1"};
        // The expiring filter with the positive filter keeps 2024-06-30, which is inside the
        // two-month window. The expired 2024-05-01 row is 0 and is dropped as not positive.
        QTest::newRow("expiring") << true << int(TDataAccess::ExpirationFilterExpiring)
                                  << QStringList{"a 2024-06-30=4"};
        // Without the positive filter, the expired filter shows the zero row of 2024-05-01.
        QTest::newRow("expired") << false << int(TDataAccess::ExpirationFilterExpired) << QStringList{"a 2024-05-01=0"};
        QTest::newRow("not expired") << true << int(TDataAccess::ExpirationFilterNotExpired)
                                     << QStringList{"a 2024-06-30=4", "a 2025-01-31=7", "b 2025-02-28=1"};
    }
    void todayWithLinesDatedAhead() {
        QFETCH(bool, onlyPositive);
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const int32_t b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Beta"));
        PutAll(da, {Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2025, 1, 31), 10, Day(2024, 5, 1)),
                    Line(TOperationTypes::Prescription, a, Day(2025, 1, 31), 3, Day(2024, 5, 2)),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2024, 6, 30), 4, Day(2024, 5, 1)),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2024, 6, 30), 100, Day(2024, 5, 8)),
                    Line(TOperationTypes::DeliveryNoteReceipt, a, Day(2024, 5, 1), 2, Day(2024, 4, 1)),
                    Line(TOperationTypes::Prescription, a, Day(2024, 5, 1), 2, Day(2024, 4, 2)),
                    Line(TOperationTypes::DeliveryNoteReceipt, b, Day(2025, 3, 31), 5, Day(2024, 5, 9)),
                    Line(TOperationTypes::DeliveryNoteReceipt, b, Day(2025, 2, 28), 1, Day(2024, 5, 6))});
        const std::unique_ptr<TStockItemList> view = da.GetActualStockListForView(0, onlyPositive, TDateTime(), filter);
        QStringList rows;
        for (int i = 0; i < view->Count(); ++i) {
            const TStockItem* item = view->GetItem(i);
            rows << QStringLiteral("%1 %2=%3")
                        .arg(item->TTTRef == a ? QStringLiteral("a") : QStringLiteral("b"))
                        .arg(item->ExpirationDate.ToDate().toString(Qt::ISODate))
                        .arg(item->Quantity);
        }
        // In expiry order, whichever way each row was found.
        QCOMPARE(rows, expected);
        // The row with a line dated ahead shows the newest stock day of the lines it counts.
        for (int i = 0; i < view->Count(); ++i)
            if (view->GetItem(i)->ExpirationDate == Day(2024, 6, 30))
                QCOMPARE(view->GetItem(i)->StockDate, Day(2024, 5, 1));
        // The same medicine alone gives its rows alike.
        QStringList aRows;
        // Only the number of a's rows is compared for the single-medicine view; their values are
        // not.
        for (const QString& row : expected)
            if (row.startsWith(QLatin1Char('a')))
                aRows << row;
        QCOMPARE(Levels(*da.GetActualStockListForView(a, onlyPositive, TDateTime(), filter)).size(), aRows.size());
    }

    // Today is 2024-05-06 and the warning period two months (the default): the expiry choices of the stock list.
    void expirationFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expiries");
        const QStringList all{QStringLiteral("2024-05-05"), QStringLiteral("2024-05-06"), QStringLiteral("2024-05-07"),
                              QStringLiteral("2024-07-06"), QStringLiteral("2024-07-07")};
        QTest::newRow("0 every line") << 0 << all;
        // Not expired starts the day after today. An expiry equal to today counts as expired.
        QTest::newRow("1 not expired") << 1 << all.mid(2);
        // This filter runs from any past expiry up to 2024-07-06 inclusive, so it drops only
        // 2024-07-07.
        QTest::newRow("2 expiring and expired") << 2 << all.mid(0, 4);
        // Expired means up to and including today: 2024-05-05 and 2024-05-06.
        QTest::newRow("3 expired") << 3 << all.mid(0, 2);
        // A code outside 0 to 3 leaves the list unfiltered, as 0 does.
        QTest::newRow("other code filters nothing") << 4 << all;
    }
    void expirationFilter() {
        QFETCH(int, filter);
        QFETCH(QStringList, expiries);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // Each expiry gets its own opening line of 1. Each group therefore holds exactly 1 and
        // passes the positive filter.
        for (const TDateTime expiry :
             {Day(2024, 5, 5), Day(2024, 5, 6), Day(2024, 5, 7), Day(2024, 7, 6), Day(2024, 7, 7)})
            PutAll(da, {Line(TOperationTypes::OpeningStock, a, expiry, 1)});

        QStringList expected;
        for (const QString& expiry : expiries)
            expected << QStringLiteral("%1 %2=1").arg(a).arg(expiry);
        QCOMPARE(Levels(*da.GetActualStockListForView(a, true, TDateTime(), filter)), expected);

        // The quantity list must apply the same expiry filter as the stock view. Its rows are
        // compared as sorted ISO expiry dates.
        const std::unique_ptr<TStockQuantityItemList> available = da.GetAvailableStockQuantityItemList(a, true, filter);
        QStringList availableExpiries;
        for (int i = 0; i < available->Count(); ++i)
            availableExpiries << available->GetItem(i)->ExpirationDate.ToDate().toString(Qt::ISODate);
        availableExpiries.sort();
        QCOMPARE(availableExpiries, expiries);
    }

    // The warning period follows the setting, and a month end moves back to a shorter month's last day.
    void expirationWarningDate_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("lastWarned");
        // Today plus the set number of months gives the last warned expiry day, inclusive. With 0
        // months, only today's expiry is warned.
        QTest::newRow("two months") << "2024-05-06" << 2 << "2024-07-06";
        QTest::newRow("no months") << "2024-05-06" << 0 << "2024-05-06";
        // 2023-12-31 plus two months has no 31st in February, so it falls back to 2024-02-29, the
        // leap-year month end.
        QTest::newRow("into a short month") << "2023-12-31" << 2 << "2024-02-29";
    }
    void expirationWarningDate() {
        QFETCH(QString, today);
        QFETCH(int, months);
        QFETCH(QString, lastWarned);
        // This replaces the clock that init set, so each row has its own today.
        TAppContext::SetClock(
            std::make_shared<TFixedClock>(TDateTime::FromDate(QDate::fromString(today, Qt::ISODate))));
        // The warning months reach the database as a setting line built from the row.
        TTestDatabase db(false, QStringLiteral("MonthsBeforeWarnOnExpiredMedicine=%1").arg(months));
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const QDate last = QDate::fromString(lastWarned, Qt::ISODate);
        // One line expires on the last warned day and one the day after. Both are dated
        // 2020-01-01, before every row's today, so both count in today's view and only the expiry
        // decides.
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, TDateTime::FromDate(last), 1, Day(2020, 1, 1)),
                    Line(TOperationTypes::OpeningStock, a, TDateTime::FromDate(last.addDays(1)), 1, Day(2020, 1, 1))});
        QCOMPARE(Levels(*da.GetActualStockListForView(a, true, TDateTime(), TDataAccess::ExpirationFilterExpiring)),
                 QStringList{QStringLiteral("%1 %2=1").arg(a).arg(lastWarned)});
    }

    // true asks for a group within the warning window that still holds stock. false asks for any
    // line within the window, even if its group has run out.
    void checkExpiredStockExists() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // An empty store warns about nothing.
        QVERIFY(!da.CheckExpiredStockExists(true));
        // Beyond the warning period: no warning.
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, Day(2024, 7, 7), 5)});
        QVERIFY(!da.CheckExpiredStockExists(true));
        QVERIFY(!da.CheckExpiredStockExists(false));
        // Within it but all gone: only a warning about lines, not about stock.
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, Day(2024, 7, 6), 5),
                    Line(TOperationTypes::Withdrawal, a, Day(2024, 7, 6), 5)});
        QVERIFY(!da.CheckExpiredStockExists(true));
        QVERIFY(da.CheckExpiredStockExists(false));
        // Stock left on an expired day.
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, Day(2024, 1, 31), 1)});
        QVERIFY(da.CheckExpiredStockExists(true));
    }

    // A correction never changes a stored line in place: the line is relabelled with its family's cancellation
    // (which counts 0 and leaves the line views) and the corrected line is written anew.
    void correctionByRelabelling_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("correction");
        // Each receipt-type operation is paired with its correction operation. The cancellation is
        // looked up from the operation table at the end.
        QTest::newRow("opening stock") << TOperationTypes::OpeningStock << TOperationTypes::OpeningStockCorrection;
        QTest::newRow("receipt") << TOperationTypes::DeliveryNoteReceipt
                                 << TOperationTypes::DeliveryNoteReceiptCorrection;
        QTest::newRow("receipt from another Orvan")
            << TOperationTypes::OtherOrvanReceipt << TOperationTypes::OtherOrvanReceiptCorrection;
    }
    void correctionByRelabelling() {
        QFETCH(int, operation);
        QFETCH(int, correction);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        PutAll(da, {Line(operation, a, Day(2025, 1, 31), 10)});
        // The first line written gets id 1.
        std::unique_ptr<TStockItem> stored = da.GetStockItem(1);
        QVERIFY(stored);

        TStockItem corrected(*stored);
        TStockItem::ResetId(corrected);
        corrected.OperationRef = correction;
        corrected.Quantity = 8;
        // Relabelling changes only the operation. The stored line keeps its quantity of 10, which
        // the check after the writes reads back.
        stored->RelabelAsCancelled();
        da.SetStockItem(*stored);
        da.PutStockItem(corrected);

        QCOMPARE(Count(da, QStringLiteral("StockItem")), 2);
        // The cancelled 10 counts 0 and the corrected line adds 8.
        QCOMPARE(da.GetAvailableStock(a), 8.0);
        QCOMPARE(da.GetStockItem(1)->Quantity, 10.0);
        QCOMPARE(da.GetStockItem(1)->OperationRef, TOperationTypes::GetCancellationOperation(operation));
        // The corrected line keeps drawing on the first line and stays in its batch.
        const std::unique_ptr<TStockItem> second = da.GetStockItem(2);
        QCOMPARE(second->StockItemRef, 1);
        // BatchId is read from the relabelled object, so relabelling must leave the batch
        // unchanged.
        QCOMPARE(second->BatchId, stored->BatchId);
        const std::unique_ptr<TStockItemList> lines = da.GetStockItemListForView(a);
        // The line view leaves out the cancelled line and shows only the correction.
        QCOMPARE(lines->Count(), 1);
        QCOMPARE(lines->GetItem(0)->OperationRef, correction);
        QCOMPARE(lines->GetItem(0)->Quantity, 8.0);
    }

    // A receipt line refers to itself; a line given a StockItemRef keeps it. Each line written alone gets a
    // batch of its own, one given a batch keeps it.
    void putStockItem() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // The user set here is stored as LastModifier on each line written. The final check reads
        // it back as 3.
        da.SetCurrentUserId(3);
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        TStockItem first = Line(TOperationTypes::OpeningStock, a, Day(2025, 1, 31), 10);
        da.PutStockItem(first);
        // An opening line with no StockItemRef gets its own id (1) and a new batch (1), both
        // written back into the object.
        QCOMPARE(first.StockItemRef, 1);
        QCOMPARE(first.BatchId, 1);
        // The object's Id stays undefined after the insert; only StockItemRef and BatchId are
        // written back.
        QCOMPARE(first.Id, TStockItem::UndefinedId());

        // A deleted newest line does not give its key again.
        TStockItem removed = Line(TOperationTypes::OpeningStock, a, Day(2025, 1, 31), 1);
        da.PutStockItem(removed);
        // The second line took id 2 and batch 2 and is then deleted.
        da.DeleteStockItem(*da.GetStockItem(2));
        TStockItem receipt = Line(TOperationTypes::OpeningStock, a, Day(2025, 2, 28), 5);
        da.PutStockItem(receipt);
        // Neither id 2 nor batch 2 is reused: the next line becomes 3 and refers to itself as 3.
        QCOMPARE(receipt.StockItemRef, 3);
        QCOMPARE(receipt.BatchId, 3);

        TStockItem issue = Line(TOperationTypes::Prescription, a, Day(2025, 1, 31), 2);
        // A given StockItemRef and BatchId are kept as they are, however large the batch number.
        issue.StockItemRef = 1;
        issue.BatchId = 77;
        da.PutStockItem(issue);

        // The subquery orders by Id so group_concat yields the lines in id order: 1:1:1, 3:3:3 and
        // 4:1:77, with id 2 gone.
        QCOMPARE(Scalar(da, QStringLiteral("select group_concat(Id || ':' || StockItemRef || ':' || BatchId, ' ') "
                                           "from (select * from StockItem order by Id) as Line"))
                     .toString(),
                 QStringLiteral("1:1:1 3:3:3 4:1:77"));
        const std::unique_ptr<TStockItem> read = da.GetStockItem(4);
        QCOMPARE(read->OperationRef, TOperationTypes::Prescription);
        QCOMPARE(read->TTTName, QStringLiteral("Alfa"));
        QCOMPARE(read->ExpirationDate, Day(2025, 1, 31));
        // The stock day is the Line default of 2024-05-01. The creation time is the fixed clock's
        // Now().
        QCOMPARE(read->StockDate, Day(2024, 5, 1));
        QCOMPARE(read->CreationDate, Now());
        // Missing note and prescription references read back as -1.
        QCOMPARE(read->DeliveryNoteRef, -1);
        QCOMPARE(read->PrescriptionRef, -1);
        QCOMPARE(Scalar(da, QStringLiteral("select LastModifier from StockItem where Id = 4")).toInt(), 3);
        // An unknown id yields a null pointer rather than an exception.
        QCOMPARE(da.GetStockItem(99), nullptr);
    }

    // A line that fails to write leaves nothing behind: neither the row nor a used batch number, and the line
    // object is as it was.
    void putStockItemFailure() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // After this, writing a line of quantity 13 throws EDatabaseError, as the next check
        // shows. A quantity of 12 still writes.
        FailLinesOfQuantity(da, 13);
        TStockItem line = Line(TOperationTypes::OpeningStock, a, Day(2025, 1, 31), 13);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.PutStockItem(line));
        // The write-back fields stay undefined, so the object can be written again as it is.
        QCOMPARE(line.StockItemRef, TStockItem::UndefinedId());
        QCOMPARE(line.BatchId, TStockItem::UndefinedId());
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 0);
        // The Sequence table stays empty, so the failed write used no batch number.
        QCOMPARE(Count(da, QStringLiteral("Sequence")), 0);
        // The failure leaves no transaction open, or the next write would run inside it.
        QVERIFY(!da.InTransaction());
        line.Quantity = 12;
        da.PutStockItem(line);
        // The id 1 is expected only when KeysRollBack() holds. Otherwise only the self-reference
        // to whatever id the row got is checked.
        if (KeysRollBack())
            QCOMPARE(line.StockItemRef, 1);
        // An opening line refers to itself.
        QCOMPARE(line.StockItemRef, Scalar(da, QStringLiteral("select Id from StockItem")).toInt());
        // Batch 1 is free because the failed write used none.
        QCOMPARE(line.BatchId, 1);
    }

    // Hand-over batch 1 of 10 to another institution, then taken back and redeemed on its prescriptions.
    void handOverQuantities_data() {
        QTest::addColumn<TMoves>("followUps");
        QTest::addColumn<double>("resumed");
        QTest::addColumn<double>("prescribed");
        QTest::addColumn<double>("available");
        // With no follow-ups, all 10 handed over are still available.
        QTest::newRow("just handed over") << TMoves{} << 0.0 << 0.0 << 10.0;
        // 10 - 3 taken back - 2 redeemed = 5 available.
        QTest::newRow("taken back 3, redeemed 2")
            << TMoves{{TOperationTypes::ResumeFromOtherInstitute, 3}, {TOperationTypes::OtherInstitutePrescription, 2}}
            << 3.0 << 2.0 << 5.0;
        // Modification 1 + correction 1 = 2 redeemed. The cancellation's 4 is ignored, leaving 10
        // - 2 = 8.
        QTest::newRow("modified and corrected redemptions count, their cancellation not")
            << TMoves{{TOperationTypes::OtherInstitutePrescriptionModification, 1},
                      {TOperationTypes::OtherInstitutePrescriptionCorrection, 1},
                      {TOperationTypes::OtherInstitutePrescriptionStorno, 4}}
            << 0.0 << 2.0 << 8.0;
        // 10 - 3 - 2 - 5 = 0 left, so the positive-only forms below return no row.
        QTest::newRow("all accounted for") << TMoves{{TOperationTypes::ResumeFromOtherInstitute, 3},
                                                     {TOperationTypes::OtherInstitutePrescription, 2},
                                                     {TOperationTypes::OtherInstitutePrescription, 5}}
                                           << 3.0 << 7.0 << 0.0;
    }
    void handOverQuantities() {
        QFETCH(TMoves, followUps);
        QFETCH(double, resumed);
        QFETCH(double, prescribed);
        QFETCH(double, available);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const int32_t b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, Day(2025, 1, 31), 50)}); // batch 1
        TStockItem handOver = Line(TOperationTypes::IssueToOtherInstitute, a, Day(2025, 1, 31), 10);
        handOver.BatchId = 2;
        handOver.StockItemRef = 1;
        handOver.DeliveryNoteRef = 7;
        da.PutStockItem(handOver);
        // The same hand-over to another Orvan is no hand-over to another institution.
        TStockItem toOrvan = Line(TOperationTypes::IssueToOtherOrvan, b, Day(2025, 1, 31), 4);
        toOrvan.BatchId = 3;
        da.PutStockItem(toOrvan);
        for (const auto& [operation, quantity] : followUps) {
            TStockItem line = Line(operation, a, Day(2025, 1, 31), quantity);
            line.BatchId = 2;
            line.StockItemRef = 1;
            da.PutStockItem(line);
        }

        // Medicine 0 and empty name and number filters select everything. false also keeps
        // hand-overs with nothing left.
        const std::unique_ptr<TStockOfOtherInstituteViewItemList> all =
            da.GetStockListOfOtherInstituteItemsFiltered(0, QString(), QString(), false);
        QCOMPARE(all->Count(), 1);
        const TStockOfOtherInstituteViewItem* item = all->GetItem(0);
        QCOMPARE(item->BatchId, 2);
        QCOMPARE(item->TTTRef, a);
        QCOMPARE(item->TTTName, QStringLiteral("Alfa"));
        QCOMPARE(item->OperationRef, TOperationTypes::IssueToOtherInstitute);
        QCOMPARE(item->DeliveryNoteRef, 7);
        // The row takes its id, operation and note from the hand-over line (id 2), not from the
        // follow-ups.
        QCOMPARE(item->Id, 2);
        QCOMPARE(item->DeliveredQuantity, 10.0);
        QCOMPARE(item->ResumedQuantity, resumed);
        QCOMPARE(item->PrescribedQuantity, prescribed);
        QCOMPARE(item->AvailableQuantity, available);
        // Passing true keeps only hand-overs with something still available.
        QCOMPARE(da.GetStockListOfOtherInstituteItemsFiltered(a, QString(), QString(), true)->Count(),
                 available > 0 ? 1 : 0);

        const std::unique_ptr<TStockQuantityItemList> batch =
            da.GetQuantityListOfStocksDeliveredFotOtherInstitute(2, 0, false);
        QCOMPARE(batch->Count(), 1);
        QCOMPARE(batch->GetItem(0)->BatchId, 2);
        QCOMPARE(batch->GetItem(0)->StockItemRef, 1);
        QCOMPARE(batch->GetItem(0)->TTTCode, QStringLiteral("100"));
        QCOMPARE(batch->GetItem(0)->DeliveredQuantity, 10.0);
        QCOMPARE(batch->GetItem(0)->ResumedQuantity, resumed);
        QCOMPARE(batch->GetItem(0)->PrescribedQuantity, prescribed);
        QCOMPARE(batch->GetItem(0)->AvailableQuantity, available);
        QCOMPARE(da.GetQuantityListOfStocksDeliveredFotOtherInstitute(2, a, true)->Count(), available > 0 ? 1 : 0);
        // Batch 2 holds nothing of b.
        QCOMPARE(da.GetQuantityListOfStocksDeliveredFotOtherInstitute(2, b, false)->Count(), 0);
        // Batch 3 was handed to another Orvan, so it yields no rows here.
        QCOMPARE(da.GetQuantityListOfStocksDeliveredFotOtherInstitute(3, 0, false)->Count(), 0);
    }

    // A hand-over batch with two expiry days is one row of the list and two of the batch view.
    void handOverPerExpiry() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // Two lines of 2 in batch 5, written with the later expiry first.
        for (const TDateTime expiry : {Day(2025, 3, 31), Day(2025, 1, 31)}) {
            TStockItem line = Line(TOperationTypes::IssueToOtherInstitute, a, expiry, 2);
            line.BatchId = 5;
            da.PutStockItem(line);
        }
        const std::unique_ptr<TStockOfOtherInstituteViewItemList> list =
            da.GetStockListOfOtherInstituteItemsFiltered(0, QString(), QString(), true);
        QCOMPARE(list->Count(), 1);
        // The list row shows the earliest expiry of the batch, whatever the writing order, and
        // sums the batch: 2 + 2 = 4.
        QCOMPARE(list->GetItem(0)->ExpirationDate, Day(2025, 1, 31));
        QCOMPARE(list->GetItem(0)->DeliveredQuantity, 4.0);
        // The batch view keeps one row per expiry day.
        QCOMPARE(da.GetQuantityListOfStocksDeliveredFotOtherInstitute(5, a, true)->Count(), 2);
    }

    // Overdue: a hand-over not redeemed in full DaysToPrescriptStockForOtherInstitute (15) days after the
    // hand-over day.
    void checkUnprescriptedStockExists_data() {
        QTest::addColumn<TDateTime>("now");
        QTest::addColumn<double>("redeemed");
        QTest::addColumn<double>("takenBack");
        QTest::addColumn<bool>("onlyOutstanding");
        QTest::addColumn<bool>("expected");
        const TDateTime tradeDay = Day(2024, 4, 1);
        // now is the trade day 2024-04-01 plus a count of days. Exactly 15 days is not yet
        // overdue. Any moment past it, 15.001 days, is overdue.
        QTest::newRow("on the last day") << TDateTime(tradeDay.Days() + 15) << 0.0 << 0.0 << true << false;
        QTest::newRow("a moment later") << TDateTime(tradeDay.Days() + 15.001) << 0.0 << 0.0 << true << true;
        // At day 20, 6 of 10 redeemed leaves 4 outstanding, so the hand-over is overdue.
        QTest::newRow("partly redeemed") << TDateTime(tradeDay.Days() + 20) << 6.0 << 0.0 << true << true;
        QTest::newRow("redeemed in full") << TDateTime(tradeDay.Days() + 20) << 10.0 << 0.0 << true << false;
        // 6 redeemed + 4 taken back settle all 10. Asking only for outstanding quantity finds
        // nothing.
        QTest::newRow("rest taken back, outstanding only")
            << TDateTime(tradeDay.Days() + 20) << 6.0 << 4.0 << true << false;
        // Asking without that restriction, the same settled hand-over is still reported.
        QTest::newRow("rest taken back, every hand-over")
            << TDateTime(tradeDay.Days() + 20) << 6.0 << 4.0 << false << true;
    }
    void checkUnprescriptedStockExists() {
        QFETCH(TDateTime, now);
        QFETCH(double, redeemed);
        QFETCH(double, takenBack);
        QFETCH(bool, onlyOutstanding);
        QFETCH(bool, expected);
        TAppContext::SetClock(std::make_shared<TFixedClock>(now));
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // An empty store reports nothing.
        QVERIFY(!da.CheckUnprescriptedStockExists(onlyOutstanding));
        // The note is inserted by plain SQL into an empty table, so the lines below refer to it as
        // note 1. Its TradeDate is the day the 15 days count from.
        QSqlQuery note = da.Prepare(QStringLiteral("insert into DeliveryNote (DeliveryNoteNumber, DeliveryName, "
                                                   "TradeDate, IsDeleted) values ('I-0001', 'Kórház', :Trade, 0)"));
        note.bindValue(QStringLiteral(":Trade"), TDataAccess::DateTimeValue(Day(2024, 4, 1)));
        TDataAccess::Execute(note);
        for (const auto& [operation, quantity] :
             {QPair<int, double>(TOperationTypes::IssueToOtherInstitute, 10.0),
              QPair<int, double>(TOperationTypes::OtherInstitutePrescription, redeemed),
              QPair<int, double>(TOperationTypes::ResumeFromOtherInstitute, takenBack)}) {
            // Zero quantities are skipped so that a row never writes a line of 0.
            if (quantity == 0)
                continue;
            TStockItem line = Line(operation, a, Day(2025, 1, 31), quantity);
            line.BatchId = 1;
            line.DeliveryNoteRef = 1;
            da.PutStockItem(line);
        }
        QCOMPARE(da.CheckUnprescriptedStockExists(onlyOutstanding), expected);
    }

    // The hand-over list's filters match anywhere in the receiver's name and the note's number, taken literally.
    void handOverFilters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("batches");
        QTest::newRow("none") << QString() << QString() << QList<int>{1, 2};
        QTest::newRow("name part") << "Kórház" << QString() << QList<int>{1};
        // The numbers are I-0001/24 and I-0002/24, so "0002" matches only the second.
        QTest::newRow("number part") << QString() << "0002" << QList<int>{2};
        // The two filters must both match. "Rendelő" is only in the second name and "0001" only in
        // the first number.
        QTest::newRow("both") << "Rendelő"
                              << "0001" << QList<int>{};
        // A single quote in the filter must match the quote in "O'Neill" literally.
        QTest::newRow("quote") << "O'" << QString() << QList<int>{2};
        QTest::newRow("percent is literal") << "100%" << QString() << QList<int>{2};
        // "I_" matches nothing because both numbers have "I-". Read as a single-character
        // wildcard, it would match both.
        QTest::newRow("underscore is literal") << QString() << "I_" << QList<int>{};
    }
    void handOverFilters() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QList<int>, batches);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        // The second name holds both the quote and the percent sign that the data rows look for.
        const QStringList names{QStringLiteral("Szent Kórház"), QStringLiteral("O'Neill Rendelő 100%")};
        for (int i = 0; i < 2; ++i) {
            QSqlQuery note = da.Prepare(QStringLiteral("insert into DeliveryNote (DeliveryNoteNumber, DeliveryName, "
                                                       "IsDeleted) values (:Number, :Name, 0)"));
            note.bindValue(QStringLiteral(":Number"), QStringLiteral("I-000%1/24").arg(i + 1));
            note.bindValue(QStringLiteral(":Name"), names.at(i));
            TDataAccess::Execute(note);
            TStockItem line = Line(TOperationTypes::IssueToOtherInstitute, a, Day(2025, 1, 31), 1);
            // Batch and note numbers both equal i + 1, so a row's BatchId - 1 indexes its
            // receiver's name.
            line.BatchId = i + 1;
            line.DeliveryNoteRef = i + 1;
            da.PutStockItem(line);
        }
        const std::unique_ptr<TStockOfOtherInstituteViewItemList> list =
            da.GetStockListOfOtherInstituteItemsFiltered(0, name, number, true);
        QList<int> found;
        for (int i = 0; i < list->Count(); ++i)
            found << list->GetItem(i)->BatchId;
        std::sort(found.begin(), found.end());
        QCOMPARE(found, batches);
        for (int i = 0; i < list->Count(); ++i)
            QCOMPARE(list->GetItem(i)->DeliveryName, names.at(list->GetItem(i)->BatchId - 1));
    }

    void medicineReportList() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const int32_t a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        const int32_t b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        const int32_t c = AddMedicine(da, QStringLiteral("300"), QStringLiteral("Gamma"));
        // a holds 3 + 4 = 7, with stock days 2024-02-01 and 2024-03-01. b is 2 in and 2 out = 0. c
        // holds 1 on the default stock day, plus 9 dated 2024-05-20, after today.
        PutAll(da, {Line(TOperationTypes::OpeningStock, a, Day(2024, 1, 31), 3, Day(2024, 2, 1)),
                    Line(TOperationTypes::OpeningStock, a, Day(2026, 1, 31), 4, Day(2024, 3, 1)),
                    Line(TOperationTypes::OpeningStock, b, Day(2026, 1, 31), 2),
                    Line(TOperationTypes::Withdrawal, b, Day(2026, 1, 31), 2),
                    Line(TOperationTypes::OpeningStock, c, Day(2024, 5, 7), 1),
                    Line(TOperationTypes::OpeningStock, c, Day(2024, 5, 7), 9, Day(2024, 5, 20))});
        const auto rows = [](const TMedicineReportList& list) {
            QStringList result;
            for (int i = 0; i < list.Count(); ++i)
                result << QStringLiteral("%1=%2@%3")
                              .arg(list.GetItem(i)->Name)
                              .arg(list.GetItem(i)->Quantity)
                              .arg(list.GetItem(i)->StockDate.ToDate().toString(Qt::ISODate));
            return result;
        };
        // Each row shows the newest stock day of the lines it counts. c's 9 is dated ahead of
        // today and is left out, so Gamma shows 1.
        QCOMPARE(rows(*da.GetMedicineReportList(0, false, false, TDateTime())),
                 (QStringList{"Alfa=7@2024-03-01", "Béta=0@2024-05-01", "Gamma=1@2024-05-01"}));
        // The second argument drops medicines whose total is not above 0, which removes Béta.
        QCOMPARE(rows(*da.GetMedicineReportList(0, true, false, TDateTime())),
                 (QStringList{"Alfa=7@2024-03-01", "Gamma=1@2024-05-01"}));
        // Expired: the earliest expiry of the medicine is not after today.
        QCOMPARE(rows(*da.GetMedicineReportList(0, false, true, TDateTime())), QStringList{"Alfa=7@2024-03-01"});
        // A stock day of 2024-06-01 also counts c's line of 2024-05-20: 1 + 9 = 10, with that
        // newer stock day.
        QCOMPARE(rows(*da.GetMedicineReportList(c, false, false, Day(2024, 6, 1))), QStringList{"Gamma=10@2024-05-20"});
        const std::unique_ptr<TMedicineReportList> one = da.GetMedicineReportList(a, false, false, TDateTime());
        // A single-medicine report returns the medicine's own id and code.
        QCOMPARE(one->GetItem(0)->Id, a);
        QCOMPARE(one->GetItem(0)->TTT, QStringLiteral("100"));
        QCOMPARE(one->GetItem(0)->KSZ, QStringLiteral("30 x"));
    }

    void bnoLists() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // Three codes are valid to 2999. C0300 stopped being valid in 2010. X'1 contains a single
        // quote.
        AddBno(da, QStringLiteral("A0100"), QStringLiteral("Hastífusz"), QStringLiteral("29991231"));
        AddBno(da, QStringLiteral("B0200"), QStringLiteral("Övsömör"), QStringLiteral("29991231"));
        AddBno(da, QStringLiteral("C0300"), QStringLiteral("Régi kód"), QStringLiteral("20101231"));
        AddBno(da, QStringLiteral("X'1"), QStringLiteral("Idézőjeles"), QStringLiteral("29991231"));

        // The current list drops the code whose validity has ended.
        QCOMPARE(Codes(*da.GetActualBNOList(QString(), QString())), (QStringList{"A0100", "B0200", "X'1"}));
        // The code filter ignores case: "b02" finds B0200.
        QCOMPARE(Codes(*da.GetActualBNOList(QStringLiteral("b02"), QString())), QStringList{"B0200"});
        // The name filter ignores case beyond ASCII too: "övs" finds "Övsömör".
        QCOMPARE(Codes(*da.GetActualBNOList(QString(), QStringLiteral("övs"))), QStringList{"B0200"});
        // "régi" would match C0300's name, but that code is no longer valid, so the current list
        // stays empty.
        QCOMPARE(Codes(*da.GetActualBNOList(QString(), QStringLiteral("régi"))), QStringList{});

        // A list of codes finds them whatever their validity; blanks around them do not matter.
        QCOMPARE(Codes(*da.GetBNOList(QStringLiteral("  A0100 , C0300,B0200 "))),
                 (QStringList{"A0100", "B0200", "C0300"}));
        // An empty code list yields no codes rather than every code.
        QCOMPARE(Codes(*da.GetBNOList(QString())), QStringList{});
        QCOMPARE(Codes(*da.GetBNOList(QStringLiteral("X'1"))), QStringList{"X'1"});
        // The whole text, quotes and "or" included, is matched as a single code and finds nothing.
        QCOMPARE(Codes(*da.GetBNOList(QStringLiteral("A0100') or ('1'='1"))), QStringList{});
        const std::unique_ptr<TBNOList> one = da.GetBNOList(QStringLiteral("B0200"));
        QCOMPARE(one->GetItem(0)->Name, QStringLiteral("Övsömör"));
    }
};

// Q_OBJECT is declared in this .cpp file, so the moc output must be included here. The GUI-less
// main runs the slots without a GUI application.
QTEST_GUILESS_MAIN(tst_StockQueries)
#include "tst_stockqueries.moc"
