/*
 * Tests the table listing and the reindex maintenance of TDataAccess on a TTestDatabase.
 * TRecordingProgress keeps every progress call in order, so a test can set the steps side by side
 * with the names from GetTableNames. TOtherConnection opens a second named SQLite connection on
 * the same file. The tests use it to build a damaged index, to hold the write lock during a
 * reindex, or to check that no lock is left afterwards. Tests that rely on the embedded engine's
 * catalogue or file locks skip on a server run.
 */
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/IMaintenanceProgress.h"
#include "core/persistence/TDataAccess.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
struct TProgressStep {
    int32_t Count;
    int32_t Position;
    QString Text;
};

// Appends one step per ShowProgress call, so Steps.at(i) is the i-th call.
class TRecordingProgress : public IMaintenanceProgress {
public:
    void ShowProgress(int32_t count, int32_t position, const QString& text) override {
        Steps.append({count, position, text});
    }
    QList<TProgressStep> Steps;
};

// A second program on the same database file.
class TOtherConnection {
public:
    explicit TOtherConnection(const QString& path) {
        // Opens under the fixed Name, so two instances alive at once would share one connection
        // name. The open result is not checked: a failed open only shows when Exec returns false.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(path);
        db.open();
    }
    // Closes before removeDatabase. database(Name, false) only looks the connection up and does
    // not reopen it.
    ~TOtherConnection() {
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    // Each call uses a fresh QSqlQuery, so state such as an open BEGIN lives in the connection,
    // not in the query. Only success is reported.
    bool Exec(const QString& sql) { return QSqlQuery(QSqlDatabase::database(Name, false)).exec(sql); }

    static constexpr const char* Name = "OTHER_PROGRAM";
};

// Reads the table names straight from sqlite_master in rowid order. This is the reference that
// GetTableNames must match.
QStringList CatalogueTables(TDataAccess& dataAccess) {
    QSqlQuery query =
        dataAccess.Prepare(QStringLiteral("select name from sqlite_master where type = 'table' order by rowid"));
    TDataAccess::Execute(query);
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}
} // namespace

class tst_maintenance : public QObject {
    Q_OBJECT

private slots:
    void GetTableNames_programTablesOnly();
    void ReindexTables_progressPerTable();
    void ReindexTables_rebuildsIndexes();
    void ReindexTables_databaseInUse_stopsAtOnce();
    void ReindexTables_leavesNothingLocked();
};

void tst_maintenance::GetTableNames_programTablesOnly() {
    if (TTestDatabase::IsServerRun())
        QSKIP("compared with the embedded engine's table list (sqlite_master)");
    TTestDatabase db;
    // The list starts with a stale entry, so the test can show that GetTableNames replaces the
    // content instead of appending to it.
    QStringList names{QStringLiteral("left over")};
    db.DataAccess().GetTableNames(names);

    QVERIFY(!names.contains(QStringLiteral("left over")));
    for (const char* table : {"Users", "KalvoSetting", "StockItem", "Prescription", "MEGYEK", "ClientMessage"})
        QVERIFY2(names.contains(QLatin1String(table)), table);
    for (const QString& name : names)
        QVERIFY2(!name.startsWith(QStringLiteral("sqlite_")), qPrintable(name));
    QStringList expected = CatalogueTables(db.DataAccess());
    // Once the engine's own sqlite_ tables are removed, the rest must equal GetTableNames exactly,
    // order included.
    expected.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("sqlite_")); });
    QCOMPARE(names, expected);
}

void tst_maintenance::ReindexTables_progressPerTable() {
    TTestDatabase db;
    QStringList names;
    db.DataAccess().GetTableNames(names);
    TRecordingProgress progress;

    db.DataAccess().ReindexTables(progress);

    // One step per table. Count is always the table total, Position is 1-based, and Text is the
    // table name in GetTableNames order.
    QCOMPARE(progress.Steps.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(progress.Steps.at(i).Count, int32_t(names.size()));
        QCOMPARE(progress.Steps.at(i).Position, int32_t(i + 1));
        QCOMPARE(progress.Steps.at(i).Text, names.at(i));
    }
    // A successful run leaves no transaction open.
    QVERIFY(!db.DataAccess().InTransaction());
}

