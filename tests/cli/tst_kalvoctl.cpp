/*
 * Runs the built kalvoctl binary as a separate process through RunKalvoctl and checks its exit
 * codes, standard output and standard error. Run passes the password and the new password in
 * KALVO_PASSWORD and KALVO_NEW_PASSWORD and can feed text to standard input. NewDataFolder writes
 * an ini file and runs init to make a data folder, while StoredAdminHash and ExecIn open the
 * resulting SQLite database directly to read the administrator's hash or change rows between runs.
 * The tests cover passwd, settings, init, the wait after failed logins, forced password changes, a
 * missing ini file, usage errors and the Hungarian help texts.
 */
#include "TKalvoctlDataFolder.h"
#include "core/base/TPasswordHash.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Runs the real kalvoctl binary, as administrators and scripts do.
class tst_KalvoCtl : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    using Result = TKalvoctlResult;

    // m_dir is the working directory of every run and one object for the whole class, so each test
    // chooses its own file and folder names inside it.
    Result Run(const QStringList& arguments, const QString& password = QString(), const QByteArray& input = {},
               const QString& newPassword = QString()) {
        // A null password or new password leaves its variable unset.
        return RunKalvoctl(
            QStringLiteral(KALVOCTL_PATH), arguments,
            {{QStringLiteral("KALVO_PASSWORD"), password}, {QStringLiteral("KALVO_NEW_PASSWORD"), newPassword}},
            m_dir.path(), input);
    }

    // Always m_dir/Kalvo.ini, truncated, so a later test replaces what an earlier one wrote;
    // qFatal stops the whole run if it cannot be written.
    QString WriteIni(const QByteArray& content) {
        const QString name = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the ini file");
        file.write(content);
        return name;
    }

    // The inner block destroys the database handle and query before removeDatabase, as Qt requires
    // for the named connection; the result is empty when the file cannot be opened or has no Admin
    // row.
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

    // A data folder made by init, with an ini file pointing at it; returns the ini file.
    QString NewDataFolder(const QString& name, const QString& adminPassword) {
        // The data folder and its ini file lie side by side in m_dir, e.g. m_dir/passwd and
        // m_dir/passwd.ini.
        const QString data = m_dir.filePath(name);
        const QString ini = m_dir.filePath(name + QStringLiteral(".ini"));
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the ini file");
        // A 30-day password expiry in the ini gives the administrator an expiry date that passwd
        // later reports.
        file.write("[Application]\nData=" + data.toUtf8() + "\nPasswordExpirationInterval=30\n");
        file.close();
        // The administrator's first password reaches init through KALVO_PASSWORD; a failed init
        // aborts every test, since later checks would be meaningless.
        if (Run({QStringLiteral("--ini"), ini, QStringLiteral("init")}, adminPassword).exitCode != 0)
            qFatal("init failed");
        return ini;
    }

    // Uses the same scoping as StoredAdminHash under its own connection name; any failure to open
    // or execute stops the run.
    static void ExecIn(const QString& databaseFile, const QString& statement) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exec"));
            db.setDatabaseName(databaseFile);
            if (!db.open() || !QSqlQuery(db).exec(statement))
                qFatal("statement failed");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("exec"));
    }

