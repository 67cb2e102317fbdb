// kalvoctl check, run as the real binary on a demo folder (made by the program's own flows) and on copies of it
// damaged by hand-written SQL, one rule at a time.
#include "TKalvoctlDataFolder.h"
#include "core/business/TUser.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QtTest>

namespace {
// Exit code the check is expected to return when it reports findings. A clean copy exits with 0
// and a refused user with 1.
constexpr int FindingsExit = 3;
// Login name of the administrator the demo creates. Its password is read from the demo's standard
// output in initTestCase.
const QString Admin = QStringLiteral("Admin");
} // namespace

// initTestCase builds one demo folder. Every test then works on its own copy, so the damage one
// data row does never reaches another row or the clean-folder test.
class tst_kalvoctl_check : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once from the demo's output. Check falls back to it whenever no password is passed.
    QString m_adminPassword;
    // Gives each copy a distinct folder: the first CopyDemo call makes copy1, the next copy2, and
    // so on.
    int m_copies = 0;

    QString DemoData() const { return m_dir.filePath(QStringLiteral("Demo")); }

    // A copy of the demo database in a folder of its own, with its ini file; returns the ini file.
    QString CopyDemo() {
        const QString folder = m_dir.filePath(QStringLiteral("copy%1").arg(++m_copies));
        // The Data subfolder is made first, because QFile::copy does not create the target
        // directory.
        QDir().mkpath(folder + QStringLiteral("/Data"));
        // An empty return tells the caller the copy failed. corruptionIsFound checks for it before
        // damaging anything.
        if (!QFile::copy(DemoData() + QStringLiteral("/Kalvo.db"), folder + QStringLiteral("/Data/Kalvo.db")))
            return QString();
        QFile ini(folder + QStringLiteral("/Kalvo.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return QString();
        // Data points at the copy's own folder, so the binary reads the copy and never the demo
        // database. The QFile flushes and closes when it goes out of scope on return.
        ini.write("[Application]\nData=" + (folder + QStringLiteral("/Data")).toUtf8() + "\n");
        return ini.fileName();
    }

    // Follows the layout CopyDemo writes: the database sits in Data next to the ini file.
    static QString DatabaseOf(const QString& ini) { return QFileInfo(ini).absolutePath() + "/Data/Kalvo.db"; }

    // Runs the statements on the database; the first column of the last statement's first row is returned.
    static QString Exec(const QString& database, const QStringList& statements) {
        // One fixed connection name is enough, because every call removes the connection before it
        // returns.
        const QString connection = QStringLiteral("check-test");
        QString value;
        {
            // The database and query live inside this block so they are destroyed before
            // removeDatabase; otherwise Qt reports the connection as still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(database);
            if (!db.open())
                qFatal("cannot open %s", qPrintable(database));
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                // A failing statement aborts the whole run through qFatal. So a damage row whose
                // SQL no longer fits the schema stops loudly, instead of going on to check an
                // undamaged copy.
                if (!query.exec(statement))
                    qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            }
            // Only the last statement's result is read. If that statement is not a select, or
            // returns no row, the empty string comes back, and corruptionIsFound treats that as a
            // failure.
            if (query.isSelect() && query.next())
                value = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(connection);
        return value;
    }

    TKalvoctlResult Check(const QString& ini, const QString& user = Admin, const QString& password = QString()) {
        // The password goes in through the KALVO_PASSWORD environment variable, and the temporary
        // folder is the working directory. The default null password selects the admin's. An empty
        // but non-null one is passed on as it is.
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                           {QStringLiteral("--ini"), ini, QStringLiteral("--user"), user, QStringLiteral("check")},
                           {{QStringLiteral("KALVO_PASSWORD"), password.isNull() ? m_adminPassword : password}},
                           m_dir.path());
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const TKalvoctlResult demo =
            RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                        {QStringLiteral("demo"), QStringLiteral("--data"), DemoData(), QStringLiteral("--months"),
                         QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("3"),
                         QStringLiteral("--prescriptions"), QStringLiteral("10")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        // The admin's line is "Admin", a tab, then one run of non-space characters.
        // MultilineOption lets ^ and $ match at each line of the output.
        const QRegularExpression admin(QStringLiteral("^Admin\\t(\\S+)$"), QRegularExpression::MultilineOption);
        m_adminPassword = admin.match(demo.out).captured(1);
        QVERIFY(!m_adminPassword.isEmpty());
        // The demo's data cover every kind of row the rules look at.
        const QString db = DemoData() + QStringLiteral("/Kalvo.db");
        // Several damage rows delete, or select through, exactly these kinds of rows. If the demo
        // had none, their ids query would concatenate a NULL and return an empty string.
        for (const char* sql :
             {"select count(*) from StockItem where DeliveryNoteRef > 0",
              "select count(*) from StockItem where PrescriptionRef > 0",
              "select count(*) from Prescription where IsReported = 1", "select count(*) from PrescriptionReport"})
            QVERIFY2(Exec(db, {QLatin1String(sql)}).toInt() > 0, sql);
    }

    // An undamaged copy must exit with 0 and print nothing on standard output. Only the summary,
    // on standard error, is expected.
    void cleanFolderPasses() {
        const QString ini = CopyDemo();
        const TKalvoctlResult r = Check(ini);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QCOMPARE(r.out, QString());
        QVERIFY(r.err.contains(QStringLiteral("ép")));
    }

    // Each row holds one damage to apply to a fresh copy, the rule that must appear as the first
    // tab-separated column, and a query whose text must appear in one of that rule's lines.
    void corruptionIsFound_data() {
        QTest::addColumn<QStringList>("corruption");
        QTest::addColumn<QString>("rule");
        // A query run on the database after the damage, giving the ids the finding must name.
        QTest::addColumn<QString>("idsQuery");

        // writable_schema lets the stored definition of StockItem_BatchId be rewritten to cover
        // Quantity while its entries stay as they were. The index then no longer matches its
        // table.
        QTest::newRow("engine: index not matching its table")
            << QStringList{"PRAGMA writable_schema = ON",
                           "update sqlite_master set sql = 'create index StockItem_BatchId on StockItem (Quantity)' "
                           "where name = 'StockItem_BatchId'"}
            << "engine"
            << "select 'missing from index StockItem_BatchId'";
        // The probe table references TTT with a value the row relies on being absent. The ids
        // query runs after the insert, so max(rowid) is the probe row itself.
        QTest::newRow("foreign key to a missing row")
            << QStringList{"create table Probe (Ref INTEGER REFERENCES TTT (ID))", "insert into Probe values (987654)"}
            << "foreign-key"
            << "select 'Probe.rowid=' || max(rowid) from Probe";
        // Adds 5 to the first group's Quantity. The trailing semicolon in the ids stops the
        // substring match from accepting a line with TTTRef=42; when the damaged row has TTTRef=4.
        QTest::newRow("stock-line group sum drifted")
            << QStringList{"update StockItemGroup set Quantity = Quantity + 5 where rowid = (select min(rowid) from "
                           "StockItemGroup)"}
            << "stock-item-group"
            << "select 'TTTRef=' || TTTRef || ';' from StockItemGroup where rowid = (select min(rowid) from "
               "StockItemGroup)";
        // Deleting the last group leaves its keys beyond reach of any later query, so only the
        // line prefix is checked.
        QTest::newRow("stock-line group missing")
            << QStringList{"delete from StockItemGroup where rowid = (select max(rowid) from StockItemGroup)"}
            << "stock-item-group"
            << "select 'StockItemGroup: '";
        // Subtracts 2 from the first level row. The finding must name both of that row's keys,
        // TTTRef and ExpirationDate.
        QTest::newRow("stock level drifted")
            << QStringList{"update StockLevel set Quantity = Quantity - 2 where rowid = (select min(rowid) from "
                           "StockLevel)"}
            << "stock-level"
            << "select 'StockLevel: TTTRef=' || TTTRef || ';ExpirationDate=' || ExpirationDate from StockLevel "
               "where rowid = (select min(rowid) from StockLevel)";
        // The first stock line is moved to operation 99. The finding must name the line's Id and
        // that value together.
        QTest::newRow("line of an unknown operation")
            << QStringList{"update StockItem set OperationRef = 99 where Id = (select min(Id) from StockItem)"}
            << "line-operation"
            << "select 'StockItem.Id=' || min(Id) || ';StockItem.OperationRef=99' from StockItem";
        QTest::newRow("line of a missing medicine")
            << QStringList{"update StockItem set TTTRef = 987654 where Id = (select max(Id) from StockItem)"}
            << "line-medicine"
            << "select 'StockItem.Id=' || max(Id) || ';StockItem.TTTRef=987654' from StockItem";
        // Deletes the delivery note with the lowest referenced Id, which orphans every line
        // pointing at it. The ids name the smallest of those lines' Ids with the reference.
        QTest::newRow("line of a missing delivery note")
            << QStringList{"delete from DeliveryNote where Id = (select min(DeliveryNoteRef) from StockItem where "
                           "DeliveryNoteRef > 0)"}
            << "line-delivery-note"
            << "select 'StockItem.Id=' || min(Id) || ';StockItem.DeliveryNoteRef=' || DeliveryNoteRef from "
               "StockItem where DeliveryNoteRef = (select min(DeliveryNoteRef) from StockItem where "
               "DeliveryNoteRef > 0)";
        // Only the reference is checked, since more than one line may point at the deleted
        // prescription.
        QTest::newRow("line of a missing prescription")
            << QStringList{"delete from Prescription where Id = (select max(PrescriptionRef) from StockItem)"}
            << "line-prescription"
            << "select 'StockItem.PrescriptionRef=' || max(PrescriptionRef) from StockItem";
        // The inserted prescription has no stock lines and is the newest one, so max(Id) finds it.
        QTest::newRow("prescription without lines")
            << QStringList{"insert into Prescription (PrescriptionId, IsReported) values ('111111111111111111', 0)"}
            << "prescription-without-lines"
            << "select 'Prescription.Id=' || max(Id) || ';Prescription.PrescriptionId=111111111111111111' from "
               "Prescription";
        // The far-future AttendanceDate puts the newest prescription after every report while it
        // is marked reported.
        QTest::newRow("reported prescription after every report")
            << QStringList{"update Prescription set IsReported = 1, AttendanceDate = '2999-01-01T00:00:00.000' "
                           "where Id = (select max(Id) from Prescription)"}
            << "reported-without-report"
            << "select 'Prescription.Id=' || max(Id) || ';' from Prescription";
        // Adds one line of 4 for the lowest TTT ID, using an operation type with a negative
        // Multiplier, at an expiry date the finding must repeat.
        QTest::newRow("more issued than received")
            << QStringList{"insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, "
                           "Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate) select -1, -1, "
                           "(select min(Id) from StockOperationType where Multiplier < 0), min(ID), "
                           "'2099-01-01T00:00:00.000', 4, -1, -1, '2026-01-01T00:00:00.000', "
                           "'2026-01-01T00:00:00.000' from TTT"}
            << "negative-stock"
            << "select 'StockItem.TTTRef=' || min(ID) || ';StockItem.ExpirationDate=2099-01-01T00:00:00.000' "
               "from TTT";
    }

    void corruptionIsFound() {
        QFETCH(QStringList, corruption);
        QFETCH(QString, rule);
        QFETCH(QString, idsQuery);
        const QString ini = CopyDemo();
        QVERIFY(!ini.isEmpty());
        // The damage goes in first and the ids query runs afterwards. That way values such as the
        // probe's rowid or a new prescription's Id come from the damaged database.
        Exec(DatabaseOf(ini), corruption);
        const QString ids = Exec(DatabaseOf(ini), {idsQuery});
        QVERIFY(!ids.isEmpty());

        const TKalvoctlResult r = Check(ini);
        QVERIFY2(r.exitCode == FindingsExit, qPrintable(r.out + r.err));
        // Each output line is one finding. The loop below requires exactly three tab-separated
        // columns, the last of them non-empty.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The rule name is anchored at the start and followed by a tab, so it cannot match a
        // longer rule name that begins with it.
        const QStringList ofRule = lines.filter(QRegularExpression(QStringLiteral("^%1\\t").arg(rule)));
        QVERIFY2(!ofRule.isEmpty(), qPrintable(r.out));
        // filter with a string keeps the lines that contain it anywhere, so the ids need only be a
        // substring of the finding.
        QVERIFY2(!ofRule.filter(ids).isEmpty(), qPrintable(ids + QStringLiteral(" not in:\n") + r.out));
        for (const QString& line : lines) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            QCOMPARE(columns.size(), 3);
            QVERIFY(!columns.at(2).isEmpty());
        }
        // The summary on standard error must carry the number of findings printed. With 2 lines,
        // for example, it must contain "2 eltérést".
        QVERIFY(r.err.contains(QStringLiteral("%1 eltérést").arg(lines.size())));

        // Nothing was repaired: a second run finds the same.
        const TKalvoctlResult again = Check(ini);
        // A second run on the same copy must exit the same way and print identical lines, which
        // shows the first run changed nothing.
        QCOMPARE(again.exitCode, FindingsExit);
        QCOMPARE(again.out, r.out);
    }

    // A user with only the stock handling right is inserted straight into a copy. The check must
    // refuse that user with exit 1 and print no findings.
    void needsUserAdminRight() {
        const QString ini = CopyDemo();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("user"));
            db.setDatabaseName(DatabaseOf(ini));
            QVERIFY(db.open());
            QSqlQuery insert(db);
            QVERIFY(InsertTestUser(insert, QStringLiteral("Raktáros"), QStringLiteral("Raktar"),
                                   QStringLiteral("Raktar1"), RightStockHandling));
        }
        // Removed after the block has destroyed the database and query handles.
        QSqlDatabase::removeDatabase(QStringLiteral("user"));
        const TKalvoctlResult r = Check(ini, QStringLiteral("Raktar"), QStringLiteral("Raktar1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void help() {
        // Runs with no ini file or user, so the help text must come out without any login.
        const TKalvoctlResult r =
            RunKalvoctl(QStringLiteral(KALVOCTL_PATH), {QStringLiteral("check"), QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("Semmit sem javít")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_check)
#include "tst_kalvoctl_check.moc"