// An index that no longer matches its table's data is whole again after the run. Here another program, whose
// upper() folds only ASCII, built an index on upper(Nev): for "á" it holds what this program's Unicode upper()
// does not compute.
void tst_maintenance::ReindexTables_rebuildsIndexes() {
    if (TTestDatabase::IsServerRun())
        QSKIP("the embedded engine's integrity check (PRAGMA integrity_check)");
    TTestDatabase db;
    TDataAccess& da = db.DataAccess();
    {
        // The block closes the other connection before this program uses the file again.
        TOtherConnection other(da.DatabasePath());
        QVERIFY(other.Exec(QStringLiteral("create table Proba (Nev TEXT)")));
        QVERIFY(other.Exec(QStringLiteral("create index ProbaNev on Proba (upper(Nev))")));
        QVERIFY(other.Exec(QStringLiteral("insert into Proba values ('b'), ('á'), ('c')")));
    }
    da.Configure();
    auto integrity = [&da] {
        QSqlQuery check = da.Prepare(QStringLiteral("PRAGMA integrity_check"));
        TDataAccess::Execute(check);
        return check.next() ? check.value(0).toString() : QString();
    };
    // The index must be damaged before the run, or the final "ok" would prove nothing.
    QVERIFY(integrity() != QStringLiteral("ok"));

    TRecordingProgress progress;
    da.ReindexTables(progress);

    // Proba is created after the program's own tables, so it is the last step.
    QCOMPARE(progress.Steps.last().Text, QStringLiteral("Proba"));
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

void tst_maintenance::ReindexTables_databaseInUse_stopsAtOnce() {
    if (TTestDatabase::IsServerRun())
        QSKIP("a second SQLite connection holding the file's write lock");
    TTestDatabase db;
    QStringList names;
    db.DataAccess().GetTableNames(names);
    TOtherConnection other(db.DataAccess().DatabasePath());
    // BEGIN IMMEDIATE takes the file's write lock, so the first table cannot be opened for
    // exclusive use.
    QVERIFY(other.Exec(QStringLiteral("BEGIN IMMEDIATE")));
    TRecordingProgress progress;

    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        db.DataAccess().ReindexTables(progress);
    } catch (const EDatabaseError& e) {
        message = e.Message();
    }
    // The limit is far below the 10000 ms busy timeout checked later, so the reindex must fail
    // without waiting out the timeout.
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY2(
        message.startsWith(QStringLiteral("A(z) %1 tábla nem nyitható meg kizárólagos használatra").arg(names.first())),
        qPrintable(message));
    // The first table was announced before the failure, and no later table was.
    QCOMPARE(progress.Steps.size(), 1);
    QVERIFY(!db.DataAccess().InTransaction());

    // The connection waits for other programs again as usual.
    QSqlQuery timeout = db.DataAccess().Prepare(QStringLiteral("PRAGMA busy_timeout"));
    TDataAccess::Execute(timeout);
    QVERIFY(timeout.next());
    QCOMPARE(timeout.value(0).toInt(), 10000);

    // Once the lock is released, a second run covers every table, so the failure left nothing
    // behind.
    QVERIFY(other.Exec(QStringLiteral("ROLLBACK")));
    TRecordingProgress again;
    db.DataAccess().ReindexTables(again);
    QCOMPARE(again.Steps.size(), names.size());
}

void tst_maintenance::ReindexTables_leavesNothingLocked() {
    if (TTestDatabase::IsServerRun())
        QSKIP("a second SQLite connection on the file");
    TTestDatabase db;
    TRecordingProgress progress;
    db.DataAccess().ReindexTables(progress);

    TOtherConnection other(db.DataAccess().DatabasePath());
    // With a zero busy timeout, BEGIN EXCLUSIVE fails at once if any lock from the reindex were
    // still held.
    QVERIFY(other.Exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    QVERIFY(other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QVERIFY(other.Exec(QStringLiteral("COMMIT")));
}

QTEST_GUILESS_MAIN(tst_maintenance)
#include "tst_maintenance.moc"
