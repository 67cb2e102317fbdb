/*
 * Drives the kalvoctl binary through RunKalvoctl, passing passwords in the KALVO_PASSWORD and
 * KALVO_NEW_PASSWORD environment variables and the temporary folder as the last argument.
 * initTestCase builds one shared data folder: it writes an ini pointing Data at the folder, runs
 * init, changes the expired first Admin password, and adds a stock-handling-only user straight
 * into the SQLite file. The slots then reuse that folder. Tables() reads the database's own table
 * list, and the expected reindex progress lines are built from it.
 */
#include "TKalvoctlDataFolder.h"
#include "core/business/TUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// kalvoctl reindex, run as the real binary.
class tst_kalvoctl_reindex : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_db;

    using Result = TKalvoctlResult;

    // Both environment variables are passed on every run, and newPassword defaults to a null
    // string.
    Result Run(const QStringList& arguments, const QString& password, const QString& newPassword = QString()) {
        return RunKalvoctl(
            QStringLiteral(KALVOCTL_PATH), arguments,
            {{QStringLiteral("KALVO_PASSWORD"), password}, {QStringLiteral("KALVO_NEW_PASSWORD"), newPassword}},
            m_dir.path());
    }

    Result Reindex(const QString& user, const QString& password) {
        return Run({QStringLiteral("--ini"), m_ini, QStringLiteral("--user"), user, QStringLiteral("reindex")},
                   password);
    }

    // Lists user tables in sqlite_master rowid order, because the progress lines are compared in
    // order. The escape makes the underscore literal, since a bare "_" in LIKE matches any one
    // character and would hide more names than the internal sqlite_ tables.
    QStringList Tables() {
        QStringList names;
        {
            // The connection lives in an inner scope so that db and q are gone before
            // removeDatabase below, which Qt requires of a named connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
            db.setDatabaseName(m_db);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("select name from sqlite_master where type = 'table' and name not like "
                                  "'sqlite\\_%' escape '\\' order by rowid"));
            while (q.next())
                names << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tables"));
        return names;
    }

private slots:
    void initTestCase() {
        m_ini = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        // Assumes init creates the database as Kalvo.db inside the Data folder named in the ini.
        m_db = m_dir.filePath(QStringLiteral("Data/Kalvo.db"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Application]\nData=" + m_dir.filePath(QStringLiteral("Data")).toUtf8() + "\n");
        file.close();
        // The password given to init becomes Admin's first password.
        QCOMPARE(Run({QStringLiteral("--ini"), m_ini, QStringLiteral("init")}, QStringLiteral("Első1")).exitCode, 0);
        // The first password has expired: the administrator sets a new one first.
        QCOMPARE(Run({QStringLiteral("--ini"), m_ini, QStringLiteral("--user"), QStringLiteral("Admin"),
                      QStringLiteral("passwd")},
                     QStringLiteral("Első1"), QStringLiteral("Második2"))
                     .exitCode,
                 0);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(m_db);
            QVERIFY(db.open());
            QSqlQuery insert(db);
            // The arguments are the display name, then the login used later, then the password and
            // the rights. Giving only RightStockHandling makes this user lack the right reindex
            // asks for.
            QVERIFY(InsertTestUser(insert, QStringLiteral("Raktáros"), QStringLiteral("Raktar"),
                                   QStringLiteral("Raktar1"), RightStockHandling));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    // Stdout carries one summary line with the table count. Stderr carries one line per table, for
    // example "1/3\tUsers" for the first of three tables.
    void reindex_progressPerTable() {
        const QStringList tables = Tables();
        // Uses the second password, because the first one was replaced in initTestCase.
        const Result r = Reindex(QStringLiteral("Admin"), QStringLiteral("Második2"));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("A táblaindexek karbantartása befejeződött (%1 tábla).\n").arg(tables.size()));
        QStringList expected;
        for (qsizetype i = 0; i < tables.size(); ++i)
            expected << QStringLiteral("%1/%2\t%3").arg(i + 1).arg(tables.size()).arg(tables.at(i));
        QCOMPARE(r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    void reindex_needsUserAdminRight() {
        const Result r = Reindex(QStringLiteral("Raktar"), QStringLiteral("Raktar1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // Help needs neither an ini nor a login, so the password is empty.
    void reindex_help() {
        const Result r = Run({QStringLiteral("reindex"), QStringLiteral("--help")}, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("kizárólagos")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_reindex)
#include "tst_kalvoctl_reindex.moc"
