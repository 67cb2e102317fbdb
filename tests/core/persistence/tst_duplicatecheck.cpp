/*
 * Tests `TCheckerDataAccess::CheckDuplicateMedicines`, which merges `TTT` records that share a
 * `QAV_TTT` code into the one with the highest ID. Each test fills a fresh `TTestDatabase` through
 * small SQL helpers, runs a checker, then reads the tables back. Results are also checked through
 * `DeleteList`, `Merges`, the `OnProgress` callback and the captured trace order. The static
 * `ProgressPosition` rounding is tested on its own.
 */
#include "TLogCapture.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/persistence/TCheckerDataAccess.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"

#include <QSqlQuery>
#include <QtTest>

// The repair of duplicated medicine records over a real database.
class tst_DuplicateCheck : public QObject {
    Q_OBJECT

    static void Exec(TDataAccess& da, const QString& statement) {
        // Any failure is left to `TDataAccess::Execute`; the helper adds no handling.
        QSqlQuery query = da.Prepare(statement);
        TDataAccess::Execute(query);
    }
    static void PutTtt(TDataAccess& da, int id, const QString& code) {
        // `arg(id)` fills both `%1` markers, then `arg(code)` fills `%2`; for example, 4 and `111`
        // give a product name of `Termék 4`.
        Exec(da,
             QStringLiteral("insert into TTT (ID, QAV_TTT, QAV_NEV) values (%1, '%2', 'Termék %1')").arg(id).arg(code));
    }
    static void PutStock(TDataAccess& da, int id, int tttRef) {
        // The operation and quantity are fixed at 1; only `TTTRef` matters to these tests.
        Exec(da, QStringLiteral("insert into StockItem (Id, TTTRef, OperationRef, Quantity) values (%1, %2, 1, 1)")
                     .arg(id)
                     .arg(tttRef));
    }
    static QList<int> Column(TDataAccess& da, const QString& statement) {
        QList<int> values;
        QSqlQuery query = da.Prepare(statement);
        TDataAccess::Execute(query);
        // Collects the first column of each row as an int, in query order.
        while (query.next())
            values << query.value(0).toInt();
        return values;
    }

private slots:
    void cleanup() { TAppContext::Reset(); }

    void keepsTheHighestIdAndRepointsTheStock() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // Code `111` has IDs 4, 9 and 7, and `222` has only ID 5, so only `111` needs repair,
        // keeping 9.
        PutTtt(da, 4, QStringLiteral("111"));
        PutTtt(da, 9, QStringLiteral("111"));
        PutTtt(da, 7, QStringLiteral("111"));
        PutTtt(da, 5, QStringLiteral("222"));
        PutStock(da, 1, 4);
        PutStock(da, 2, 7);
        PutStock(da, 3, 9);
        PutStock(da, 4, 5);
        PutStock(da, 5, 4);

        TCheckerDataAccess checker(da);
        // Created before the check so the checker's trace messages are captured.
        TLogCapture log;
        checker.CheckDuplicateMedicines();

