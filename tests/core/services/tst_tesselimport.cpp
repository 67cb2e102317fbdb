/*
 * Exercises the import of a medicine source database into the TTT catalogue table of a fresh
 * TTestDatabase. It checks the rows the import writes, its inserted, updated and unchanged counts,
 * progress callbacks, cancelling, database and file errors, skipped rows and the catalogue writer
 * lock. Each test builds its own database and TTesselImportService from a fixture under the
 * KALVO_TEST_DATA directory, runs Execute, then reads TTT back through the Rows and Snapshot
 * helpers. init pins the application clock before every test and cleanup resets the application
 * context, so the import sees the same current day in every run. Several tests import two fixtures
 * in turn so that the second release is applied over the first.
 */
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TCheckerDataAccess.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TTesselSource.h"
#include "core/services/TAppContext.h"
#include "core/services/TTesselImportService.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>
#include <clocale>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The medicine database import: the update rules over real Access files, cancelling, bad files.
class tst_TesselImport : public QObject {
    Q_OBJECT

    static QString Fixture(const QString& name) {
        // Fixtures are taken from the tessel subfolder of KALVO_TEST_DATA; an empty name yields
        // that folder itself, which badFiles uses as its unreadable case.
        return QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath(QStringLiteral("tessel/") + name);
    }

