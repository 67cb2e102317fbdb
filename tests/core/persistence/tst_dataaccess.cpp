/*
 * Tests the TDataAccess frame: how the data folder and its database are opened or refused, and the
 * SQLite-to-server SQL rewriting. It also covers separate connections, auto-increment values,
 * closing reported prescriptions, transactions, Unicode upper, the contains filter and the column
 * readers. Most tests work on a TTestDatabase. Those about missing or foreign databases write
 * their own ini into a fresh subfolder of m_root through FreshSettings. The helpers in the
 * anonymous namespace run TSqlStatement text and bindings directly, so results are checked with
 * SQL beside the methods under test. cleanup resets TAppContext after every test.
 */
#include "TLogCapture.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseSchema.h"
#include "core/persistence/TPostgresDialect.h"
#include "core/persistence/TSqlStatement.h"
#include "core/services/TAppContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Prepares the statement's text, binds each named value from Bindings(), executes it, and returns
// the query positioned before its first row. A failing statement raises from Execute, as
// statementFailuresRaise shows.
QSqlQuery Run(TDataAccess& dataAccess, const TSqlStatement& statement) {
    QSqlQuery query = dataAccess.Prepare(statement.Text());
    for (const auto& [name, value] : statement.Bindings())
        query.bindValue(name, value);
    TDataAccess::Execute(query);
    return query;
}

// Returns the first column of the first row, or an invalid QVariant when the query yields no row.
QVariant Scalar(TDataAccess& dataAccess, const QString& sql) {
    QSqlQuery query = Run(dataAccess, TSqlStatement(sql));
    return query.next() ? query.value(0) : QVariant();
}

// Inserts a ClientMessage row with only ComponentText set. This is the test data for the
// connection, transaction and filter tests.
void AddText(TDataAccess& dataAccess, const QString& text) {
    Run(dataAccess, TSqlStatement(QStringLiteral("insert into ClientMessage (ComponentText) values (:Text)"))
                        .Bind(QStringLiteral(":Text"), text));
}

// Like RowCount elsewhere, -1 marks a count query that gave no row, so it cannot be mistaken for
// 0.
int CountText(TDataAccess& dataAccess, const QString& text) {
    QSqlQuery query =
        Run(dataAccess, TSqlStatement(QStringLiteral("select count(*) from ClientMessage where ComponentText = :Text"))
                            .Bind(QStringLiteral(":Text"), text));
    return query.next() ? query.value(0).toInt() : -1;
}

// Returns the message of an EKalvoError thrown by action, or an empty string when nothing is
// thrown. Other exception types pass through uncaught.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EKalvoError& e) {
        return e.Message();
    }
    return QString();
}

// SHA-256 of the whole file, or an empty array if it cannot be opened. foreignFileIsRefused
// compares two digests to prove a refused file was left byte for byte.
QByteArray FileDigest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// A user with an undefined id. lastAutoIncValue relies on each PutUser of such a user adding a row
// with a new Id.
TUser SomeUser(const QString& loginName) {
    return TUser(TUser::UndefinedId(), QStringLiteral("Teszt Elek"), loginName, QStringLiteral("hash"), TDateTime(),
                 TDateTime::FromYmd(2024, 1, 2), TDateTime(), false, RightStockHandling);
}
} // namespace

// The data access frame: opening the data folder, statements, transactions, auto-increment values,
// the Unicode upper() and the column readers.
class tst_DataAccess : public QObject {
    Q_OBJECT

private:
    // One temporary directory for the whole run. FreshSettings creates a subfolder per call, so
    // tests never share an ini or a data folder.
    QTemporaryDir m_root;
    // Counts FreshSettings calls to make each subfolder name unique: f1, f2, and so on.
    int m_folderCount = 0;