        // The removed IDs are expected in descending order: 7, then 4.
        QCOMPARE(checker.DeleteList(), (QList<int32_t>{7, 4}));
        QCOMPARE(Column(da, QStringLiteral("select ID from TTT order by ID")), (QList<int>{5, 9}));
        // Stock items 1, 2, 3 and 5 pointed at 4, 7 or 9 and now all point at 9; item 4 still
        // points at 5.
        QCOMPARE(Column(da, QStringLiteral("select TTTRef from StockItem order by Id")), (QList<int>{9, 9, 9, 5, 9}));
        QCOMPARE(checker.Merges().size(), 1);
        QCOMPARE(checker.Merges().first().Code, QStringLiteral("111"));
        QCOMPARE(checker.Merges().first().KeptId, 9);
        QCOMPARE(checker.Merges().first().RemovedIds, (QList<int32_t>{7, 4}));
        // Records 7 and 4 are re-pointed, then deleted, in this order.
        const QStringList trace = log.Messages(QStringLiteral("TRACE")).filter(QStringLiteral("ENTER"));
        QCOMPARE(trace, (QStringList{QStringLiteral("ENTER: TCheckerDataAccess.CheckDuplicateMedicines"),
                                     QStringLiteral("ENTER: TCheckerDataAccess.ProcessDuplicates('111')"),
                                     QStringLiteral("ENTER: TCheckerDataAccess.RepointStockItems(7, 9)"),
                                     QStringLiteral("ENTER: TCheckerDataAccess.RepointStockItems(4, 9)"),
                                     QStringLiteral("ENTER: TCheckerDataAccess.DeleteMedicineRecord(7)"),
                                     QStringLiteral("ENTER: TCheckerDataAccess.DeleteMedicineRecord(4)")}));
    }

    void progressOfTwoCodesWithTwoSurplusRecordsEach() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        for (int id = 1; id <= 3; ++id)
            PutTtt(da, id, QStringLiteral("111"));
        for (int id = 4; id <= 6; ++id)
            PutTtt(da, id, QStringLiteral("222"));
        TCheckerDataAccess checker(da);
        QList<int> positions;
        // The callback also checks that the checker passes itself as the sender.
        checker.OnProgress = [&positions, &checker](const TCheckerDataAccess& sender, int position) {
            QCOMPARE(&sender, &checker);
            positions << position;
        };
        checker.CheckDuplicateMedicines();
        // Eighths of 100 rounded half to even: 62.5 gives 62 and 87.5 gives 88.
        QCOMPARE(positions, (QList<int>{25, 50, 62, 75, 88, 100}));
        // The highest ID of each code, 3 and 6, survives.
        QCOMPARE(Column(da, QStringLiteral("select ID from TTT order by ID")), (QList<int>{3, 6}));
    }

    void nothingToRepair() {
        TTestDatabase db;
        PutTtt(db.DataAccess(), 1, QStringLiteral("111"));
        PutTtt(db.DataAccess(), 2, QStringLiteral("222"));
        TCheckerDataAccess checker(db.DataAccess());
        QList<int> positions;
        checker.OnProgress = [&positions](const TCheckerDataAccess&, int position) { positions << position; };
        checker.CheckDuplicateMedicines();
        // With no duplicates, progress is never reported.
        QVERIFY(positions.isEmpty());
        QVERIFY(checker.DeleteList().isEmpty());
        QCOMPARE(Column(db.DataAccess(), QStringLiteral("select ID from TTT order by ID")), (QList<int>{1, 2}));
    }

    void aBrokenRunIsFinishedByTheNext() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        PutTtt(da, 1, QStringLiteral("111"));
        PutTtt(da, 2, QStringLiteral("111"));
        PutStock(da, 1, 1);
        // Makes deletes from `TTT` fail under the name `NoDelete`, so the first run breaks after
        // re-pointing.
        TTestDatabase::RefuseWrites(da, QStringLiteral("NoDelete"), QStringLiteral("delete"), QStringLiteral("TTT"),
                                    QString(), QStringLiteral("zárolva"));
        TCheckerDataAccess first(da);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, first.CheckDuplicateMedicines());
        // The stock was re-pointed before the failing deletion, and stays so.
        QCOMPARE(Column(da, QStringLiteral("select TTTRef from StockItem")), (QList<int>{2}));
        TTestDatabase::StopRefusing(da, QStringLiteral("NoDelete"), QStringLiteral("TTT"));
        // A new checker starts with empty lists and must finish the repair the first left half
        // done.
        TCheckerDataAccess second(da);
        second.CheckDuplicateMedicines();
        QCOMPARE(Column(da, QStringLiteral("select ID from TTT")), (QList<int>{2}));
    }

    void progressPosition_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        // Every row expects 50·step/count rounded half to even; for example, 1 of 4 is 12.5, which
        // gives 12.
        QTest::newRow("1 of 4: 12.5 to even") << 1 << 4 << 12;
        QTest::newRow("3 of 4: 37.5 to even") << 3 << 4 << 38;
        QTest::newRow("1 of 3: 16.67") << 1 << 3 << 17;
        QTest::newRow("1 of 8: 6.25") << 1 << 8 << 6;
        QTest::newRow("1 of 1") << 1 << 1 << 50;
        QTest::newRow("1 of 100: 0.5 to even") << 1 << 100 << 0;
        QTest::newRow("3 of 100: 1.5 to even") << 3 << 100 << 2;
        // Zero steps of zero must give 0, not fail on the division.
        QTest::newRow("none") << 0 << 0 << 0;
    }
    void progressPosition() {
        QFETCH(int, step);
        QFETCH(int, count);
        QFETCH(int, position);
        QCOMPARE(TCheckerDataAccess::ProgressPosition(step, count), position);
    }
};

QTEST_GUILESS_MAIN(tst_DuplicateCheck)
#include "tst_duplicatecheck.moc"
