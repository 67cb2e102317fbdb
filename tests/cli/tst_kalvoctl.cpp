#include "core/base/TPasswordHash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Runs the real kalvoctl binary, as administrators and scripts do.
class tst_KalvoCtl : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    struct Result {
        int exitCode;
        QString out;
        QString err;
    };

    Result Run(const QStringList& arguments, const QString& password = QString(), const QByteArray& input = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KALVO_PASSWORD"));
        if (!password.isNull())
            env.insert(QStringLiteral("KALVO_PASSWORD"), password);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(KALVOCTL_PATH), arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("kalvoctl did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString WriteIni(const QByteArray& content) {
        const QString name = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the ini file");
        file.write(content);
        return name;
    }

    static QString StoredAdminHash(const QString& databaseFile) {
        QString hash;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(databaseFile);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("select PasswordHash from Users where LoginName = 'Admin'")) && q.next())
                    hash = q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return hash;
    }

private slots:
    void settingsPrintsEffectiveValues() {
        const QString ini = WriteIni("[Application]\nSystemLanguage=ENG\nPasswordExpirationInterval=0x1E\n"
                                     "InitialAdminPassword=titok\n[UpdateServices]\nAutoCheckUpdates=-1\n");
        const Result r = Run({QStringLiteral("--ini"), ini, QStringLiteral("settings")});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines.contains(QStringLiteral("SystemLanguage\tENG")));
        QVERIFY(lines.contains(QStringLiteral("PasswordExpirationInterval\t30")));
        QVERIFY(lines.contains(QStringLiteral("AutoCheckUpdates\t1")));
        QVERIFY(lines.contains(QStringLiteral("ProxyServerPort\t80")));
        QVERIFY(lines.contains(QStringLiteral("DataPath\t%1/Data").arg(m_dir.path())));
        QVERIFY(lines.contains(QStringLiteral("InitialAdminPassword\t***")));
        QVERIFY(!r.out.contains(QLatin1String("titok")));
    }

    void initCreatesTheDataFolderOnce() {
        const QString data = m_dir.filePath(QStringLiteral("uj/Data"));
        const Result first = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("Kezdő1"));
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.out.contains(QLatin1String("Admin")), qPrintable(first.out));
        const QString hash = StoredAdminHash(data + QStringLiteral("/Kalvo.db"));
        QVERIFY(TPasswordHash::Verify(hash, QStringLiteral("Kezdő1")));
        QVERIFY(!hash.contains(QStringLiteral("Kezdő1")));

        const Result second = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("más"));
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(QStringLiteral("már létezik")), qPrintable(second.err));
        QVERIFY(TPasswordHash::Verify(StoredAdminHash(data + QStringLiteral("/Kalvo.db")), QStringLiteral("Kezdő1")));
    }

    void initAsksThePasswordTwice_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("matching") << QByteArray("Jelszó9\nJelszó9\n") << 0 << QString();
        QTest::newRow("different") << QByteArray("Jelszó9\nJelszó8\n") << 1 << QStringLiteral("nem egyezik");
        QTest::newRow("empty") << QByteArray("\n\n") << 1 << QStringLiteral("kötelező");
    }
    void initAsksThePasswordTwice() {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString data = m_dir.filePath(QStringLiteral("kerdez-%1").arg(QTest::currentDataTag()));
        const Result r = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QString(), input);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(QFile::exists(data + QStringLiteral("/Kalvo.db")), exitCode == 0);
    }

    void initTakesTheDataFolderFromTheSettings() {
        const QString data = m_dir.filePath(QStringLiteral("beallitott"));
        const QString ini = WriteIni("[Application]\nData=" + data.toUtf8() + "\n");
        const Result r = Run({QStringLiteral("--ini"), ini, QStringLiteral("init")}, QStringLiteral("abc"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(data + QStringLiteral("/Kalvo.db")));
    }

    void initFailsCleanlyWhereNoFolderCanBeMade() {
        QFile blocker(m_dir.filePath(QStringLiteral("fajl")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString data = blocker.fileName() + QStringLiteral("/Data");
        const Result r = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("abc"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("Hiba: ")), qPrintable(r.err));
    }

    void usageErrorsAndHelp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("no command") << QStringList() << 2 << "Használat";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "Ismeretlen parancs";
        QTest::newRow("unknown option") << QStringList{"init", "--nope"} << 2 << "nope";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "init";
        QTest::newRow("init help") << QStringList{"init", "--help"} << 0 << "KALVO_PASSWORD";
        QTest::newRow("settings help") << QStringList{"settings", "--help"} << 0 << "Kulcs<TAB>";
    }
    void usageErrorsAndHelp() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        const Result r = Run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
    }
};

QTEST_GUILESS_MAIN(tst_KalvoCtl)
#include "tst_kalvoctl.moc"