    // Settings of a data folder that does not exist yet.
    std::unique_ptr<TSettings> FreshSettings(const QString& applicationLines, QString* dataPath,
                                             const QString& folderName = QString()) {
        // The folder is "f", then the counter, then folderName. The third call with folderName "
        // Kalvó" gives "f3 Kalvó". The Data subfolder is only named here, not created, so the
        // database folder does not exist yet.
        const QString folder =
            QDir(m_root.path()).filePath(QStringLiteral("f%1%2").arg(++m_folderCount).arg(folderName));
        *dataPath = QDir(folder).filePath(QStringLiteral("Data"));
        QDir().mkpath(folder);
        const QString ini = QDir(folder).filePath(QStringLiteral("Kalvo.ini"));
        QFile file(ini);
        // A null result means the ini could not be written; callers QVERIFY the pointer before
        // use.
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        // Data= points at the not-yet-created folder. applicationLines go under [Application],
        // unless they begin with a newline and a new section header, as unknownEngineIsRefused
        // does with [Database].
        file.write(QStringLiteral("[Application]\nData=%1\n%2\n").arg(*dataPath, applicationLines).toUtf8());
        file.close();
        return std::make_unique<TSettings>(ini, folder);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }
    // Reset after each test so context set up by one test does not carry over to the next.
    void cleanup() { TAppContext::Reset(); }

