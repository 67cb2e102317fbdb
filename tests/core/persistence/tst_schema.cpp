/*
 * Checks that a new data folder has the expected tables, indexes, reference rows and schema
 * version, that the stock triggers keep the summary tables in step with StockItem, and that
 * folders rolled back to earlier steps are upgraded. kTables, kOperationTypes and the paired live
 * and stored queries hold the expected shapes. Select, Column, Scalar, Rows and Exec run SQL
 * through TDataAccess and flatten results into strings, so whole results compare with QCOMPARE.
 * Read-only tests share one TTestDatabase made in initTestCase, while tests that change rows or
 * schema make their own so the shared one stays as created.
 */
#include "TTestDatabase.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseSchema.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QtTest>

namespace {
// Expected shape of one table, compared against what the engine reports for that table.
struct TableColumns {
    const char* table;
    const char* columns;
    // Whether the table's stored definition must contain AUTOINCREMENT; tableHasEveryColumn checks
    // this in both directions.
    bool autoIncrement;
};

// Shared trailing columns spliced into the literals by adjacent string-literal concatenation; it
// is undefined again right after the array so it cannot leak into later code.
#define AUDIT "LastModifier INTEGER, LastModified TEXT, IsDeleted INTEGER"

// Every table of a data folder with its columns (name and storage type) in order.
const TableColumns kTables[] = {
    {"SchemaVersion", "Version INTEGER, Applied TEXT", false},
    {"Users",
     "Id INTEGER, Name TEXT, LoginName TEXT, PasswordHash TEXT, PasswordExpired TEXT, Created TEXT, "
     "LastLoginDate TEXT, IsClosedLogin INTEGER, Rights INTEGER, " AUDIT ", MustChangePassword INTEGER",
     true},
    {"LoginFailure", "LoginName TEXT, FailedCount INTEGER, LastFailed TEXT", false},
    {"ClientMessage", "Language TEXT, MessageType TEXT, ComponentText TEXT, TranslatedText TEXT", false},
    {"KalvoSetting",
     "CountryCode TEXT, PartnerCode TEXT, PartnerName TEXT, DealerCode TEXT, DealerAddress TEXT, Indication TEXT, "
     "WorkStationID TEXT, Created TEXT, StockOpenDate TEXT",
     false},
    {"Sequence", "SequenceKey TEXT, SubKey TEXT, CurrentValue INTEGER", false},
    {"Patient", "Id TEXT, IdentityTypeRef TEXT, NationalityRef TEXT, Name TEXT, Gender INTEGER, BirthDate TEXT, " AUDIT,
     false},
    {"IdentityType", "Id TEXT, Name TEXT, IsActive INTEGER", false},
    {"ORSZAG", "KOD TEXT, NEV TEXT, IsActive INTEGER", false},
    {"MEGYEK", "MEGYEKOD TEXT, MEGYENEV TEXT, IsActive INTEGER", false},
    {"DoctorSeal", "SealNumber TEXT, Name TEXT, ANTSZNumber TEXT, " AUDIT, false},
    {"TTT",
     "ID INTEGER, SOURCE_ID INTEGER, QAV_TTT TEXT, QAV_KEZD TEXT, QAV_VEGE TEXT, QAV_NEV TEXT, QAV_TK TEXT, "
     "QAV_AFA TEXT, QAV_FAB REAL, QAV_TAB REAL, QAV_KSZ TEXT, QAV_KSZFORMULA INTEGER, KK_INDIKACIO TEXT, "
     "KK_BNOK TEXT, QAV_ATC TEXT",
     true},
    {"BNO", "KOD10 TEXT, NEV TEXT, ERV_VEGE TEXT", false},
    {"StockOperationType", "Id INTEGER, Name TEXT, Multiplier REAL", false},
    {"StockItem",
     "Id INTEGER, StockItemRef INTEGER, BatchId INTEGER, OperationRef INTEGER, TTTRef INTEGER, "
     "ExpirationDate TEXT, Quantity REAL, DeliveryNoteRef INTEGER, PrescriptionRef INTEGER, StockDate TEXT, "
     "CreationDate TEXT, LastModifier INTEGER, LastModified TEXT",
     true},
    {"DeliveryNote",
     "Id INTEGER, CompanyName TEXT, CompanyAddress TEXT, DeliveryNoteNumber TEXT, DeliveryDate TEXT, "
     "TradeDate TEXT, ResumeDate TEXT, DeliveryName TEXT, DeliveryAddress TEXT, DeliveryReason TEXT, " AUDIT,
     true},
    {"Prescription",
     "Id INTEGER, PrescriptionId TEXT, SerialNumber TEXT, CertificateNumber TEXT, TransactionTypeRef TEXT, "
     "PatientRef TEXT, PrescriptionDate TEXT, RedemptionDate TEXT, AttendanceDate TEXT, JurnalNumber TEXT, "
     "RegistryNumber TEXT, BNORef TEXT, DoctorSealRef TEXT, IsReported INTEGER, CreationDate TEXT, "
     "LastModifier INTEGER, LastModified TEXT",
     true},
    {"TransactionType", "Id TEXT, Name TEXT, IsActive INTEGER", false},
    {"PrescriptionReport",
     "Id INTEGER, StartDate TEXT, EndDate TEXT, CreationDate TEXT, MediaCount INTEGER, RecordCount INTEGER, "
     "ReportYear INTEGER, SerialNumber INTEGER, ReportPath TEXT, HeaderFileName TEXT, BodyFileName TEXT, "
     "ReportHeader TEXT, IsMerged INTEGER",
     true},
    {"StockItemGroup",
     "OperationRef INTEGER, DeliveryNoteRef INTEGER, TTTRef INTEGER, ExpirationDate TEXT, Id INTEGER, "
     "StockItemRef INTEGER, BatchId INTEGER, Quantity REAL, PrescriptionRef INTEGER, StockDate TEXT, "
     "CreationDate TEXT, LineCount INTEGER",
     false},
    {"StockLevel",
     "TTTRef INTEGER, ExpirationDate TEXT, Quantity REAL, LineCount INTEGER, LastId INTEGER, LastStockDate TEXT",
     false},
};
#undef AUDIT

// The stock-line page's sums computed afresh from the lines, in the summary table's column order.
const char* const kLiveGroups =
    "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, max(Id), min(StockItemRef), min(BatchId), "
    "sum(Quantity), min(PrescriptionRef), max(StockDate), max(CreationDate) from StockItem "
    "where not OperationRef in (4, 8, 12, 19, 23, 25) "
    "group by OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate order by 1, 2, 3, 4";
// Lists the same columns in the same order and sorting as kLiveGroups, so the two flattened
// results compare row for row.
const char* const kStoredGroups =
    "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id, StockItemRef, BatchId, Quantity, "
    "PrescriptionRef, StockDate, CreationDate from StockItemGroup order by 1, 2, 3, 4";

// The same with the number of lines, quantities to six decimals: sums kept by adding and taking away may differ
// from the sums of the lines in the last bits.
const char* const kLiveGroupsCounted =
    "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, max(Id), min(StockItemRef), min(BatchId), "
    "round(sum(Quantity), 6), min(PrescriptionRef), max(StockDate), max(CreationDate), count(*) from StockItem "
    "where not OperationRef in (4, 8, 12, 19, 23, 25) "
    "group by OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate order by 1, 2, 3, 4";
// Pairs with kLiveGroupsCounted: the same rounding to six decimals, plus the kept LineCount
// against count(*).
const char* const kStoredGroupsCounted =
    "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id, StockItemRef, BatchId, round(Quantity, 6), "
    "PrescriptionRef, StockDate, CreationDate, LineCount from StockItemGroup order by 1, 2, 3, 4";

// The stock levels per medicine and expiry day computed afresh from the lines with the operations' multipliers.
const char* const kLiveLevels =
    "select StockItem.TTTRef, StockItem.ExpirationDate, "
    "round(sum(StockItem.Quantity * StockOperationType.Multiplier), 6), count(*), max(StockItem.Id), "
    "max(StockItem.StockDate) from StockItem join StockOperationType on StockOperationType.Id = StockItem.OperationRef "
    "group by StockItem.TTTRef, StockItem.ExpirationDate order by 1, 2";
// Pairs with kLiveLevels column for column and in the same order, so a stored level equals its
// recomputed one only if quantity, line count, last Id and last stock day all agree.
const char* const kStoredLevels = "select TTTRef, ExpirationDate, round(Quantity, 6), LineCount, LastId, "
                                  "LastStockDate from StockLevel order by 1, 2";

// One expected StockOperationType row; the multiplier is the factor kLiveLevels applies to a
// line's quantity.
struct OperationType {
    int id;
    double multiplier;
    const char* name;
};

// Listed in Id order because operationTypes walks it against a query sorted by Id. Multipliers are
// only 1, 0 or -1, so they compare exactly as doubles.
const OperationType kOperationTypes[] = {
    {1, 1, "Nyítókészlet"},
    {2, 1, "Nyítókészlet módosítás"},
    {3, 1, "Nyítókészlet korrekció"},
    {4, 0, "Nyítókészlet stornó"},
    {5, 1, "Bevételezés szállítólevéllel"},
    {6, 1, "Bevételezés szállítólevéllel - módosítás"},
    {7, 1, "Bevételezés szállítólevéllel - korrekció"},
    {8, 0, "Bevételezés szállítólevéllel - stornó"},
    {9, 1, "Bevételezés más Orvantól"},
    {10, 1, "Bevételezés más Orvantól - módosítás"},
    {11, 1, "Bevételezés más Orvantól - korrekció"},
    {12, 0, "Bevételezés más Orvantól - stornó"},
    {13, 1, "Visszavételezés más intézménytől"},
    {14, -1, "Kiadás más Orvan számára"},
    {15, -1, "Kiadás más intézmény számára"},
    {16, -1, "Vénybeváltás"},
    {17, -1, "Vénymódosítás"},
    {18, -1, "Vénykorrekció"},
    {19, 0, "Vény stornó"},
    {20, 0, "Vény kiadás más intézmény számára"},
    {21, 0, "Vény módosítás más intézmény számára"},
    {22, 0, "Vénykorrekció más intézmény számára"},
    {23, 0, "Vény stornó más intézmény számára"},
    {24, -1, "Selejtezés"},
    {25, 0, "Régi vény korrekciója"},
};
} // namespace