    // Every TTT row in ID order, as the catalogue maps them.
    static std::vector<std::unique_ptr<TMedicine>> Rows(TDataAccess& dataAccess) {
        std::vector<std::unique_ptr<TMedicine>> rows;
        // Rows go through the data access layer's own mapper, so tests see the same TMedicine
        // fields the catalogue code does, and ordering by ID keeps indexes like rows[2] stable
        // between runs.
        QSqlQuery query = dataAccess.Prepare(QStringLiteral("select * from TTT order by ID"));
        TDataAccess::Execute(query);
        while (query.next())
            rows.push_back(dataAccess.MapMedicineFromResultset(query));
        return rows;
    }
    // One line per row with every column the import writes, for whole-table comparisons.
    static QStringList Snapshot(TDataAccess& dataAccess) {
        QStringList lines;
        QSqlQuery query = dataAccess.Prepare(QStringLiteral("select * from TTT order by ID"));
        TDataAccess::Execute(query);
        while (query.next()) {
            QStringList values;
            // The first 14 columns are read by position, not by name, so this depends on the TTT
            // column order; every value is turned into text so a whole row compares as one string.
            for (int i = 0; i < 14; ++i)
                values << query.value(i).toString();
            // Joining with '|' makes a changed value anywhere show up as one differing line in the
            // QCOMPARE output.
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    }
    static void Exec(TDataAccess& dataAccess, const QString& statement) {
        QSqlQuery query = dataAccess.Prepare(statement);
        TDataAccess::Execute(query);
    }
    static bool Import(TDataAccess& dataAccess, const QString& fixture, TTesselImportService** keep = nullptr) {
        // Runs one import with the default batch size and no progress handler, and returns
        // Execute's result; exceptions from Execute pass through to the caller, which the lock
        // test relies on.
        TTesselImportService service(dataAccess, Fixture(fixture));
        const bool result = service.Execute();
        Q_UNUSED(keep);
        return result;
    }

private slots:
    // The fixed clock makes anything the import derives from the current day identical in every
    // run; cleanup resets the context so the next test starts from the default one.
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(TDateTime::FromYmd(2025, 3, 14))); }
    void cleanup() { TAppContext::Reset(); }

    void sourceRowsInStableOrder() {
        // Reads the source fixture directly, with no catalogue database involved.
        const TTesselSource source(Fixture(QStringLiteral("tessel_small.mdb")));
        // Products in file order, each with its frames in file order; 105 has no frame, frame 6 no product.
        QList<int> ids;
        QStringList starts;
        for (int i = 0; i < source.RowCount(); ++i) {
            ids << source.Row(i).Id;
            starts << source.Row(i).ValidFrom.ToDate().toString(Qt::ISODate);
        }
        QCOMPARE(ids, (QList<int>{101, 101, 102, 103, 104, 106}));
        // The third row, product 102, has no frame start, and its null date reads back as day zero
        // of the date scale.
        QCOMPARE(starts,
                 (QStringList{"2020-01-01", "2015-03-01", "1899-12-30", "2021-02-01", "2022-02-01", "2024-05-15"}));
        const TTesselSourceRow first = source.Row(0);
        QCOMPARE(first.Name, QStringLiteral("Árvíztűrő tükörfúrógép tabletta"));
        QCOMPARE(first.KSZ, QStringLiteral("30 x 10 mg"));
        // 1234.5 and 1100.25 are exact in binary floating point, so the source prices must come
        // back without any rounding.
        QCOMPARE(first.FAB, 1234.5);
        QCOMPARE(first.TAB, 1100.25);
        QCOMPARE(first.KKIndication, QStringLiteral("Felnőttkori magas vérnyomás"));
        QCOMPARE(first.KKBNOCodes, QStringLiteral("I10,I11"));
    }

    void mapsNullDatesToDayZero() {
        const TTesselSource source(Fixture(QStringLiteral("tessel_small.mdb")));
        // Row 2 is product 102 in the source order asserted above, whose dates and prices are
        // empty in the source.
        const std::unique_ptr<TMedicine> medicine = TTesselImportService::MapMedicineFromResultset(source.Row(2));
        // A freshly mapped medicine has no catalogue ID yet, so Id is 0, and the source product ID
        // goes to SourceId.
        QCOMPARE(medicine->Id, 0);
        QCOMPARE(medicine->SourceId, 102);
        // Null dates become the day-zero text in the catalogue's YYYYMMDD form rather than an
        // empty string, and null prices become 0.
        QCOMPARE(medicine->ValidFrom, QStringLiteral("18991230"));
        QCOMPARE(medicine->ValidTo, QStringLiteral("18991230"));
        QCOMPARE(medicine->FAB, 0.0);
        QCOMPARE(medicine->TAB, 0.0);
        QCOMPARE(medicine->Name, QStringLiteral("Ősz szirup"));
    }

    void importIntoEmptyCatalogue() {
        TTestDatabase db;
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
        QVERIFY(service.Execute());
        // The three counts add up to the fixture's six source rows: 4 + 0 + 2.
        QCOMPARE(service.InsertedCount(), 4);
        // 103 and 104 share a code and 104 comes last: 103 is never written.
        QCOMPARE(service.UpdatedCount(), 0);
        QCOMPARE(service.UnchangedCount(), 2); // 103, and the second frame of 101

        const auto rows = Rows(db.DataAccess());
        QCOMPARE(rows.size(), size_t(4));
        const TMedicine& first = *rows[0];
        QCOMPARE(first.TTT, QStringLiteral("100000011"));
        QCOMPARE(first.SourceId, 101);
        QCOMPARE(first.ValidFrom, QStringLiteral("20200101")); // the first frame read wins
        QCOMPARE(first.ValidTo, QStringLiteral("20301231"));
        QCOMPARE(first.Name, QStringLiteral("Árvíztűrő tükörfúrógép tabletta"));
        QCOMPARE(first.TK, QStringLiteral("OGYI-T-1001/01"));
        QCOMPARE(first.AFA, QStringLiteral("5"));
        QCOMPARE(first.KSZ, QStringLiteral("30 x 10 mg"));
        QCOMPARE(first.FAB, 1234.5);
        QCOMPARE(first.TAB, 1100.25);
        QCOMPARE(first.KKIndication, QStringLiteral("Felnőttkori magas vérnyomás"));
        QCOMPARE(first.KKBNOCodes, QStringLiteral("I10,I11"));

        QCOMPARE(rows[1]->TTT, QStringLiteral("200000022"));
        // Product 102's null end date and price arrive as day zero and 0.0, the same way
        // mapsNullDatesToDayZero shows for the mapper.
        QCOMPARE(rows[1]->ValidTo, QStringLiteral("18991230"));
        QCOMPARE(rows[1]->FAB, 0.0);

        // Two products with one code: the later one in the source's order wins, in the one row of the code.
        QCOMPARE(rows[2]->TTT, QStringLiteral("300000033"));
        QCOMPARE(rows[2]->SourceId, 104);
        QCOMPARE(rows[2]->Name, QStringLiteral("Gamma 20 mg filmtabletta"));
        QCOMPARE(rows[2]->TK, QStringLiteral("OGYI-T-3003/02"));
        QCOMPARE(rows[2]->ValidFrom, QStringLiteral("20220201"));
        QCOMPARE(rows[2]->ValidTo, QStringLiteral("20310630"));
        QCOMPARE(rows[2]->KKBNOCodes, QStringLiteral("J01,J02"));

        QCOMPARE(rows[3]->TTT, QStringLiteral("600000066"));
        QCOMPARE(rows[3]->Name, QStringLiteral("Üröm és édeskömény csepp"));
        // QCOMPARE on doubles uses a fuzzy comparison, so the stored 0.1 matches the literal.
        QCOMPARE(rows[3]->FAB, 0.1);
        // Without an indication in the source, the column holds no text.
        QCOMPARE(rows[3]->KKIndication, QString());

        QSqlQuery formula = db.DataAccess().Prepare(QStringLiteral("select distinct QAV_KSZFORMULA from TTT"));
        TDataAccess::Execute(formula);
        QVERIFY(formula.next());
        // The import writes the same formula flag, -1, into every row, so the distinct query
        // returns exactly one value.
        QCOMPARE(formula.value(0).toInt(), -1);
        QVERIFY(!formula.next());
    }

    void reimportKeepsTheCatalogue() {
        if (TTestDatabase::IsServerRun())
            QSKIP("counts the writes with SQLite triggers");
        TTestDatabase db;
        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_small.mdb")));
        const QStringList before = Snapshot(db.DataAccess());
        // The Writes table and the two triggers record one row per insert or update on TTT, so a
        // re-import that rewrote identical values would be caught even though Snapshot would show
        // no change.
        Exec(db.DataAccess(), QStringLiteral("create table Writes (Id integer)"));
        Exec(db.DataAccess(), QStringLiteral("create trigger CountUpdates after update on TTT "
                                             "begin insert into Writes values (new.ID); end"));
        Exec(db.DataAccess(), QStringLiteral("create trigger CountInserts after insert on TTT "
                                             "begin insert into Writes values (new.ID); end"));
        // One row per batch, three rows per batch (two batches of the six source rows), and the
        // default size must all leave the catalogue untouched.
        for (int batchSize : {1, 3, TTesselImportService::DefaultBatchSize}) {
            TTesselImportService again(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
            again.SetBatchSize(batchSize);
            QVERIFY(again.Execute());
            QCOMPARE(Snapshot(db.DataAccess()), before);
            // Nothing is written, not even the code of the two products 103 and 104, which overwrite each other.
            QCOMPARE(again.InsertedCount(), 0);
            QCOMPARE(again.UpdatedCount(), 0);
            // All six source rows count as unchanged, including 101's second frame and 103, which
            // were already unchanged on the first import.
            QCOMPARE(again.UnchangedCount(), 6);
            QSqlQuery writes = db.DataAccess().Prepare(QStringLiteral("select count(*) from Writes"));
            TDataAccess::Execute(writes);
            QVERIFY(writes.next());
            // The triggers stay in place across passes, so the count must still be zero after each
            // batch size, not only after the first.
            QCOMPARE(writes.value(0).toInt(), 0);
        }
    }

    void nextReleaseOfTheDatabase() {
        TTestDatabase db;
        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_small.mdb")));
        // A stock item references catalogue row 2, so the second import must change that row in
        // place rather than remove and reinsert it.
        Exec(db.DataAccess(),
             QStringLiteral("insert into StockItem (TTTRef, Quantity, OperationRef) values (2, 5, 1)"));

        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_changed.mdb")));
        const auto rows = Rows(db.DataAccess());
        // Four rows from the first import plus one new code: no row is removed.
        QCOMPARE(rows.size(), size_t(5));
        // Same product, new frame dates: nothing written, the old dates stay.
        QCOMPARE(rows[0]->ValidFrom, QStringLiteral("20200101"));
        QCOMPARE(rows[0]->ValidTo, QStringLiteral("20301231"));
        // Another source product behind the code: new values in the existing row, whose ID stays.
        QCOMPARE(rows[1]->Id, 2);
        QCOMPARE(rows[1]->SourceId, 202);
        QCOMPARE(rows[1]->Name, QStringLiteral("Ősz szirup forte"));
        QCOMPARE(rows[1]->ValidFrom, QStringLiteral("20230101"));
        QCOMPARE(rows[1]->ValidTo, QStringLiteral("20331231"));
        QCOMPARE(rows[1]->FAB, 5.5);
        QCOMPARE(rows[1]->AFA, QStringLiteral("27"));
        QCOMPARE(rows[1]->KKBNOCodes, QStringLiteral("R05,R06"));
        // The new code gets the highest ID and so sorts last.
        QCOMPARE(rows[4]->TTT, QStringLiteral("700000077"));
        QCOMPARE(rows[4]->Name, QStringLiteral("Új készítmény"));

        QSqlQuery stock = db.DataAccess().Prepare(QStringLiteral("select TTTRef from StockItem"));
        TDataAccess::Execute(stock);
        QVERIFY(stock.next());
        // The stock reference still points at row 2, which now holds product 202.
        QCOMPARE(stock.value(0).toInt(), 2);
    }

    void onlyTheActiveRowOfACodeIsWritten() {
        TTestDatabase db;
        // An older period and the active one (latest QAV_VEGE) of the code, both from other source products,
        // and a code the source no longer has.
        Exec(db.DataAccess(), QStringLiteral("insert into TTT (ID, SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV) "
                                             "values (10, 11, '100000011', '19900101', '19991231', 'Régi')"));
        Exec(db.DataAccess(), QStringLiteral("insert into TTT (ID, SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV) "
                                             "values (5, 12, '100000011', '20000101', '20191231', 'Aktív')"));
        Exec(db.DataAccess(), QStringLiteral("insert into TTT (ID, SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV) "
                                             "values (20, 13, '999999999', '20000101', '20991231', 'Kivezetett')"));
        // The active row is chosen by its end date, not its ID: row 5 is written although row 10
        // has the higher ID.
        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_small.mdb")));

        const std::unique_ptr<TMedicine> older = db.DataAccess().GetMedicine(10);
        QCOMPARE(older->Name, QStringLiteral("Régi"));
        QCOMPARE(older->SourceId, 11);
        const std::unique_ptr<TMedicine> active = db.DataAccess().GetMedicine(5);
        QCOMPARE(active->SourceId, 101);
        QCOMPARE(active->Name, QStringLiteral("Árvíztűrő tükörfúrógép tabletta"));
        QCOMPARE(active->ValidTo, QStringLiteral("20301231"));
        // Code 999999999 is absent from the source, yet its row is kept unchanged, because the
        // import does not delete rows.
        QCOMPARE(db.DataAccess().GetMedicine(20)->Name, QStringLiteral("Kivezetett"));
        QSqlQuery count =
            db.DataAccess().Prepare(QStringLiteral("select count(*) from TTT where QAV_TTT = '100000011'"));
        TDataAccess::Execute(count);
        QVERIFY(count.next());
        // The code still has exactly two rows, so updating the active row added no third one.
        QCOMPARE(count.value(0).toInt(), 2);
    }

    // Sizes 1 to 5 split the six source rows of the first fixture into whole or uneven batches,
    // and 7 is larger than that fixture.
    void batchSizeDoesNotChangeTheResult_data() {
        QTest::addColumn<int>("batchSize");
        for (int size : {1, 2, 3, 4, 5, 7})
            QTest::addRow("%d rows per batch", size) << size;
    }
    void batchSizeDoesNotChangeTheResult() {
        QFETCH(int, batchSize);
        // The reference catalogue is built with the default batch size; the second database
        // repeats the same two imports with the size under test.
        TTestDatabase reference;
        QVERIFY(Import(reference.DataAccess(), QStringLiteral("tessel_small.mdb")));
        QVERIFY(Import(reference.DataAccess(), QStringLiteral("tessel_changed.mdb")));

        TTestDatabase db;
        for (const char* fixture : {"tessel_small.mdb", "tessel_changed.mdb"}) {
            TTesselImportService service(db.DataAccess(), Fixture(QLatin1String(fixture)));
            service.SetBatchSize(batchSize);
            QVERIFY(service.Execute());
        }
        // Whole-table equality covers IDs too, so batching must not change the order in which
        // codes receive their IDs.
        QCOMPARE(Snapshot(db.DataAccess()), Snapshot(reference.DataAccess()));
    }

    void progressReportsEveryRow() {
        TTestDatabase db;
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
        QList<QPair<int, int>> calls;
        service.OnProgress = [&calls](int count, bool& cancel, int current) {
            // The service hands in the cancel flag cleared on every call.
            QVERIFY(!cancel);
            calls.append({count, current});
        };
        QVERIFY(service.Execute());
        // Seven calls for six rows: one at 0 before the first row and one after each row, with the
        // total fixed at 6 throughout.
        QCOMPARE(calls, (QList<QPair<int, int>>{{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}}));
    }

    void cancel_data() {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("batchSize");
        QTest::addColumn<QStringList>("codes");
        // Cancelling keeps every row handled before it: at 0 nothing has been handled and the
        // catalogue stays empty.
        QTest::newRow("before the first row") << 0 << 500 << QStringList();
        // At 1 with batches of 500, the first row is in the open batch, and its code is still
        // stored.
        QTest::newRow("inside the first batch") << 1 << 500 << QStringList{"100000011"};
        // At 4 with batches of two, rows 0 to 3 fill two whole batches and leave three codes.
        QTest::newRow("at a batch end") << 4 << 2 << QStringList{"100000011", "200000022", "300000033"};
        // At 3 with batches of two, row 2 is the only row of the open second batch, and its code
        // is kept.
        QTest::newRow("inside a later batch") << 3 << 2 << QStringList{"100000011", "200000022"};
    }
    void cancel() {
        QFETCH(int, cancelAt);
        QFETCH(int, batchSize);
        QFETCH(QStringList, codes);
        TTestDatabase db;
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
        service.SetBatchSize(batchSize);
        int last = -1;
        service.OnProgress = [&](int, bool& cancel, int current) {
            last = current;
            if (current == cancelAt)
                cancel = true;
        };
        // Execute reports a cancel by returning false rather than by throwing.
        QVERIFY(!service.Execute());
        QCOMPARE(last, cancelAt); // the transfer stops before the next row
        QStringList stored;
        for (const auto& row : Rows(db.DataAccess()))
            stored << row->TTT;
        QCOMPARE(stored, codes);
        // No transaction is left open after a cancel, whatever the batch position.
        QVERIFY(!db.DataAccess().InTransaction());
    }

    void databaseErrorKeepsTheRowsBeforeIt() {
        TTestDatabase db;
        // The trigger rejects only the insert of code 600000066, which comes from the last source
        // row, and fails it with the given message.
        TTestDatabase::RefuseWrites(db.DataAccess(), QStringLiteral("FailOnInsert"), QStringLiteral("insert"),
                                    QStringLiteral("TTT"), QStringLiteral("new.QAV_TTT = '600000066'"),
                                    QStringLiteral("lemez megtelt"));
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
        // With batches of two, source rows 4 and 5 (104 and 106) form the third batch, so the
        // failing insert shares its batch with the write for 104.
        service.SetBatchSize(2);
        try {
            service.Execute();
            QFAIL("no error");
        } catch (const EDatabaseError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("lemez megtelt")), qPrintable(error.Message()));
        }
        // The failing row's batch keeps the row before it (104 over 103), like the earlier batches.
        const auto rows = Rows(db.DataAccess());
        // Three codes remain: those of the two earlier batches, with code 300000033 holding 104
        // from the failing batch.
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[2]->SourceId, 104);
        // The failing batch's transaction is closed as well.
        QVERIFY(!db.DataAccess().InTransaction());
    }

    void fileWithoutFrames() {
        TTestDatabase db;
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_noframes.mdb")));
        QList<QPair<int, int>> calls;
        service.OnProgress = [&calls](int count, bool&, int current) { calls.append({count, current}); };
        QVERIFY(service.Execute());
        // With no frames there are no source rows, so the only progress call reports a total of 0
        // and nothing is written, yet Execute still succeeds.
        QCOMPARE(calls, (QList<QPair<int, int>>{{0, 0}}));
        QVERIFY(Rows(db.DataAccess()).empty());
    }

    void badFiles_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << Fixture("nincs_ilyen.mdb") << "fájl nem található!";
        // An empty name makes Fixture return the tessel folder itself.
        QTest::newRow("a folder") << Fixture(QString()) << "fájl nem olvasható!";
        QTest::newRow("empty") << Fixture("empty.mdb") << "fájl nem Microsoft Access (.mdb) adatbázis!";
        QTest::newRow("text file") << Fixture("not_access.mdb") << "fájl nem Microsoft Access (.mdb) adatbázis!";
        QTest::newRow("no frame table") << Fixture("tessel_missing_table.mdb")
                                        << "adatbázisban nincs KULONKERET tábla!";
        QTest::newRow("no column") << Fixture("tessel_missing_column.mdb")
                                   << "adatbázis KULONKERET táblájában nincs KK_BNOK oszlop!";
        QTest::newRow("text price") << Fixture("tessel_wrong_type.mdb")
                                    << "adatbázis GYOGYSZ táblájának QAV_FAB oszlopa nem szám típusú!";
        QTest::newRow("damaged page") << Fixture("tessel_damaged.mdb")
                                      << "adatbázis KULONKERET táblája nem olvasható végig (300 sorból 232)!";
    }
    void badFiles() {
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        TTestDatabase db;
        // A good first import gives catalogue content that every failing import must leave exactly
        // as it was.
        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_small.mdb")));
        const QStringList before = Snapshot(db.DataAccess());
        TTesselImportService service(db.DataAccess(), fileName);
        bool progressed = false;
        // The handler only records whether it ran at all.
        service.OnProgress = [&progressed](int, bool&, int) { progressed = true; };
        try {
            service.Execute();
            QFAIL("no error");
        } catch (const EFileError& error) {
            QVERIFY2(error.Message().endsWith(message), qPrintable(error.Message()));
            QVERIFY2(error.Message().startsWith(QStringLiteral("A(z) ")), qPrintable(error.Message()));
        }
        // No progress call happens for a bad file, because the file is rejected before any row is
        // transferred.
        QVERIFY(!progressed);
        QCOMPARE(Snapshot(db.DataAccess()), before);
    }

    // Rows that cannot become catalogue records are left out and listed; the others are imported.
    void rowsThatAreNoRecordsAreSkipped() {
        TTestDatabase db;
        // The good and bad rows are mixed in one file; the import must succeed and report each bad
        // row instead of failing.
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_bad_rows.mdb")));
        QVERIFY(service.Execute());
        QStringList codes;
        for (const auto& row : Rows(db.DataAccess()))
            codes << row->TTT + QLatin1Char('|') + row->Name + QLatin1Char('|') + row->ValidTo;
        QCOMPARE(codes, (QStringList{"100000011|Jó készítmény|20301231", "800000088|Másik jó készítmény|20311231"}));
        QStringList skipped;
        for (const TSkippedSourceRow& row : service.SkippedRows())
            skipped << row.Code + QLatin1Char('|') + row.Reason;
        // A skipped row keeps whatever code it had, left empty when the code itself is missing or
        // unusable; the overlong code is listed in full with its 255 characters.
        QCOMPARE(skipped, (QStringList{"500000055|az azonosító (ID) nem egész szám",
                                       "|a keret termékazonosítója (GYOGYSZ_ID) nem egész szám",
                                       "|nincs termékkód (QAV_TTT)", "|nincs termékkód (QAV_TTT)",
                                       QString(255, QLatin1Char('3')) + "|a termékkód 9 karakternél hosszabb",
                                       "600000066|NUL karakter a szövegben",
                                       "700000077|a szerződés kezdete vagy vége nem érvényes nap"}));
        QCOMPARE(service.InsertedCount(), 2);
        // Skipped rows count neither as inserted nor as unchanged.
        QCOMPARE(service.UnchangedCount(), 0);
    }

    // One writer of the catalogue at a time: while another program holds the lock, an import and the repair of
    // duplicates are refused before they write anything.
    void secondWriterOfTheCatalogueIsRefused() {
        TTestDatabase db;
        const QString lockFile =
            QFileInfo(db.DataAccess().DatabasePath()).dir().filePath(QStringLiteral("Kalvo.catalogue.lock"));
        // The lock is an exclusive flock on Kalvo.catalogue.lock beside the database file, taken
        // without blocking so the test fails at once if it cannot get it.
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const QString busy = QStringLiteral("A gyógyszertörzset most egy másik folyamat módosítja "
                                            "(gyógyszertörzs-importálás vagy az ismétlődő rekordok ellenőrzése). "
                                            "Várja meg, amíg befejeződik, majd próbálja újra!");
        try {
            Import(db.DataAccess(), QStringLiteral("tessel_small.mdb"));
            QFAIL("the import ran");
        } catch (const EKalvoError& error) {
            QCOMPARE(error.Message(), busy);
        }
        QVERIFY(Rows(db.DataAccess()).empty());
        // The duplicate check through TCheckerDataAccess is refused under the same lock.
        TCheckerDataAccess checker(db.DataAccess());
        QVERIFY_THROWS_EXCEPTION(EKalvoError, checker.CheckDuplicateMedicines());
        ::close(fd);
        // Once the descriptor is closed the flock is released, and the same import inserts its
        // four codes.
        QVERIFY(Import(db.DataAccess(), QStringLiteral("tessel_small.mdb")));
        QCOMPARE(Rows(db.DataAccess()).size(), size_t(4));
    }

    // A code stored by another writer since the catalogue was read is not inserted a second time.
    void batchReChecksWhatItInserts() {
        TTestDatabase db;
        TTesselImportService service(db.DataAccess(), Fixture(QStringLiteral("tessel_small.mdb")));
        // With one row per batch, each row is committed before the next progress call, so the row
        // inserted from the callback is already there when the next batch checks its codes.
        service.SetBatchSize(1);
        bool stored = false;
        service.OnProgress = [&](int, bool&, int current) {
            // At current 1 the first row has been transferred and product 102, which would insert
            // code 200000022, is still to come; the flag makes the outside insert happen only
            // once.
            if (current == 1 && !stored) {
                stored = true;
                Exec(db.DataAccess(), QStringLiteral("insert into TTT (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, "
                                                     "QAV_NEV) values (102, '200000022', '20200101', '18991230', "
                                                     "'Máshonnan')"));
            }
        };
        QVERIFY(service.Execute());
        QSqlQuery count = db.DataAccess().Prepare(
            QStringLiteral("select count(*), max(QAV_NEV) from TTT where QAV_TTT = '200000022'"));
        TDataAccess::Execute(count);
        QVERIFY(count.next());
        // Exactly one row has the code, and it carries the name from the outside insert, so the
        // import neither duplicated it nor replaced its name.
        QCOMPARE(count.value(0).toInt(), 1);
        QCOMPARE(count.value(1).toString(), QStringLiteral("Máshonnan"));
    }

    void pricesUnderHungarianLocale() {
        // The current locale name is copied into a QByteArray, because the pointer setlocale
        // returns may be overwritten by the next call.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        // Under this locale the decimal separator is a comma, so price handling that depends on
        // the process locale would be affected.
        if (std::setlocale(LC_ALL, "hu_HU.UTF-8") == nullptr)
            QSKIP("the hu_HU.UTF-8 locale is not installed");
        TTestDatabase db;
        const bool imported = Import(db.DataAccess(), QStringLiteral("tessel_small.mdb"));
        const auto rows = Rows(db.DataAccess());
        // The locale is restored before any check, because a failing QVERIFY returns at once and
        // would otherwise leave the process in this locale.
        std::setlocale(LC_ALL, previous.constData());
        QVERIFY(imported);
        QCOMPARE(rows[0]->FAB, 1234.5);
        QCOMPARE(rows[0]->TAB, 1100.25);
        QCOMPARE(rows[3]->TAB, 0.05);
        QCOMPARE(rows[0]->ValidFrom, QStringLiteral("20200101"));
    }
};

// Creates only a core application object, since the tests need no GUI.
QTEST_GUILESS_MAIN(tst_TesselImport)
#include "tst_tesselimport.moc"