    // The log capture starts after the TTestDatabase exists, so only the new TDataAccess's
    // construction is captured: exactly these four lines, in this order.
    void constructionIsTraced() {
        TTestDatabase db;
        TLogCapture log;
        TDataAccess dataAccess(db.Settings());
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 (QStringList{QStringLiteral("ENTER: TDataAccess.DataModuleCreate(TDataAccess)"),
                              QStringLiteral("ENTER: TDataAccess.Configure"),
                              QStringLiteral("RETURN: TDataAccess.Configure"),
                              QStringLiteral("RETURN: TDataAccess.DataModuleCreate")}));
    }

    // Whether the first connection may create a database depends on InitialAdminPassword being in
    // the ini. The third row adds a folder name with blanks, an accent, '%', '#', '?' and '=' to
    // check the path survives the URI.
    void missingDatabase_data() {
        QTest::addColumn<QString>("iniLines");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("folderName");
        QTest::newRow("no first password") << "" << false << "";
        QTest::newRow("first password in the settings") << "InitialAdminPassword=Indulo-Jelszo1" << true << "";
        // The database is opened by URI: characters with a meaning there must still name the folder.
        QTest::newRow("unusual folder name")
            << "InitialAdminPassword=Indulo-Jelszo1" << true << " Kalvó adatok 100% #1?x=y";
    }

    // Without the password, Connection creates no file. Its error must name the init command, the
    // [Application] section with the InitialAdminPassword key, and the full database path. With
    // the password, the new database holds exactly one user, Admin, whose hash verifies that
    // password.
    void missingDatabase() {
        QFETCH(QString, iniLines);
        QFETCH(bool, created);
        QFETCH(QString, folderName);
        QString dataPath;
        const auto settings = FreshSettings(iniLines, &dataPath, folderName);
        QVERIFY(settings);
        TDataAccess dataAccess(*settings);
        const QString error = ErrorOf([&] { dataAccess.Connection(); });
        const QString database = QDir(dataPath).filePath(QStringLiteral("Kalvo.db"));
        QCOMPARE(QFileInfo::exists(database), created);
        if (!created) {
            QVERIFY2(error.contains(QStringLiteral("kalvoctl init")), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("[Application]")) &&
                         error.contains(QStringLiteral("InitialAdminPassword")),
                     qPrintable(error));
            QVERIFY2(error.contains(database), qPrintable(error));
            return;
        }
        QCOMPARE(error, QString());
        QSqlQuery query = Run(dataAccess, TSqlStatement(QStringLiteral("select LoginName, PasswordHash from Users")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Admin"));
        QVERIFY(TPasswordHash::Verify(query.value(1).toString(), QStringLiteral("Indulo-Jelszo1")));
        QVERIFY(!query.next());
    }

    void foreignFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("other SQLite database") << "sqlite";
        QTest::newRow("empty version table") << "noversion";
    }

    // Three kinds of Kalvo.db that are not Kalvo databases: plain text, an SQLite file without a
    // SchemaVersion table, and an SQLite file with an empty SchemaVersion table. Each gets the
    // same refusal message, and the file keeps its digest.
    void foreignFileIsRefused() {
        QFETCH(QString, kind);
        QString dataPath;
        const auto settings = FreshSettings(QStringLiteral("InitialAdminPassword=Indulo-Jelszo1"), &dataPath);
        QVERIFY(QDir().mkpath(dataPath));
        const QString database = QDir(dataPath).filePath(QStringLiteral("Kalvo.db"));
        if (kind == QLatin1String("text")) {
            QFile file(database);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("Ez egy szövegfájl, nem adatbázis.\n").repeated(200));
        } else {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(database);
                QVERIFY(db.open());
                QSqlQuery query(db);
                QVERIFY(query.exec(kind == QLatin1String("sqlite")
                                       ? QStringLiteral("create table Other (X INTEGER)")
                                       : QStringLiteral("create table SchemaVersion (Version INTEGER)")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        }
        // Taken before TDataAccess sees the file, so any rewrite or replacement by Connection
        // would change the later digest.
        const QByteArray before = FileDigest(database);

        TDataAccess dataAccess(*settings);
        const QString error = ErrorOf([&] { dataAccess.Connection(); });
        QCOMPARE(error, QStringLiteral("A(z) %1 fájl nem Kalvo adatbázis.").arg(database));
        // Neither replaced by a new database nor touched.
        QCOMPARE(FileDigest(database), before);
    }

    // A SchemaVersion row one above LatestVersion is written through the test database's own
    // connection. A second TDataAccess on the same settings must then refuse to connect, with a
    // message mentioning a newer version.
    void newerSchemaIsRefused() {
        TTestDatabase db;
        Run(db.DataAccess(), TSqlStatement(QStringLiteral("insert into SchemaVersion (Version) values (:Version)"))
                                 .Bind(QStringLiteral(":Version"), TDatabaseSchema::LatestVersion() + 1));
        TDataAccess other(db.Settings());
        const QString error = ErrorOf([&] { other.Connection(); });
        QVERIFY2(error.contains(QStringLiteral("újabb változata")), qPrintable(error));
    }

    void connectionSettings() {
        if (TTestDatabase::IsServerRun())
            QSKIP("the embedded engine's connection settings (journal, foreign keys, busy wait)");
        TTestDatabase db;
        QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(Scalar(db.DataAccess(), QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
        QVERIFY(Scalar(db.DataAccess(), QStringLiteral("PRAGMA busy_timeout")).toInt() > 0);
    }

    // An engine the program does not know is refused, never taken for the embedded one.
    void unknownEngineIsRefused() {
        // The refusal is raised by the constructor itself, before any Connection call. The message
        // quotes the unknown value and lists sqlite and postgresql.
        QString dataPath;
        const std::unique_ptr<TSettings> settings =
            FreshSettings(QStringLiteral("\n[Database]\nEngine=oracle"), &dataPath);
        QVERIFY(settings);
        const QString error = ErrorOf([&] { TDataAccess refused(*settings); });
        QCOMPARE(error, QStringLiteral("Ismeretlen adatbázismotor a beállítófájl [Database] szakaszának Engine "
                                       "kulcsában: „oracle” (lehetséges: sqlite, postgresql)."));
    }

    // The server reads the repositories' SQLite spellings in its own: each row is one spelling, written out by hand.
    void serverSpelling_data() {
        // Each row pairs a SQLite phrase with what TPostgresDialect::Adapt must turn it into. The
        // last row keeps identifiers containing IsDeleted, like, upper and similar words
        // unchanged, so only whole words are rewritten.
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("server");
        QTest::newRow("null-safe equality")
            << "where TTTRef is new.TTTRef and ExpirationDate is :Day"
            << "where TTTRef is not distinct from new.TTTRef and ExpirationDate is not distinct from :Day";
        QTest::newRow("null-safe inequality") << "where a is not b"
                                              << "where a is distinct from b";
        QTest::newRow("null tests stay") << "where a is null or b is not null"
                                         << "where a is null or b is not null";
        QTest::newRow("case-blind like of codes") << "and QAV_TTT like :Code escape '\\'"
                                                  << "and QAV_TTT ilike :Code escape '\\'";
        QTest::newRow("Unicode upper") << "and upper(Name) like :Name"
                                       << "and kalvo_upper(Name) ilike :Name";
        QTest::newRow("flags") << "where IsDeleted = False and IsReported = True"
                               << "where IsDeleted = 0 and IsReported = 1";
        // An "indexed by" hint is removed for the server. A "cross join ... on", which only fixes
        // the join order in SQLite, becomes a plain join. A cross join without "on" is kept, as
        // the next row shows.
        QTest::newRow("index hint") << "from Prescription indexed by Prescription_CreationDate\n  join"
                                    << "from Prescription\n  join";
        QTest::newRow("join order fixed by a cross join")
            << "from Prescription\n  cross join Patient on Patient.Id = Prescription.PatientRef"
            << "from Prescription\n  join Patient on Patient.Id = Prescription.PatientRef";
        QTest::newRow("a real cross join stays") << "from StockLevel Later\n  cross join StockItem\n  join TTT on"
                                                 << "from StockLevel Later\n  cross join StockItem\n  join TTT on";
        QTest::newRow("names that hold the words stay")
            << "select IsDeleted, Islike, Analysis, Dislike from Upper_Table"
            << "select IsDeleted, Islike, Analysis, Dislike from Upper_Table";
    }
    // QTEST fetches the "server" column itself and compares it with Adapt's result.
    void serverSpelling() {
        QFETCH(QString, sqlite);
        QTEST(TPostgresDialect::Adapt(sqlite), "server");
    }

    // Two TDataAccess objects on the same settings. A row written through the first is visible to
    // the second, and destroying the first leaves the second able to write and read.
    void instancesHaveTheirOwnConnections() {
        TTestDatabase db;
        auto first = std::make_unique<TDataAccess>(db.Settings());
        TDataAccess second(db.Settings());
        AddText(*first, QStringLiteral("egyik"));
        QCOMPARE(CountText(second, QStringLiteral("egyik")), 1);
        first.reset();
        AddText(second, QStringLiteral("másik"));
        QCOMPARE(CountText(second, QStringLiteral("másik")), 1);
    }

    // The table may be named plainly, with a ".db" suffix, or in other letter case; all three must
    // give the same value.
    void lastAutoIncValue_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("table") << "Users";
        QTest::newRow("table file") << "Users.db";
        QTest::newRow("other case") << "users";
    }

    // With two users added, the last value equals max(Id). After that row is deleted, the value
    // stays the same, and the next insert gets last + 1. For example, Ids 1 and 2 give 2; deleting
    // 2 still gives 2; the third user gets Id 3.
    void lastAutoIncValue() {
        QFETCH(QString, name);
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        dataAccess.PutUser(SomeUser(QStringLiteral("elso")));
        dataAccess.PutUser(SomeUser(QStringLiteral("masodik")));
        const int last = Scalar(dataAccess, QStringLiteral("select max(Id) from Users")).toInt();
        QCOMPARE(dataAccess.GetLastAutoIncValue(name), last);
        // The value issued last, even when its row is gone: a new receipt line refers to value + 1.
        Run(dataAccess, TSqlStatement(QStringLiteral("delete from Users where Id = :Id")).Bind(":Id", last));
        QCOMPARE(dataAccess.GetLastAutoIncValue(name), last);
        dataAccess.PutUser(SomeUser(QStringLiteral("harmadik")));
        QCOMPARE(Scalar(dataAccess, QStringLiteral("select max(Id) from Users")).toInt(), last + 1);
    }

    // A known table that never received a row gives 0. An unknown name raises an error that names
    // it.
    void lastAutoIncValueOfUntouchedAndUnknownTables() {
        TTestDatabase db;
        QCOMPARE(db.DataAccess().GetLastAutoIncValue(QStringLiteral("StockItem.db")), 0);
        const QString error = ErrorOf([&] { db.DataAccess().GetLastAutoIncValue(QStringLiteral("NincsIlyen")); });
        QVERIFY2(error.contains(QStringLiteral("NincsIlyen")), qPrintable(error));
    }

    // The report's closing marks reported exactly the prescriptions it is given, however many, with the user and
    // the moment of the change, and leaves every other one as it was.
    void closingMarksTheGivenPrescriptions_data() {
        // Closed Ids are 7, 7 + step, 7 + 2·step, and so on. For example, step 3 with count 600
        // gives 7, 10, …, 1804, all within the 2000 rows created by the test.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 1 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("every third of many") << 3 << 600;
        QTest::newRow("more than a statement's share") << 1 << 1499;
    }

    // A recursive CTE inserts Prescriptions rows with Ids 1..2000, IsReported 0 and LastModifier
    // 0. Every row is then checked. Closed rows must have IsReported 1, LastModifier UserId and a
    // non-null LastModified. All other rows keep 0, 0 and a null LastModified. Each row is
    // counted, so no row may vanish.
    void closingMarksTheGivenPrescriptions() {
        QFETCH(int, step);
        QFETCH(int, count);
        constexpr int Prescriptions = 2000;
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Run(da, TSqlStatement(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where "
                                             "i < %1) insert into Prescription (Id, PrescriptionId, IsReported, "
                                             "LastModifier) select i, 'RX' || i, 0, 0 from n")
                                  .arg(Prescriptions)));
        QList<int32_t> ids;
        QSet<int> expected;
        for (int i = 0; i < count; ++i) {
            const int id = 7 + i * step;
            ids << id;
            expected.insert(id);
        }
        // Skipped for the empty row, where ids has no first element. Otherwise the duplicate Id
        // must not cause a second change or an error.
        if (!ids.isEmpty())
            ids << ids.first(); // a key given twice is closed once
        constexpr int UserId = 5;
        da.SetCurrentUserId(UserId);
        // The current user must be set before the update, because it is written into LastModifier.
        // The update runs inside InTransaction.
        da.InTransaction([&] { da.UpdateReportedPrescriptions(ids); });

        QSqlQuery query =
            Run(da, TSqlStatement(QStringLiteral(
                        "select Id, IsReported, LastModifier, LastModified from Prescription order by Id")));
        int rows = 0;
        while (query.next()) {
            ++rows;
            const int id = query.value(0).toInt();
            const bool closed = expected.contains(id);
            QCOMPARE(query.value(1).toInt(), closed ? 1 : 0);
            QCOMPARE(query.value(2).toInt(), closed ? UserId : 0);
            QCOMPARE(query.value(3).isNull(), !closed);
        }
        QCOMPARE(rows, Prescriptions);
    }

    // InTransaction returns the lambda's result. The overload without arguments reports whether a
    // transaction is open, and it must be false after commit. A second TDataAccess sees the row,
    // proving it was committed.
    void transactionCommits() {
        TTestDatabase db;
        const int result = db.DataAccess().InTransaction([&] {
            AddText(db.DataAccess(), QStringLiteral("véglegesítve"));
            return 42;
        });
        QCOMPARE(result, 42);
        QCOMPARE(db.DataAccess().InTransaction(), false);
        TDataAccess other(db.Settings());
        QCOMPARE(CountText(other, QStringLiteral("véglegesítve")), 1);
    }

    // The rollback must remove the inserted row and rethrow the original EFileError with its
    // message. Afterwards, no transaction may stay open, and a new transaction must still commit.
    void transactionRollsBackAndRethrows() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        QString caught;
        try {
            dataAccess.InTransaction([&] {
                AddText(dataAccess, QStringLiteral("visszavonva"));
                QCOMPARE(dataAccess.InTransaction(), true);
                throw EFileError(QStringLiteral("A fájl nem írható!"));
            });
        } catch (const EFileError& e) {
            caught = e.Message();
        }
        QCOMPARE(caught, QStringLiteral("A fájl nem írható!"));
        QCOMPARE(dataAccess.InTransaction(), false);
        QCOMPARE(CountText(dataAccess, QStringLiteral("visszavonva")), 0);
        // The connection is usable for the next transaction.
        dataAccess.InTransaction([&] { AddText(dataAccess, QStringLiteral("utána")); });
        QCOMPARE(CountText(dataAccess, QStringLiteral("utána")), 1);
    }

    // The inner InTransaction raises an error mentioning the transaction. Because it is raised
    // inside the outer lambda, the outer transaction rolls back too, so neither row remains.
    void nestedTransactionIsRefused() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        const QString error = ErrorOf([&] {
            dataAccess.InTransaction([&] {
                AddText(dataAccess, QStringLiteral("külső"));
                dataAccess.InTransaction([&] { AddText(dataAccess, QStringLiteral("belső")); });
            });
        });
        QVERIFY2(error.contains(QStringLiteral("tranzakció")), qPrintable(error));
        QCOMPARE(CountText(dataAccess, QStringLiteral("külső")), 0);
        QCOMPARE(CountText(dataAccess, QStringLiteral("belső")), 0);
    }

    // SQL upper must cover Hungarian accented letters, including ő and ű, not only ASCII.
    // upper(null) must stay null.
    void unicodeUpper() {
        TTestDatabase db;
        QSqlQuery query =
            Run(db.DataAccess(), TSqlStatement(QStringLiteral("select upper(:Text), upper(null)"))
                                     .Bind(QStringLiteral(":Text"), QStringLiteral("árvíztűrő tükörfúrógép")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"));
        QVERIFY(query.value(1).isNull());
    }

    // With upperCase, matching ignores case, accented letters included, but an accent still counts
    // as a different letter. Without it, the text must match as typed. The SQL wildcards '%' and
    // '_', the backslash and the quote are all matched as plain characters.
    void containsFilter_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<bool>("found");
        QTest::newRow("á finds Á") << "ÁDÁM ÉVA"
                                   << "á" << true << true;
        QTest::newRow("Á finds á") << "kovács ádám"
                                   << "ÁD" << true << true;
        QTest::newRow("ő finds Ő") << "Őrség"
                                   << "ő" << true << true;
        QTest::newRow("Ő finds ő") << "főorvos"
                                   << "Őo" << true << true;
        QTest::newRow("ű finds Ű") << "Űrhajós"
                                   << "rhaJÓ" << true << true;
        QTest::newRow("upper finds lower") << "Kovács"
                                           << "ÁCS" << true << true;
        QTest::newRow("accent counts") << "Kovacs"
                                       << "ács" << true << false;
        QTest::newRow("as typed") << "ádám"
                                  << "ád" << false << true;
        QTest::newRow("as typed, other case") << "Ádám"
                                              << "ád" << false << false;
        QTest::newRow("percent literal") << "50% kedvezmény"
                                         << "50%" << true << true;
        QTest::newRow("percent not a wildcard") << "500 forint"
                                                << "50%" << true << false;
        QTest::newRow("underscore literal") << "A_B"
                                            << "a_b" << true << true;
        QTest::newRow("underscore not a wildcard") << "AXB"
                                                   << "a_b" << true << false;
        QTest::newRow("backslash literal") << "C:\\Adat"
                                           << ":\\a" << true << true;
        QTest::newRow("backslash not an escape") << "C:Adat"
                                                 << ":\\a" << true << false;
        QTest::newRow("quote is plain text") << "O'Neil"
                                             << "o'n" << true << true;
    }

    void containsFilter() {
        QFETCH(QString, stored);
        QFETCH(QString, filter);
        QFETCH(bool, upperCase);
        QFETCH(bool, found);
        TTestDatabase db;
        AddText(db.DataAccess(), stored);
        // A second row that no filter in the table matches, so a filter that matched everything
        // would fail the comparison.
        AddText(db.DataAccess(), QStringLiteral("zaj"));
        TSqlStatement statement(QStringLiteral("select ComponentText\nfrom ClientMessage\nwhere 1 = 1"));
        statement.AddContainsFilter(QStringLiteral("ComponentText"), QStringLiteral("TextFilter"), filter, upperCase);
        QSqlQuery query = Run(db.DataAccess(), statement);
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString();
        QCOMPARE(rows, found ? QStringList{stored} : QStringList());
    }

    // An empty filter must leave the statement text unchanged and add no binding.
    void emptyFilterAddsNothing() {
        TSqlStatement statement(QStringLiteral("select *\nfrom Users\nwhere IsDeleted = False"));
        statement.AddContainsFilter(QStringLiteral("Name"), QStringLiteral("Name"), QString(), true);
        QCOMPARE(statement.Text(), QStringLiteral("select *\nfrom Users\nwhere IsDeleted = False"));
        QCOMPARE(statement.Bindings().size(), 0);
    }

    // Values are stored as ISO text with milliseconds. The zero TDateTime is stored as midnight of
    // 1899-12-30.
    void dateTimeRoundTrip_data() {
        QTest::addColumn<TDateTime>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("zero date") << TDateTime() << "1899-12-30T00:00:00.000";
        QTest::newRow("day") << TDateTime::FromYmd(2024, 2, 29) << "2024-02-29T00:00:00.000";
        QTest::newRow("moment") << TDateTime::FromDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 123)))
                                << "2023-12-31T23:59:58.123";
    }

    // What DateTimeValue writes, FieldDateTime must read back as an equal TDateTime.
    void dateTimeRoundTrip() {
        QFETCH(TDateTime, value);
        QFETCH(QString, stored);
        TTestDatabase db;
        Run(db.DataAccess(), TSqlStatement(QStringLiteral("insert into KalvoSetting (Created) values (:Created)"))
                                 .Bind(QStringLiteral(":Created"), TDataAccess::DateTimeValue(value)));
        QSqlQuery query = Run(db.DataAccess(), TSqlStatement(QStringLiteral("select Created from KalvoSetting")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), stored);
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), value);
    }

    // Stored texts read back as the program's date-time, whichever way they were written.
    void storedTextsRead_data() {
        // Shorter ISO forms are accepted: without milliseconds, or a day alone. A moment before
        // the zero date reads as a negative value: noon of 1899-12-29 is -0.5. An impossible day,
        // non-ASCII digits or an empty text read as the zero TDateTime.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<TDateTime>("expected");
        const TDateTime moment = TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15, 250)));
        QTest::newRow("storage format") << "2024-05-06T10:30:15.250" << moment;
        QTest::newRow("without milliseconds")
            << "2024-05-06T10:30:15" << TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15)));
        QTest::newRow("day only") << "2024-05-06" << TDateTime::FromYmd(2024, 5, 6);
        QTest::newRow("zero date") << "1899-12-30T00:00:00.000" << TDateTime();
        QTest::newRow("before the zero date") << "1899-12-29T12:00:00.000" << TDateTime(-0.5);
        QTest::newRow("leap day") << "2024-02-29T00:00:00.000" << TDateTime::FromYmd(2024, 2, 29);
        QTest::newRow("no such day") << "2023-02-29T00:00:00.000" << TDateTime();
        QTest::newRow("other digits") << QString::fromUtf8("٢٠٢٤-05-06T10:30:15.250") << TDateTime();
        QTest::newRow("empty") << "" << TDateTime();
    }
    void storedTextsRead() {
        QFETCH(QString, stored);
        QFETCH(TDateTime, expected);
        TTestDatabase db;
        Run(db.DataAccess(), TSqlStatement(QStringLiteral("insert into KalvoSetting (Created) values (:Created)"))
                                 .Bind(QStringLiteral(":Created"), stored));
        QSqlQuery query = Run(db.DataAccess(), TSqlStatement(QStringLiteral("select Created from KalvoSetting")));
        QVERIFY(query.next());
        // Both checks use the same row: the fixed expectation, and agreement with FromStorageText,
        // so the column reader and the general parser cannot drift apart.
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), expected);
        // The same value as the general reading of the storage text.
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), TDateTime::FromStorageText(stored));
    }

    // Null columns read as an empty text, a zero date-time, 0, 0.0 and false. A column name the
    // query lacks raises an error that names it.
    void nullColumnsReadAsZero() {
        TTestDatabase db;
        Run(db.DataAccess(), TSqlStatement(QStringLiteral("insert into KalvoSetting (CountryCode) values (null)")));
        QSqlQuery query =
            Run(db.DataAccess(),
                TSqlStatement(QStringLiteral("select CountryCode, Created, null as Number from KalvoSetting")));
        QVERIFY(query.next());
        QCOMPARE(TDataAccess::FieldText(query, "CountryCode"), QString());
        // The empty text must be a non-null QString, so callers can compare it without first
        // testing for null.
        QVERIFY(!TDataAccess::FieldText(query, "CountryCode").isNull());
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), TDateTime());
        QCOMPARE(TDataAccess::FieldInt(query, "Number"), 0);
        QCOMPARE(TDataAccess::FieldFloat(query, "Number"), 0.0);
        QCOMPARE(TDataAccess::FieldBool(query, "Number"), false);
        const QString error = ErrorOf([&] { TDataAccess::FieldInt(query, "NoSuchColumn"); });
        QVERIFY2(error.contains(QStringLiteral("NoSuchColumn")), qPrintable(error));
    }

    // The test database already holds county code '01' in MEGYEK, so the insert breaks a unique
    // key.
    void statementFailuresRaise_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("hungarian");
        QTest::addColumn<QString>("engine");
        QTest::newRow("unknown table") << "select * from NincsIlyen"
                                       << "Hibás adatbázis-utasítás"
                                       << "no such table";
        QTest::newRow("duplicate key") << "insert into MEGYEK (MEGYEKOD, MEGYENEV) values ('01', 'Másik')"
                                       << "Az adatbázis-művelet nem sikerült"
                                       << "UNIQUE constraint failed";
    }

    // Failures raise an EKalvoError whose message starts with a Hungarian prefix, followed by the
    // engine's own text. On a server run, that text's language depends on the server, so only its
    // presence is checked.
    void statementFailuresRaise() {
        QFETCH(QString, sql);
        QFETCH(QString, hungarian);
        QFETCH(QString, engine);
        TTestDatabase db;
        const QString error = ErrorOf([&] { Run(db.DataAccess(), TSqlStatement(sql)); });
        QVERIFY2(error.startsWith(hungarian), qPrintable(error));
        // The engine's own words follow; the server words them in the language of its own settings.
        if (TTestDatabase::IsServerRun())
            QVERIFY2(error.size() > hungarian.size() + 2, qPrintable(error));
        else
            QVERIFY2(error.contains(engine), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(tst_DataAccess)
#include "tst_dataaccess.moc"