private slots:
    // A new data folder's administrator must change the expired first password; passwd does it headless.
    void passwdSetsANewPasswordAfterTheLogin() {
        // Each test gets its own data folder, so password changes here do not affect other tests.
        const QString ini = NewDataFolder(QStringLiteral("passwd"), QStringLiteral("Első1"));
        const QString db = m_dir.filePath(QStringLiteral("passwd/Kalvo.db"));
        const QStringList passwd{QStringLiteral("--ini"), ini, QStringLiteral("--user"), QStringLiteral("Admin"),
                                 QStringLiteral("passwd")};
        // Both passwords are given through the environment, so nothing is read from standard
        // input.
        const Result r = Run(passwd, QStringLiteral("Első1"), {}, QStringLiteral("Második2"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("lejárata")), qPrintable(r.out));
        QVERIFY(TPasswordHash::Verify(StoredAdminHash(db), QStringLiteral("Második2")));
        // The old password no longer logs in.
        const Result old = Run(passwd, QStringLiteral("Első1"), {}, QStringLiteral("Harmadik3"));
        // After the change the first password is rejected like any wrong password, with exit code
        // 1.
        QCOMPARE(old.exitCode, 1);
        QVERIFY2(old.err.contains(QStringLiteral("Azonosítási hiba!")), qPrintable(old.err));
        // That failure makes the name wait a second; the wait is taken as over (no test sleeps).
        ExecIn(db, QStringLiteral("delete from LoginFailure"));
        // Asked on the terminal: the new one twice.
        const Result asked = Run(passwd, QStringLiteral("Második2"), "Negyedik4\nNegyedik4\n");
        // Without KALVO_NEW_PASSWORD the new password is read from standard input, typed twice;
        // the login uses the password set before.
        QCOMPARE(asked.exitCode, 0);
        QVERIFY(TPasswordHash::Verify(StoredAdminHash(db), QStringLiteral("Negyedik4")));
    }

    // Every refusal is one Hungarian line on standard error and exit code 1; nothing is changed.
    void passwdRefusals_data() {
        // setup is SQL run on the new data folder before the command, and message is a part the
        // error line must contain.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // The options are empty, so no --user is given and the message must name that option.
        QTest::newRow("no user") << QStringList{} << "Első1"
                                 << "Második2"
                                 << ""
                                 << "--user";
        QTest::newRow("wrong password") << QStringList{"--user", "Admin"} << "rossz"
                                        << "Második2"
                                        << ""
                                        << "Azonosítási hiba!";
        // Login names are compared with their case, so admin fails like a wrong password.
        QTest::newRow("name in other case") << QStringList{"--user", "admin"} << "Első1"
                                            << "Második2"
                                            << ""
                                            << "Azonosítási hiba!";
        // A deleted user gets the same message as a wrong password, not one of its own.
        QTest::newRow("deleted") << QStringList{"--user", "Admin"} << "Első1"
                                 << "Második2"
                                 << "update Users set IsDeleted = 1"
                                 << "Azonosítási hiba!";
        // A suspended login, unlike a deleted one, is named in the message.
        QTest::newRow("suspended") << QStringList{"--user", "Admin"} << "Első1"
                                   << "Második2"
                                   << "update Users set IsClosedLogin = 1"
                                   << "le van tiltva";
        QTest::newRow("too short") << QStringList{"--user", "Admin"} << "Első1"
                                   << "ab"
                                   << ""
                                   << "túl rövid";
        // The message must quote the character the tool cannot store.
        QTest::newRow("not storable") << QStringList{"--user", "Admin"} << "Első1"
                                      << "jó☃jelszó"
                                      << ""
                                      << "nem tud tárolni: ☃";
        // This row brings its own --ini, so the test does not add the folder's ini file in front
        // of it.
        QTest::newRow("missing ini") << QStringList{"--ini", "/nincs/ilyen.ini", "--user", "Admin"} << "Első1"
                                     << "Második2"
                                     << ""
                                     << "nem létezik";
    }
    void passwdRefusals() {
        QFETCH(QStringList, options);
        QFETCH(QString, password);
        QFETCH(QString, newPassword);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // Spaces in the data tag become dashes, e.g. refuse-wrong-password, so each row has a
        // fresh data folder within the shared m_dir.
        const QString name = QStringLiteral("refuse-%1").arg(QString(QTest::currentDataTag()).replace(' ', '-'));
        const QString ini = NewDataFolder(name, QStringLiteral("Első1"));
        const QString db = m_dir.filePath(name + QStringLiteral("/Kalvo.db"));
        if (!setup.isEmpty())
            ExecIn(db, setup);
        // The hash before the run proves below that a refusal changed nothing.
        const QString hashBefore = StoredAdminHash(db);
        // For the wrong password row the arguments become --ini, the folder's ini, --user, Admin,
        // passwd; the missing ini row keeps its own --ini.
        QStringList arguments = options.contains(QStringLiteral("--ini")) ? QStringList() : QStringList{"--ini", ini};
        arguments << options << QStringLiteral("passwd");
        const Result r = Run(arguments, password, {}, newPassword);
        QCOMPARE(r.exitCode, 1);
        // The refusal must be a single line that starts with Hiba: and ends in the one newline
        // counted below.
        QVERIFY2(r.err.startsWith(QLatin1String("Hiba: ")) && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(StoredAdminHash(db), hashBefore);
    }

    void settingsPrintsEffectiveValues() {
        // The interval is written in hex and AutoCheckUpdates as -1, to show that the printed
        // values are the effective ones rather than the raw text.
        const QString ini = WriteIni("[Application]\nSystemLanguage=ENG\nPasswordExpirationInterval=0x1E\n"
                                     "InitialAdminPassword=titok\n[UpdateServices]\nAutoCheckUpdates=-1\n");
        const Result r = Run({QStringLiteral("--ini"), ini, QStringLiteral("settings")});
        QCOMPARE(r.exitCode, 0);
        // Sixteen key and value lines, tab-separated, the first naming the ini file in use.
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines.first(), QStringLiteral("IniFile\t%1").arg(ini));
        QVERIFY(lines.contains(QStringLiteral("SystemLanguage\tENG")));
        QVERIFY(lines.contains(QStringLiteral("PasswordExpirationInterval\t30")));
        QVERIFY(lines.contains(QStringLiteral("AutoCheckUpdates\t1")));
        // ProxyServerPort is absent from the ini, so its default appears; DataPath is m_dir/Data
        // because the ini names no data folder.
        QVERIFY(lines.contains(QStringLiteral("ProxyServerPort\t80")));
        QVERIFY(lines.contains(QStringLiteral("DataPath\t%1/Data").arg(m_dir.path())));
        QVERIFY(lines.contains(QStringLiteral("InitialAdminPassword\t***")));
        // The secret is masked as *** and appears nowhere in the output.
        QVERIFY(!r.out.contains(QLatin1String("titok")));
        // The automatic backups go into the data folder unless a folder is named.
        QVERIFY(lines.contains(QStringLiteral("BackupFolder\t%1/Data/Backup").arg(m_dir.path())));
        // Fourteen backups are kept when the ini says nothing else.
        QVERIFY(lines.contains(QStringLiteral("BackupKeep\t14")));
    }

    // Installed under a prefix (a "share/kalvo" beside its "bin"), the tool cannot write beside itself: without
    // --ini it reads the user's settings file, else the machine's, and the default data folder lies in the
    // user's data folder.
    void installedToolUsesTheUserFolders() {
        // A usr/bin beside a usr/share/kalvo makes the copied binary count as installed under a
        // prefix.
        const QDir root(m_dir.filePath(QStringLiteral("installed")));
        QVERIFY(root.mkpath(QStringLiteral("usr/bin")) && root.mkpath(QStringLiteral("usr/share/kalvo")));
        const QString tool = root.filePath(QStringLiteral("usr/bin/kalvoctl"));
        QVERIFY(QFile::copy(QStringLiteral(KALVOCTL_PATH), tool));
        const QString home = root.filePath(QStringLiteral("home"));
        // HOME points into the temporary tree, and the two XDG variables are null, the form that
        // leaves a variable unset, so the user folders follow HOME.
        const QList<QPair<QString, QString>> environment{{QStringLiteral("HOME"), home},
                                                         {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                                                         {QStringLiteral("XDG_DATA_HOME"), QString()}};
        const auto settings = [&] {
            const Result r = RunKalvoctl(tool, {QStringLiteral("settings")}, environment, m_dir.path());
            return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        const QString userIni = home + QStringLiteral("/.config/Kalvo/Kalvo.ini");
        const QString machineIni = QStringLiteral("/etc/kalvo/Kalvo.ini");
        // No user ini exists yet, so the tool names the machine's file when the test machine has
        // one, else the user path.
        QStringList lines = settings();
        QVERIFY2(lines.size() == 16, qPrintable(lines.join(QLatin1Char('\n'))));
        // The user path need not exist for it to be reported as the file in use.
        QCOMPARE(lines.first(), QStringLiteral("IniFile\t%1").arg(QFile::exists(machineIni) ? machineIni : userIni));
        QVERIFY(QDir(home).mkpath(QStringLiteral(".config/Kalvo")));
        QFile file(userIni);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Application]\nSystemLanguage=ENG\n");
        file.close();
        // Once the user's file exists it is read first, even where the machine's file exists too.
        lines = settings();
        QCOMPARE(lines.first(), QStringLiteral("IniFile\t%1").arg(userIni));
        QVERIFY(lines.contains(QStringLiteral("SystemLanguage\tENG")));
        // With no Data key the data and log folders go under ~/.local/share/Kalvo.
        QVERIFY(lines.contains(QStringLiteral("DataPath\t%1/.local/share/Kalvo/Data").arg(home)));
        QVERIFY(lines.contains(QStringLiteral("LogPath\t%1/.local/share/Kalvo/Log").arg(home)));
    }

    void initCreatesTheDataFolderOnce() {
        const QString data = m_dir.filePath(QStringLiteral("uj/Data"));
        // init with --data and no ini; the password comes from KALVO_PASSWORD and the output names
        // the Admin user.
        const Result first = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("Kezdő1"));
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.out.contains(QLatin1String("Admin")), qPrintable(first.out));
        const QString hash = StoredAdminHash(data + QStringLiteral("/Kalvo.db"));
        QVERIFY(TPasswordHash::Verify(hash, QStringLiteral("Kezdő1")));
        // The stored value is a hash that verifies against the password and does not contain it in
        // plain text.
        QVERIFY(!hash.contains(QStringLiteral("Kezdő1")));

        // A second init on the same folder is refused with another password and leaves the first
        // hash in place.
        const Result second = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("más"));
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(QStringLiteral("már létezik")), qPrintable(second.err));
        QVERIFY(TPasswordHash::Verify(StoredAdminHash(data + QStringLiteral("/Kalvo.db")), QStringLiteral("Kezdő1")));
    }

    void initAsksThePasswordTwice_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Without KALVO_PASSWORD the password is asked on the terminal twice, one line each.
        QTest::newRow("matching") << QByteArray("Jelszó9\nJelszó9\n") << 0 << QString();
        QTest::newRow("different") << QByteArray("Jelszó9\nJelszó8\n") << 1 << QStringLiteral("nem egyezik");
        QTest::newRow("empty") << QByteArray("\n\n") << 1 << QStringLiteral("kötelező");
        // The same rule as for every later password (kalvoctl passwd, the password dialog): at least 3 characters.
        QTest::newRow("two characters") << QByteArray("ab\nab\n") << 1
                                        << QStringLiteral("A megadott jelszó túl rövid!");
        // Three characters is the shortest accepted password.
        QTest::newRow("three characters") << QByteArray("abc\nabc\n") << 0 << QString();
    }
    void initAsksThePasswordTwice() {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // One folder per data row, e.g. kerdez-matching, so each init starts from nothing.
        const QString data = m_dir.filePath(QStringLiteral("kerdez-%1").arg(QTest::currentDataTag()));
        const Result r = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QString(), input);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The database file exists only when init succeeded; a refused password leaves no database
        // behind.
        QCOMPARE(QFile::exists(data + QStringLiteral("/Kalvo.db")), exitCode == 0);
    }

    void initTakesTheDataFolderFromTheSettings() {
        // The ini names the data folder and no --data is given, so init must take it from the
        // settings.
        const QString data = m_dir.filePath(QStringLiteral("beallitott"));
        const QString ini = WriteIni("[Application]\nData=" + data.toUtf8() + "\n");
        const Result r = Run({QStringLiteral("--ini"), ini, QStringLiteral("init")}, QStringLiteral("abc"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(data + QStringLiteral("/Kalvo.db")));
    }

    void initFailsCleanlyWhereNoFolderCanBeMade() {
        // An ordinary file named fajl stands where a folder would be needed, so fajl/Data cannot
        // be created.
        QFile blocker(m_dir.filePath(QStringLiteral("fajl")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString data = blocker.fileName() + QStringLiteral("/Data");
        const Result r = Run({QStringLiteral("init"), QStringLiteral("--data"), data}, QStringLiteral("abc"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QLatin1String("Hiba: ")), qPrintable(r.err));
    }

    // Failed logins are kept in the data folder: a later run under that name waits, known user or not, with the
    // same message, right password or wrong; once the wait is over the right password logs in and the failures
    // are forgotten. The rows are written with the real time, so no run has to sleep.
    void loginWaitsAfterFailures() {
        // A data folder with its own ini and administrator, made once by the helper for this test.
        TKalvoctlDataFolder folder{QStringLiteral(KALVOCTL_PATH)};
        QVERIFY(folder.Create());
        // Clears the name's failure row, then, unless count is 0, writes one with the count and a
        // LastFailed that many seconds in the past.
        const auto failures = [&folder](const QString& loginName, int count, qint64 secondsAgo) {
            return folder.Fill([&](QSqlQuery& query) {
                query.prepare(QStringLiteral("delete from LoginFailure where LoginName = :Name"));
                query.bindValue(QStringLiteral(":Name"), loginName);
                query.exec();
                if (count == 0)
                    return;
                query.prepare(QStringLiteral("insert into LoginFailure (LoginName, FailedCount, LastFailed) values "
                                             "(:Name, :Count, :Last)"));
                query.bindValue(QStringLiteral(":Name"), loginName);
                query.bindValue(QStringLiteral(":Count"), count);
                query.bindValue(QStringLiteral(":Last"),
                                QDateTime::currentDateTime().addSecs(-secondsAgo).toString(Qt::ISODateWithMs));
                query.exec();
            });
        };
        // Returns the stored failure count as text, or an empty string when the name has no row.
        const auto stored = [&folder](const QString& loginName) {
            QString row;
            folder.Fill([&](QSqlQuery& query) {
                query.prepare(QStringLiteral("select FailedCount from LoginFailure where LoginName = :Name"));
                query.bindValue(QStringLiteral(":Name"), loginName);
                if (query.exec() && query.next())
                    row = query.value(0).toString();
            });
            return row;
        };
        const QString password = QString::fromUtf8(TKalvoctlDataFolder::AdminPassword);
        const QString waiting = QStringLiteral("Túl sok sikertelen bejelentkezési kísérlet!");

        // Five failures a moment ago: 16 s to wait, for the administrator and for a name nobody has.
        for (const QString& name : {QStringLiteral("Admin"), QStringLiteral("Senki")}) {
            // The same row is written for the administrator and for Senki, a name with no user.
            QVERIFY(failures(name, 5, 0));
            const Result r = folder.Run({QStringLiteral("stock")}, name, password);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ") + waiting), qPrintable(r.err));
            // The pattern accepts 0 to 19 seconds, so time passing between writing the row and the
            // tool's check does not fail the test.
            QVERIFY2(r.err.contains(QRegularExpression(QStringLiteral("várjon 1?[0-9] másodpercet"))),
                     qPrintable(r.err));
            // A refused run while waiting neither raises nor clears the count.
            QCOMPARE(stored(name), QStringLiteral("5"));
        }
        // A wrong password of a name without failures is counted.
        const Result wrong = folder.Run({QStringLiteral("stock")}, QStringLiteral("Admin2"), QStringLiteral("rossz"));
        // Admin2 has no failure row, so no wait applies and the wrong password is counted as a
        // first failure.
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(QStringLiteral("Azonosítási hiba!")), qPrintable(wrong.err));
        QCOMPARE(stored(QStringLiteral("Admin2")), QStringLiteral("1"));
        // The wait is over: the right password logs in and the failures are gone.
        QVERIFY(failures(QStringLiteral("Admin"), 5, 60));
        // Runs with the folder's default login; success deletes the name's failure row.
        const Result later = folder.Run({QStringLiteral("stock")});
        QCOMPARE(later.exitCode, 0);
        QCOMPARE(stored(QStringLiteral("Admin")), QString());
    }

    // A user whose password an administrator gave is refused until it sets an own one with passwd.
    void givenPasswordMustBeChangedFirst() {
        TKalvoctlDataFolder folder{QStringLiteral(KALVOCTL_PATH)};
        QVERIFY(folder.Create());
        // The flag marks the administrator's password as one that must be changed before any other
        // command.
        QVERIFY(folder.Fill([](QSqlQuery& query) {
            QVERIFY(query.exec(QStringLiteral("update Users set MustChangePassword = 1 where LoginName = 'Admin'")));
        }));
        const Result refused = folder.Run({QStringLiteral("stock")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("az első belépéskor meg kell változtatni")),
                 qPrintable(refused.err));
        // The passwd run calls RunKalvoctl directly, since it needs KALVO_NEW_PASSWORD alongside
        // the password.
        const Result passwd =
            RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                        {QStringLiteral("--ini"), folder.IniFileName(), QStringLiteral("--user"),
                         QStringLiteral("Admin"), QStringLiteral("passwd")},
                        {{QStringLiteral("KALVO_PASSWORD"), QString::fromUtf8(TKalvoctlDataFolder::AdminPassword)},
                         {QStringLiteral("KALVO_NEW_PASSWORD"), QStringLiteral("Sajat-Jelszo-9")}});
        QCOMPARE(passwd.exitCode, 0);
        // The new password now logs in to an ordinary command.
        const Result after =
            folder.Run({QStringLiteral("stock")}, QStringLiteral("Admin"), QStringLiteral("Sajat-Jelszo-9"));
        QCOMPARE(after.exitCode, 0);
    }

    // A settings file named with --ini that does not exist is refused by every command before it does anything,
    // also by those that would not read it (init with --data): one Hungarian line, exit code 1, nothing made.
    void missingIniIsRefusedByEveryCommand_data() {
        QTest::addColumn<QStringList>("command");
        // The --data row checks that the ini is refused even where the data folder is named
        // without it.
        QTest::newRow("init --data") << QStringList{"init", "--data", "uj-adat"};
        QTest::newRow("init") << QStringList{"init"};
        QTest::newRow("settings") << QStringList{"settings"};
        QTest::newRow("passwd") << QStringList{"passwd"};
        QTest::newRow("reindex") << QStringList{"reindex"};
        QTest::newRow("check-duplicates") << QStringList{"check-duplicates"};
        QTest::newRow("import-tessel") << QStringList{"import-tessel", "nincs.mdb"};
        QTest::newRow("import-bno") << QStringList{"import-bno", "nincs.csv"};
        QTest::newRow("stock") << QStringList{"stock"};
        QTest::newRow("stock-report") << QStringList{"stock-report", "--output", "keszlet.xlsx"};
        QTest::newRow("report create") << QStringList{"report", "create", "--month", "2026-11", "--output", "ki"};
    }
    void missingIniIsRefusedByEveryCommand() {
        QFETCH(QStringList, command);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString ini = work.filePath(QStringLiteral("nincs-ilyen.ini"));
        // A user and a password are given, so the refusal cannot come from a missing login.
        const Result r =
            RunKalvoctl(QStringLiteral(KALVOCTL_PATH), QStringList{"--ini", ini, "--user", "Admin"} + command,
                        {{QStringLiteral("KALVO_PASSWORD"), QStringLiteral("Első1")}}, work.path());
        QCOMPARE(r.exitCode, 1);
        // The whole standard error is compared, so the ini path must be the only detail in the
        // line.
        QCOMPARE(r.err, QStringLiteral("Hiba: A beállítófájl nem létezik: %1\n").arg(ini));
        QCOMPARE(r.out, QString());
        // Not the data folder, not an output file, nothing.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void usageErrorsAndHelp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        // Usage errors exit with 2, help with 0, and an ini path that is a folder with 1.
        QTest::newRow("no command") << QStringList() << 2 << "Használat";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "Ismeretlen parancs";
        QTest::newRow("unknown option") << QStringList{"init", "--nope"} << 2 << "nope";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "init";
        QTest::newRow("init help") << QStringList{"init", "--help"} << 0 << "KALVO_PASSWORD";
        QTest::newRow("settings help") << QStringList{"settings", "--help"} << 0 << "Kulcs<TAB>";
        QTest::newRow("passwd help") << QStringList{"passwd", "--help"} << 0 << "KALVO_NEW_PASSWORD";
        QTest::newRow("unreadable ini") << QStringList{"--ini", "/", "settings"} << 1 << "nem olvasható";
    }
    // Every subcommand whose help must be in Hungarian.
    void subcommandHelpIsHungarian_data() {
        QTest::addColumn<QString>("command");
        for (const char* command : {"init", "settings", "import-tessel", "check-duplicates", "stock", "report",
                                    "passwd", "reindex", "import-bno", "stock-report"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }
    void subcommandHelpIsHungarian() {
        QFETCH(QString, command);
        const Result r = Run({command, QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        // Only the first line of the output is the usage line checked below.
        const QString usage = r.out.left(r.out.indexOf(QLatin1Char('\n')));
        QVERIFY2(usage.startsWith(
                     QStringLiteral("Használat: kalvoctl [--ini FÁJL] [--user NÉV] %1 [kapcsolók]").arg(command)),
                 qPrintable(usage));
        QVERIFY2(r.out.contains(QStringLiteral("\nKapcsolók:\n")), qPrintable(r.out));
        // None of the English words that a default command line parser would print may appear.
        for (const char* english : {"Usage:", "Options:", "Arguments:", "[options]"})
            QVERIFY2(!r.out.contains(QLatin1String(english)), qPrintable(r.out));
    }

    void usageErrorsAndHelp() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        const Result r = Run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        // The text is searched in both streams, since help goes to output and usage errors may go
        // to error.
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
    }
};

// The tests only start processes and open databases, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_KalvoCtl)
#include "tst_kalvoctl.moc"