// The tables, indexes and reference rows of a new data folder.
class tst_Schema : public QObject {
    Q_OBJECT

private:
    // Shared database for the checks that only read; created once in initTestCase and released in
    // cleanupTestCase.
    std::unique_ptr<TTestDatabase> m_db;

    // Returns the executed query positioned before its first row, so callers step through it with
    // next().
    QSqlQuery Select(const QString& sql) {
        QSqlQuery query = m_db->DataAccess().Prepare(sql);
        TDataAccess::Execute(query);
        return query;
    }

    // Collects only the first column of every row as text, in the order the statement returns
    // them.
    QStringList Column(const QString& sql) {
        QStringList values;
        QSqlQuery query = Select(sql);
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    // Yields an invalid QVariant when the statement returns no rows, so callers see a missing row
    // as 0 or an empty string after conversion.
    QVariant Scalar(const QString& sql) {
        QSqlQuery query = Select(sql);
        return query.next() ? query.value(0) : QVariant();
    }

    // Every row of a statement, its values joined, for comparing two results whole.
    static QStringList Rows(TDataAccess& da, const char* sql) {
        // The statements passed here are plain ASCII, so reading them as Latin-1 keeps them
        // unchanged.
        QSqlQuery query = da.Prepare(QString::fromLatin1(sql));
        TDataAccess::Execute(query);
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            // Each row becomes one string such as "7|2027-01-31T00:00:00.000|7|2", so a difference
            // in any column fails the comparison of whole lists.
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Runs a statement whose rows, if any, are not needed; it works on any TDataAccess, so tests
    // can use their own database.
    static void Exec(TDataAccess& da, const QString& sql) {
        QSqlQuery query = da.Prepare(sql);
        TDataAccess::Execute(query);
    }

private slots:
    // Made once for the whole run; each test that writes builds its own TTestDatabase, so the
    // shared one keeps only what a new folder gets.
    void initTestCase() { m_db = std::make_unique<TTestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    // One row per kTables entry, named after its table, so a failure names the table whose columns
    // differ.
    void tableHasEveryColumn_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("autoIncrement");
        for (const TableColumns& t : kTables)
            QTest::newRow(t.table) << QString::fromLatin1(t.table) << QString::fromLatin1(t.columns) << t.autoIncrement;
    }

    // Reads the engine's own catalogue, which only the embedded engine has, hence the skip on
    // server runs.
    void tableHasEveryColumn() {
        if (TTestDatabase::IsServerRun())
            QSKIP("the embedded engine's table definitions (PRAGMA table_info, sqlite_master)");
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(bool, autoIncrement);
        QStringList actual;
        QSqlQuery info = Select(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (info.next())
            actual << info.value(1).toString() + QLatin1Char(' ') + info.value(2).toString();
        // Matches the expected string exactly, e.g. "Version INTEGER, Applied TEXT" for
        // SchemaVersion.
        QCOMPARE(actual.join(QStringLiteral(", ")), columns);

        const QString ddl =
            Scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = '%1'").arg(table))
                .toString();
        // A table flagged false must lack AUTOINCREMENT just as a flagged table must have it.
        QCOMPARE(ddl.contains(QLatin1String("AUTOINCREMENT")), autoIncrement);
        // The program keeps its references itself; the store must not refuse or cascade anything.
        QVERIFY2(!ddl.contains(QLatin1String("references"), Qt::CaseInsensitive), qPrintable(ddl));
    }

    // Fails on any table not in kTables as well as on any missing one.
    void noOtherTables() {
        if (TTestDatabase::IsServerRun())
            QSKIP("the embedded engine's table list (sqlite_master)");
        QStringList expected;
        for (const TableColumns& t : kTables)
            expected << QString::fromLatin1(t.table);
        expected.sort();
        // sqlite_sequence is left out because the engine itself creates it for tables that use
        // AUTOINCREMENT; both sides are sorted by name.
        QCOMPARE(Column(QStringLiteral("select name from sqlite_master where type = 'table' "
                                       "and name <> 'sqlite_sequence' order by name")),
                 expected);
    }

    // Column order in each row is the index's key order, and indexExists compares it exactly, so
    // an index on the same columns in another order does not count.
    void indexExists_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("unique");
        QTest::newRow("StockItem expiry") << "StockItem"
                                          << "TTTRef, ExpirationDate" << false;
        QTest::newRow("StockItem batch") << "StockItem"
                                         << "BatchId" << false;
        QTest::newRow("StockItem prescription") << "StockItem"
                                                << "PrescriptionRef" << false;
        QTest::newRow("StockItem delivery note and operation") << "StockItem"
                                                               << "DeliveryNoteRef, OperationRef" << false;
        QTest::newRow("StockItem operation") << "StockItem"
                                             << "OperationRef" << false;
        QTest::newRow("StockItem expiry level") << "StockItem"
                                                << "ExpirationDate, TTTRef, StockDate, OperationRef, Quantity" << false;
        QTest::newRow("StockItemGroup key") << "StockItemGroup"
                                            << "TTTRef, ExpirationDate, OperationRef, DeliveryNoteRef" << false;
        QTest::newRow("StockItemGroup order")
            << "StockItemGroup"
            << "CreationDate, OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate" << false;
        QTest::newRow("StockItem hand-over lines")
            << "StockItem"
            << "BatchId, TTTRef, OperationRef, Quantity, DeliveryNoteRef, ExpirationDate, StockItemRef, CreationDate"
            << false;
        QTest::newRow("Prescription creation") << "Prescription"
                                               << "CreationDate" << false;
        QTest::newRow("Prescription report") << "Prescription"
                                             << "IsReported, AttendanceDate" << false;
        QTest::newRow("TTT code") << "TTT"
                                  << "QAV_TTT" << false;
        // Duplicate translations are tolerated: the lookup index must not be unique.
        QTest::newRow("ClientMessage key") << "ClientMessage"
                                           << "Language, MessageType, ComponentText" << false;
        QTest::newRow("Sequence key") << "Sequence"
                                      << "SequenceKey, SubKey" << true;
        QTest::newRow("Patient key") << "Patient"
                                     << "Id" << true;
        QTest::newRow("DoctorSeal key") << "DoctorSeal"
                                        << "SealNumber" << true;
    }

    // Reads the engine's index list, which only the embedded engine has, hence the skip on server
    // runs.
    void indexExists() {
        if (TTestDatabase::IsServerRun())
            QSKIP("the embedded engine's index list (PRAGMA index_list)");
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(bool, unique);
        QStringList found;
        QSqlQuery list = Select(QStringLiteral("PRAGMA index_list(%1)").arg(table));
        while (list.next()) {
            const QString index = list.value(1).toString();
            const QStringList indexColumns =
                Column(QStringLiteral("select name from pragma_index_info('%1') order by seqno").arg(index));
            // Every index with exactly these columns in this order adds one entry, so a second
            // index with the same key makes found longer and fails the comparison.
            if (indexColumns.join(QStringLiteral(", ")) == columns)
                found << (list.value(2).toBool() ? QStringLiteral("unique") : QStringLiteral("plain"));
        }
        // Requires exactly one matching index, and that its uniqueness is the expected one.
        QCOMPARE(found, QStringList{unique ? QStringLiteral("unique") : QStringLiteral("plain")});
    }

    void operationTypes() {
        // Walks the expected list and the sorted rows in step; a missing row fails at next(), and
        // an extra row fails the check after the loop.
        QSqlQuery query = Select(QStringLiteral("select Id, Multiplier, Name from StockOperationType order by Id"));
        int count = 0;
        for (const OperationType& expected : kOperationTypes) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), expected.id);
            QCOMPARE(query.value(1).toDouble(), expected.multiplier);
            QCOMPARE(query.value(2).toString(), QString::fromUtf8(expected.name));
            ++count;
        }
        QVERIFY(!query.next());
        // Pins the table at 25 rows, which also keeps kOperationTypes from shrinking unnoticed.
        QCOMPARE(count, 25);
    }

    // Each row names a reference table, its key and name columns, one code and the single name
    // expected for it.
    void codeRow_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("nameColumn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("T0") << "TransactionType"
                            << "Id"
                            << "Name"
                            << "T0"
                            << "Normál vényforgalom";
        QTest::newRow("T5") << "TransactionType"
                            << "Id"
                            << "Name"
                            << "T5"
                            << "Korábbi időszak utólag jelentett vénye";
        QTest::newRow("TAJ") << "IdentityType"
                             << "Id"
                             << "Name"
                             << "01"
                             << "TAJ szám";
        QTest::newRow("Hungary") << "ORSZAG"
                                 << "KOD"
                                 << "NEV"
                                 << "348"
                                 << "Magyarország";
        QTest::newRow("Austria") << "ORSZAG"
                                 << "KOD"
                                 << "NEV"
                                 << "040"
                                 << "Ausztria";
        QTest::newRow("Budapest") << "MEGYEK"
                                  << "MEGYEKOD"
                                  << "MEGYENEV"
                                  << "01"
                                  << "Budapest";
        QTest::newRow("Csongrád-Csanád") << "MEGYEK"
                                         << "MEGYEKOD"
                                         << "MEGYENEV"
                                         << "06"
                                         << "Csongrád-Csanád";
        QTest::newRow("Szabolcs") << "MEGYEK"
                                  << "MEGYEKOD"
                                  << "MEGYENEV"
                                  << "15"
                                  << "Szabolcs-Szatmár-Bereg";
        QTest::newRow("Zala") << "MEGYEK"
                              << "MEGYEKOD"
                              << "MEGYENEV"
                              << "20"
                              << "Zala";
    }

    // Table and column names cannot be bound as parameters, so they are put into the text with
    // arg; only the code is bound.
    void codeRow() {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, nameColumn);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QSqlQuery query = m_db->DataAccess().Prepare(
            QStringLiteral("select %1 from %2 where %3 = :Code").arg(nameColumn, table, keyColumn));
        query.bindValue(QStringLiteral(":Code"), code);
        TDataAccess::Execute(query);
        QStringList names;
        while (query.next())
            names << query.value(0).toString();
        // Must find exactly one row: no match and duplicate codes both fail.
        QCOMPARE(names, QStringList{name});
    }

    void codeTableSizes() {
        // The statement has no order by, so the rows are compared in the order the engine returns
        // them.
        const QStringList counties = Column(QStringLiteral("select MEGYEKOD from MEGYEK"));
        QStringList expectedCounties;
        // Builds "01" through "20", zero-padded to two digits by arg(i, 2, 10, '0').
        for (int i = 1; i <= 20; ++i)
            expectedCounties << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(counties, expectedCounties);

        const QStringList countries = Column(QStringLiteral("select KOD from ORSZAG"));
        // Only a range is checked, from 241 to 259, and the count is printed when it falls
        // outside.
        QVERIFY2(countries.size() > 240 && countries.size() < 260, qPrintable(QString::number(countries.size())));
        for (const QString& code : countries)
            QVERIFY2(code.size() == 3 && code.toInt() > 0, qPrintable(code));
        // Every row must carry a non-empty NEV.
        const QStringList unnamed = Column(QStringLiteral("select KOD from ORSZAG where NEV is null or NEV = ''"));
        QCOMPARE(unnamed, QStringList());

        QCOMPARE(Column(QStringLiteral("select Id from TransactionType order by Id")),
                 (QStringList{QStringLiteral("T0"), QStringLiteral("T5")}));
        // BNO starts empty in a new folder.
        QCOMPARE(Scalar(QStringLiteral("select count(*) from BNO")).toInt(), 0);
    }

    void schemaVersionIsLatest() {
        // A new data folder runs every step, each recorded.
        const QStringList versions{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                   QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
        // Versions are read as text and sorted, and must be exactly 1 through 7 with none missing.
        QCOMPARE(Column(QStringLiteral("select Version from SchemaVersion order by Version")), versions);
        // Ties LatestVersion to the last recorded step, "7", so a new step needs both a new row
        // here and a new latest version.
        QCOMPARE(QString::number(TDatabaseSchema::LatestVersion()), versions.last());
        QSqlDatabase db = m_db->DataAccess().Connection();
        // StoredVersion reads the connection's database, which must already report the latest
        // step.
        QCOMPARE(TDatabaseSchema::StoredVersion(db), TDatabaseSchema::LatestVersion());
    }

    // The stock-line page's sums follow every insert, change and removal of a line, whichever of the group's
    // columns changes, with cancelling lines left out and missing delivery notes and expiry days kept apart.
    void stockItemGroupsFollowTheLines() {
        // A database of its own, since the rows added here must not reach the shared one.
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const char* const changes[] = {
            "insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, Quantity, "
            "DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate) values "
            "(1, 10, 5, 7, '2027-01-31T00:00:00.000', 5, 3, null, '2026-12-01T00:00:00.000', "
            "'2026-12-01T10:00:00.000'), "
            "(2, 10, 5, 7, '2027-01-31T00:00:00.000', 2.5, 3, null, '2026-12-02T00:00:00.000', "
            "'2026-12-02T10:00:00.000'), "
            "(3, 11, 16, 7, '2027-01-31T00:00:00.000', 1, null, 40, '2026-12-03T00:00:00.000', "
            "'2026-12-03T10:00:00.000'), "
            "(4, 12, 16, 7, null, 1, null, 41, '2026-12-04T00:00:00.000', '2026-12-04T10:00:00.000'), "
            "(5, 13, 19, 7, '2027-01-31T00:00:00.000', 1, null, 40, '2026-12-05T00:00:00.000', "
            "'2026-12-05T10:00:00.000'), "
            "(6, 14, 1, 8, '2027-02-28T00:00:00.000', 4, null, null, '2026-12-06T00:00:00.000', "
            "'2026-12-06T10:00:00.000')",
            "update StockItem set Quantity = 9 where StockItemRef = 2",
            "update StockItem set TTTRef = 8 where StockItemRef = 1",
            "update StockItem set OperationRef = 4 where StockItemRef = 6",
            "update StockItem set ExpirationDate = '2027-03-31T00:00:00.000' where StockItemRef = 4",
            "delete from StockItem where StockItemRef = 2",
            "update StockItem set OperationRef = 16 where StockItemRef = 5",
            "update StockItem set DeliveryNoteRef = 3 where StockItemRef = 3",
            "delete from StockItem where StockItemRef = 3",
        };
        for (const char* change : changes) {
            Exec(da, QString::fromLatin1(change));
            // Comparing after every statement makes a failure point at the first change that left
            // the stored sums behind.
            QCOMPARE(Rows(da, kStoredGroups), Rows(da, kLiveGroups));
        }
        QCOMPARE(Rows(da, kStoredGroups).size(), 3);
    }

    // Statements that replace a line delete the one they replace: its group is summed again too, so that
    // maintenance SQL run through the program's connection cannot leave the sums behind.
    void stockItemGroupsFollowReplacingStatements() {
        // Replacing statements are the embedded engine's syntax, hence the skip on server runs.
        if (TTestDatabase::IsServerRun())
            QSKIP("the embedded engine's replacing statements (insert or replace)");
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const char* const changes[] = {
            "insert into StockItem (Id, StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, Quantity, "
            "DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate) values "
            "(1, 1, 10, 5, 7, '2027-01-31T00:00:00.000', 5, 3, null, '2026-12-01T00:00:00.000', "
            "'2026-12-01T10:00:00.000'), "
            "(2, 2, 10, 5, 8, '2027-01-31T00:00:00.000', 2.5, 3, null, '2026-12-02T00:00:00.000', "
            "'2026-12-02T10:00:00.000'), "
            "(3, 3, 11, 1, 9, '2027-02-28T00:00:00.000', 4, null, null, '2026-12-03T00:00:00.000', "
            "'2026-12-03T10:00:00.000')",
            "insert or replace into StockItem (Id, StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, "
            "Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate) values "
            "(1, 1, 10, 5, 9, '2027-02-28T00:00:00.000', 3, null, null, '2026-12-07T00:00:00.000', "
            "'2026-12-07T10:00:00.000')",
            "replace into StockItem (Id, StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, Quantity, "
            "DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate) values "
            "(3, 3, 11, 1, 7, '2027-01-31T00:00:00.000', 1, 3, null, '2026-12-08T00:00:00.000', "
            "'2026-12-08T10:00:00.000')",
            "update or replace StockItem set Id = 2 where Id = 1",
        };
        // Each replacement both removes a line from one group and adds one to another, so both
        // groups must be right after every step.
        for (const char* change : changes) {
            Exec(da, QString::fromLatin1(change));
            QCOMPARE(Rows(da, kStoredGroups), Rows(da, kLiveGroups));
        }
    }

    // The kept stock levels and stock-line sums follow a long seeded run of random changes of the lines: inserts
    // (some replacing a line by its key, as an import does), changes of the quantity, the operation, the medicine,
    // the expiry day, the delivery note and the stock day, relabelling of many lines at once and deletes, each
    // compared with the sums recomputed from the lines after every step. Recursive triggers are on, as the
    // program's connections have them, so a replacing insert takes the old line away through the delete trigger.
    void keptTablesFollowRandomChanges_data() {
        // Fixed seeds make each run reproducible, so a failing step can be replayed from its seed.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << quint32(1);
        QTest::newRow("seed 2024") << quint32(2024);
        QTest::newRow("seed 77031") << quint32(77031);
    }

    void keptTablesFollowRandomChanges() {
        QFETCH(quint32, seed);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // Turned on before the first statement, so every step, including the first replacing
        // insert, runs with it.
        Exec(da, QStringLiteral("pragma recursive_triggers = on"));
        QRandomGenerator random(seed);
        // Returns a value from 0 up to bound - 1.
        const auto pick = [&random](int bound) { return int(random.bounded(bound)); };
        const auto expiry = [&pick]() -> QString {
            // One time in eight the expiry is null, otherwise the 28th of month 01, 02 or 03; the
            // few values make lines collide into shared groups and levels.
            return pick(8) == 0 ? QStringLiteral("null")
                                : QStringLiteral("'2027-0%1-28T00:00:00.000'").arg(1 + pick(3));
        };
        // Stock days run from the 10th to the 18th, so max(StockDate) changes as lines come and
        // go.
        const auto day = [&pick]() -> QString { return QStringLiteral("'2026-12-%1T00:00:00.000'").arg(10 + pick(9)); };
        const auto note = [&pick]() -> QString {
            // One time in three there is no delivery note, otherwise notes 1 to 3.
            return pick(3) == 0 ? QStringLiteral("null") : QString::number(1 + pick(3));
        };
        // Tenths and quarters, so that adding and taking away do not cancel exactly in binary.
        const auto quantity = [&pick]() -> QString {
            // Either a tenth from 0 to 4.9 or a quarter from 0 to 9.75; e.g. pick(50) = 7 gives
            // "0.7".
            return pick(2) == 0 ? QString::number(pick(50) / 10.0) : QString::number(pick(40) / 4.0);
        };
        // Updates and deletes aim at Ids 1 to 60; with about four steps in ten inserting lines
        // over 400 steps, later lines get Ids above that, which these statements never touch.
        const auto someLine = [&pick]() { return QString::number(1 + pick(60)); };
        // Maxima kept across the run so the final check can tell the run did not stay near an
        // empty table.
        qsizetype mostLines = 0, mostLevels = 0;
        for (int step = 0; step < 400; ++step) {
            QString change;
            // Values 0 to 2 insert (three in ten), 3 inserts by Id with replacement, 4 to 8 each
            // change a column set, and 9 deletes.
            switch (pick(10)) {
            case 0:
            case 1:
            case 2:
                // %9 appears twice, and arg replaces every occurrence of the lowest marker, so
                // StockDate and CreationDate get the same day. Operations 1 to 25 all exist in
                // StockOperationType, so the join in kLiveLevels drops no line.
                change = QStringLiteral("insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, "
                                        "ExpirationDate, Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, "
                                        "CreationDate) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %9)")
                             .arg(step)
                             .arg(1 + pick(5))
                             .arg(1 + pick(25))
                             .arg(1 + pick(4))
                             .arg(expiry())
                             .arg(quantity())
                             .arg(note())
                             .arg(pick(2) == 0 ? QStringLiteral("null") : QString::number(1 + pick(30)))
                             .arg(day());
                break;
            case 3:
                // PrescriptionRef is not listed, so the new line gets null. The Id from someLine
                // either replaces an existing line or fills a free Id as a plain insert.
                change = QStringLiteral("insert or replace into StockItem (Id, StockItemRef, BatchId, OperationRef, "
                                        "TTTRef, ExpirationDate, Quantity, DeliveryNoteRef, StockDate, "
                                        "CreationDate) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %9)")
                             .arg(someLine())
                             .arg(step)
                             .arg(1 + pick(5))
                             .arg(1 + pick(25))
                             .arg(1 + pick(4))
                             .arg(expiry())
                             .arg(quantity())
                             .arg(note())
                             .arg(day());
                break;
            case 4:
                // A quantity change alone keeps the line in its group and level but changes both
                // sums.
                change = QStringLiteral("update StockItem set Quantity = %1 where Id = %2").arg(quantity(), someLine());
                break;
            case 5:
                // An operation change may move a line into or out of the operations kLiveGroups
                // leaves out, and changes the multiplier its quantity counts with.
                change = QStringLiteral("update StockItem set OperationRef = %1 where Id = %2")
                             .arg(QString::number(1 + pick(25)), someLine());
                break;
            case 6:
                // Changing TTTRef and expiry together moves the line to another level and another
                // group at once.
                change = QStringLiteral("update StockItem set TTTRef = %1, ExpirationDate = %2 where Id = %3")
                             .arg(QString::number(1 + pick(4)), expiry(), someLine());
                break;
            case 7:
                // %3 appears twice, so BatchId and StockItemRef get the same number. A delivery
                // note change moves the line to another group but not to another level.
                change = QStringLiteral("update StockItem set DeliveryNoteRef = %1, StockDate = %2, BatchId = %3, "
                                        "StockItemRef = %3 where Id = %4")
                             .arg(note(), day(), QString::number(1 + pick(5)), someLine());
                break;
            case 8:
                // A relabelling: every line of a medicine moves to another medicine and expiry day.
                change = QStringLiteral("update StockItem set TTTRef = %1, ExpirationDate = %2 where TTTRef = %3")
                             .arg(QString::number(1 + pick(4)), expiry(), QString::number(1 + pick(4)));
                break;
            default:
                // One delete in four removes every line of a medicine, emptying its levels and
                // groups; the rest remove at most one line.
                change = pick(4) == 0 ? QStringLiteral("delete from StockItem where TTTRef = %1").arg(1 + pick(4))
                                      : QStringLiteral("delete from StockItem where Id = %1").arg(someLine());
                break;
            }
            Exec(da, change);
            // Computed once and reused for mostLevels below.
            const QStringList liveLevels = Rows(da, kLiveLevels);
            // QVERIFY2 is used instead of QCOMPARE so the message names the step and the statement
            // that broke the match.
            QVERIFY2(Rows(da, kStoredLevels) == liveLevels,
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(change)));
            QVERIFY2(Rows(da, kStoredGroupsCounted) == Rows(da, kLiveGroupsCounted),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(change)));
            // The count of rows returned by "select 1" is the number of lines in the table.
            mostLines = std::max(mostLines, Rows(da, "select 1 from StockItem").size());
            mostLevels = std::max(mostLevels, liveLevels.size());
        }
        // The run reached many lines and levels, not only an empty table.
        QVERIFY2(mostLines > 20 && mostLevels > 5, qPrintable(QStringLiteral("%1 %2").arg(mostLines).arg(mostLevels)));
    }

    // A data folder made before the operation index gets it when the program opens the folder; one made before
    // the stock-line sums gets them summed from its lines.
    void upgradeFromFirstStep() {
        // Builds and upgrades an embedded database file, hence the skip on server runs.
        if (TTestDatabase::IsServerRun())
            QSKIP("upgrades of an embedded database file made by an older release");
        TTestDatabase old;
        TDataAccess& da = old.DataAccess();
        // Two lines of operation 1 with no note, the same TTT and the same expiry, so after the
        // upgrade they must fall into a single group and level.
        Exec(da, QStringLiteral(
                     "insert into StockItem (StockItemRef, OperationRef, TTTRef, ExpirationDate, Quantity, StockDate, "
                     "CreationDate) values (1, 1, 7, '2027-01-31T00:00:00.000', 5, '2026-12-01T00:00:00.000', "
                     "'2026-12-01T10:00:00.000'), (2, 1, 7, '2027-01-31T00:00:00.000', 2, "
                     "'2026-12-02T00:00:00.000', '2026-12-02T10:00:00.000')"));
        // Rolls the new folder back to the shape treated as the first step. Later indexes, tables,
        // triggers and columns are removed, the single-column delivery note index is put back, and
        // SchemaVersion keeps only version 1.
        for (const char* statement :
             {"drop index StockItem_DeliveryNoteRef_OperationRef",
              "create index StockItem_DeliveryNoteRef on StockItem (DeliveryNoteRef)",
              "drop index StockItem_OperationRef", "drop table StockItemGroup", "drop trigger StockLevel_Insert",
              "drop trigger StockLevel_Update", "drop trigger StockLevel_Delete", "drop table StockLevel",
              "drop index StockItem_ExpirationDate_Level", "drop index Prescription_CreationDate",
              "drop index StockItem_HandOver", "drop table LoginFailure",
              "alter table Users drop column MustChangePassword", "alter table TransactionType drop column IsActive",
              "alter table IdentityType drop column IsActive", "alter table ORSZAG drop column IsActive",
              "alter table MEGYEK drop column IsActive", "delete from SchemaVersion where Version > 1"})
            Exec(da, QString::fromLatin1(statement));
        // The checks that follow require Configure to run the later steps on this connection and
        // bring the stored version to LatestVersion.
        da.Configure();
        QCOMPARE(Rows(da, kStoredGroups), Rows(da, kLiveGroups));
        // Both lines share operation, note, TTT and expiry, so they form exactly one group.
        QCOMPARE(Rows(da, kStoredGroups).size(), 1);
        // The stock levels are summed from the lines there were, and follow the changes from then on.
        QCOMPARE(Rows(da, kStoredLevels), (QStringList{"7|2027-01-31T00:00:00.000|7|2|2|2026-12-02T00:00:00.000"}));
        Exec(da, QStringLiteral("update StockItem set Quantity = 1 where StockItemRef = 2"));
        Exec(da, QStringLiteral("insert into StockItem (StockItemRef, OperationRef, TTTRef, ExpirationDate, Quantity, "
                                "StockDate, CreationDate) values (3, 16, 7, '2027-01-31T00:00:00.000', 4, "
                                "'2026-12-03T00:00:00.000', '2026-12-03T10:00:00.000')"));
        QCOMPARE(Rows(da, kStoredLevels), (QStringList{"7|2027-01-31T00:00:00.000|2|3|3|2026-12-03T00:00:00.000"}));
        QCOMPARE(Rows(da, kStoredGroupsCounted), Rows(da, kLiveGroupsCounted));
        // The stock-line sums are kept by the new triggers alone.
        QCOMPARE(Rows(da, "select name from sqlite_master where type = 'trigger' order by name"),
                 (QStringList{"StockLevel_Delete", "StockLevel_Insert", "StockLevel_Update"}));
        QSqlDatabase db = da.Connection();
        QCOMPARE(TDatabaseSchema::StoredVersion(db), TDatabaseSchema::LatestVersion());
        // The operation index dropped above must exist again, exactly once.
        QSqlQuery index = da.Prepare(QStringLiteral("select count(*) from sqlite_master where type = 'index' and "
                                                    "name = 'StockItem_OperationRef'"));
        TDataAccess::Execute(index);
        QVERIFY(index.next());
        QCOMPARE(index.value(0).toInt(), 1);
        // The codes that were there stay in use.
        QCOMPARE(Rows(da, "select Id, IsActive from TransactionType order by Id"), (QStringList{"T0|1", "T5|1"}));
        // Every ORSZAG row must be active after the upgrade, i.e. the active count equals the
        // total count.
        QCOMPARE(Rows(da, "select count(*) from ORSZAG where IsActive = 1"), Rows(da, "select count(*) from ORSZAG"));
    }

    // A data folder of the third step gets the login guards in place: its users keep logging in as before and
    // need not change their passwords; failed logins are counted from then on.
    void upgradeFromThirdStep() {
        // Builds and upgrades an embedded database file, hence the skip on server runs.
        if (TTestDatabase::IsServerRun())
            QSKIP("upgrades of an embedded database file made by an older release");
        TTestDatabase old;
        TDataAccess& da = old.DataAccess();
        // Rolls back to the third step: StockItemGroup stays but loses LineCount, and the stock
        // levels, login guards and IsActive columns are removed.
        for (const char* statement :
             {"drop index StockItem_DeliveryNoteRef_OperationRef",
              "create index StockItem_DeliveryNoteRef on StockItem (DeliveryNoteRef)", "drop trigger StockLevel_Insert",
              "drop trigger StockLevel_Update", "drop trigger StockLevel_Delete", "drop table StockLevel",
              "alter table StockItemGroup drop column LineCount", "drop table LoginFailure",
              "alter table Users drop column MustChangePassword", "alter table TransactionType drop column IsActive",
              "alter table IdentityType drop column IsActive", "alter table ORSZAG drop column IsActive",
              "alter table MEGYEK drop column IsActive", "delete from SchemaVersion where Version > 3"})
            Exec(da, QString::fromLatin1(statement));
        // Confirms the rollback left version 3 as the highest recorded step before upgrading.
        QCOMPARE(Rows(da, "select max(Version) from SchemaVersion"), QStringList{QStringLiteral("3")});

        // Configure must run steps 4 to 7 in turn and record each one, as the version list below
        // requires.
        da.Configure();
        QSqlDatabase db = da.Connection();
        QCOMPARE(TDatabaseSchema::StoredVersion(db), 7);
        QCOMPARE(Rows(da, "select Version from SchemaVersion order by Version"),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        // The only user left is Admin, and the added column starts at 0 for it.
        QCOMPARE(Rows(da, "select LoginName, MustChangePassword from Users"), QStringList{QStringLiteral("Admin|0")});
        QCOMPARE(Rows(da, "select count(*) from LoginFailure"), QStringList{QStringLiteral("0")});
        // A null result means the login failed, which QVERIFY(admin) then reports.
        std::unique_ptr<TUser> admin = da.Login(QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
        QVERIFY(admin);
        QVERIFY(!admin->MustChangePassword);
    }

    // A data folder of the sixth step trades the delivery note's index for the one on the note and the operation:
    // the delivery note page's first line of each operation, and a note's lines, are then read through it, and
    // the lines read are the same as before the step.
    void upgradeFromSixthStep() {
        // Not skipped on server runs, unlike the other upgrade tests.
        TTestDatabase old;
        TDataAccess& da = old.DataAccess();
        Exec(da,
             QStringLiteral(
                 "insert into StockItem (StockItemRef, OperationRef, TTTRef, ExpirationDate, Quantity, "
                 "DeliveryNoteRef, StockDate, CreationDate) values "
                 "(1, 1, 7, '2027-01-31T00:00:00.000', 5, 3, '2026-12-01T00:00:00.000', '2026-12-01T10:00:00.000'), "
                 "(2, 1, 8, '2027-02-28T00:00:00.000', 2, 3, '2026-12-01T00:00:00.000', '2026-12-01T10:00:00.000'), "
                 "(3, 5, 7, '2027-01-31T00:00:00.000', 1, 3, '2026-12-02T00:00:00.000', '2026-12-02T10:00:00.000'), "
                 "(4, 1, 7, '2027-01-31T00:00:00.000', 4, 9, '2026-12-03T00:00:00.000', '2026-12-03T10:00:00.000')"));
        const char* firstLines = "select min(Id) from StockItem where DeliveryNoteRef in (3, 9) "
                                 "group by DeliveryNoteRef, OperationRef order by 1";
        // Only the index swap and the version are undone, so the upgrade from step 6 to 7 runs
        // alone.
        for (const char* statement : {"drop index StockItem_DeliveryNoteRef_OperationRef",
                                      "create index StockItem_DeliveryNoteRef on StockItem (DeliveryNoteRef)",
                                      "delete from SchemaVersion where Version > 6"})
            Exec(da, QString::fromLatin1(statement));
        // Captured under the old index so it can be compared with the result under the new one.
        const QStringList before = Rows(da, firstLines);
        QCOMPARE(before, (QStringList{"1", "3", "4"}));

        da.Configure();
        QSqlDatabase db = da.Connection();
        QCOMPARE(TDatabaseSchema::StoredVersion(db), 7);
        // The old single-column index must be gone, with only the combined one left.
        QCOMPARE(Rows(da, "select name from sqlite_master where type = 'index' and tbl_name = 'StockItem' and "
                          "name like 'StockItem_DeliveryNote%' order by name"),
                 QStringList{QStringLiteral("StockItem_DeliveryNoteRef_OperationRef")});
        QCOMPARE(Rows(da, firstLines), before);
        // The engine answers from the new index alone, without reading the lines' rows.
        const QStringList plan = Rows(da, (QByteArray("explain query plan ") + firstLines).constData());
        QVERIFY2(plan.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("USING COVERING INDEX StockItem_DeliveryNoteRef_OperationRef")),
                 qPrintable(plan.join(QLatin1Char('\n'))));
        // A note's lines read by DeliveryNoteRef alone, the index's leading column, are still all
        // found.
        QCOMPARE(Rows(da, "select Id from StockItem where DeliveryNoteRef = 3 order by Id"),
                 (QStringList{"1", "2", "3"}));
    }
};

// Runs the tests with a non-GUI application object, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
