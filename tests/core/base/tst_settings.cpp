/*
 * Checks how TSettings reads a Kalvo ini file and where TProgramLocations looks for it. WriteIni
 * overwrites one Kalvo.ini in a temporary folder. Read builds the settings from that file with
 * /opt/kalvo/ as the program folder, so every default path can be compared as text. The slots
 * trace the value rules: integers, booleans, case and whitespace, sections, length, repeats,
 * encodings and the database section. The location slots build prefix, build, home and XDG trees,
 * check which ini, work folder and templates folder are chosen, and check that settings read from
 * there default into the work folder.
 */
#include "core/base/TProgramLocations.h"
#include "core/base/TSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_Settings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString WriteIni(const QByteArray& content) {
        const QString name = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile file(name);
        // Truncate, so a shorter content replaces the previous slot's file completely.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the ini file");
        file.write(content);
        return name;
    }

    // The second argument is the executable's folder, under which default paths such as Data and
    // Log are built.
    TSettings Read(const QByteArray& content) { return TSettings(WriteIni(content), QStringLiteral("/opt/kalvo/")); }

private slots:
    void missingFileGivesDefaults() {
        const TSettings s(m_dir.filePath(QStringLiteral("nincs.ini")), QStringLiteral("/opt/kalvo/"));
        QCOMPARE(s.SystemLanguage(), QStringLiteral("HUN"));
        // A missing file raises no error and gives only defaults, with the folders under the
        // executable's folder.
        QCOMPARE(s.LogPath(), QStringLiteral("/opt/kalvo/Log"));
        QCOMPARE(s.DataPath(), QStringLiteral("/opt/kalvo/Data"));
        QCOMPARE(s.PasswordExpirationInterval(), 60);
        QCOMPARE(s.DaysToPrescriptStockForOtherInstitute(), 15);
        QCOMPARE(s.MonthsBeforeWarnOnExpiredMedicine(), 2);
        QCOMPARE(s.AutoCheckUpdates(), false);
        // Only the scheme and the tail of the update address are pinned.
        QVERIFY(s.UpdateUrl().startsWith(QLatin1String("http://")));
        QVERIFY(s.UpdateUrl().endsWith(QLatin1String("/kalvo/aktualis/")));
        QCOMPARE(s.ProxyServerAddress(), QString());
        QCOMPARE(s.ProxyServerPort(), 80);
        QCOMPARE(s.InitialAdminPassword(), QString());
        QCOMPARE(s.DocumentProtectionPassword(), QStringLiteral("Kertavol730915"));
    }

    void exeFolderWithoutTrailingSeparator() {
        const TSettings s(m_dir.filePath(QStringLiteral("nincs.ini")), QStringLiteral("/opt/kalvo"));
        // A separator is added when the folder lacks one.
        QCOMPARE(s.DataPath(), QStringLiteral("/opt/kalvo/Data"));
    }

    void integerRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "30" << 30;
        QTest::newRow("signed") << "-5" << -5;
        QTest::newRow("plus") << "+7" << 7;
        // Hexadecimal is accepted with 0x, 0X or $ before it: 1E is 30.
        QTest::newRow("0x hex") << "0x1E" << 30;
        QTest::newRow("0X hex") << "0X1e" << 30;
        QTest::newRow("dollar hex") << "$1E" << 30;
        // All 32 bits set wraps to -1 instead of being refused.
        QTest::newRow("hex all bits") << "$FFFFFFFF" << -1;
        // Any text that is not a whole 32-bit integer falls back to the default 60.
        QTest::newRow("letters") << "abc" << 60;
        QTest::newRow("empty") << "" << 60;
        QTest::newRow("0x alone") << "0x" << 60;
        QTest::newRow("trailing junk") << "12abc" << 60;
        QTest::newRow("float") << "1.5" << 60;
        // One past INT32_MAX gives the default, while INT32_MIN below is still read.
        QTest::newRow("too big") << "2147483648" << 60;
        QTest::newRow("smallest") << "-2147483648" << INT32_MIN;
        QTest::newRow("double sign") << "--3" << 60;
    }
    void integerRule() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const TSettings s = Read("[Application]\nPasswordExpirationInterval=" + text.toUtf8() + "\n");
        QCOMPARE(s.PasswordExpirationInterval(), expected);
    }

    void booleanIsAnInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Any non-zero integer is true, including -1 and $10 (16); text such as true or yes is not
        // an integer and falls back to false.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("true is not an integer") << "true" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("hex") << "$10" << true;
    }
    void booleanIsAnInteger() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        const TSettings s = Read("[UpdateServices]\nAutoCheckUpdates=" + text.toUtf8() + "\n");
        QCOMPARE(s.AutoCheckUpdates(), expected);
    }

    void namesIgnoreCaseValuesAreTrimmed() {
        // Section and key names match in any case, spaces and tabs around names and values are
        // dropped, and CRLF line ends are read; 0x1F90 is 8080.
        const TSettings s = Read("[application]\r\n  systemlanguage =  ENG  \r\n[UPDATESERVICES]\r\n"
                                 "PROXYSERVERADDRESS=\tproxy.local \r\nproxyserverport = 0x1F90\r\n");
        QCOMPARE(s.SystemLanguage(), QStringLiteral("ENG"));
        QCOMPARE(s.ProxyServerAddress(), QStringLiteral("proxy.local"));
        QCOMPARE(s.ProxyServerPort(), 8080);
    }

    void emptyValueIsNotTheDefault() {
        // A key present with an empty value gives empty text, not the default.
        const TSettings s = Read("[Application]\nData=\nSystemLanguage=\n");
        QCOMPARE(s.DataPath(), QString());
        QCOMPARE(s.SystemLanguage(), QString());
    }

    void keyInWrongSectionIsNotFound() {
        // UpdateUrl and ProxyServerPort belong to another section, so placing them in
        // [Application] leaves their defaults.
        const TSettings s = Read("[Application]\nUpdateUrl=http://example.invalid/\nProxyServerPort=99\n");
        QVERIFY(s.UpdateUrl() != QStringLiteral("http://example.invalid/"));
        QCOMPARE(s.ProxyServerPort(), 80);
    }

    void textIsCutAt2047Characters() {
        const QByteArray longValue(3000, 'x');
        const TSettings s = Read("[Application]\nData=" + longValue + "\n");
        // A value of 3000 characters is cut to 2047.
        QCOMPARE(s.DataPath().size(), 2047);
    }

    void firstOccurrenceWins() {
        // The first SystemLanguage is kept, and Data in the repeated [Application] section is not
        // read, so the default path remains.
        const TSettings s = Read("[Application]\nSystemLanguage=HUN\nSystemLanguage=ENG\n[Application]\nData=/x\n");
        QCOMPARE(s.SystemLanguage(), QStringLiteral("HUN"));
        QCOMPARE(s.DataPath(), QStringLiteral("/opt/kalvo/Data"));
    }

    void garbageAndLoggingKeysAreIgnored() {
        // Lines before any section, a line with no key, an unclosed header, text with no '=' and
        // log4j keys are skipped; a value of 0 is still read as zero rather than taken as missing.
        const TSettings s = Read("log4j.rootLogger=TRACE, file\n= no key\n[broken\n[Application]\n"
                                 "just text\nlog4j.appender.file=x\nMonthsBeforeWarnOnExpiredMedicine=0\n");
        QCOMPARE(s.MonthsBeforeWarnOnExpiredMedicine(), 0);
        QCOMPARE(s.SystemLanguage(), QStringLiteral("HUN"));
    }

    void binaryFileGivesDefaults() {
        QByteArray bytes;
        // 4096 bytes of a fixed pattern that is not an ini: no setting is found, so all keep their
        // defaults.
        for (int i = 0; i < 4096; ++i)
            bytes.append(static_cast<char>((i * 37) & 0xFF));
        const TSettings s = Read(bytes);
        QCOMPARE(s.SystemLanguage(), QStringLiteral("HUN"));
        QCOMPARE(s.PasswordExpirationInterval(), 60);
    }

    void windows1250FileIsRead() {
        // "Adatbázis" written by a Windows editor in its own code page.
        const TSettings s = Read("[Application]\nData=C:\\Adatb\xE1zis\n");
        QCOMPARE(s.DataPath(), QStringLiteral("C:\\Adatbázis"));
    }

    void secretsComeFromTheirSettings() {
        const TSettings s = Read("[Application]\nInitialAdminPassword=Els0!\nDevelopmentPassword=a\n"
                                 "[Documents]\nProtectionPassword=Titok\n");
        QCOMPARE(s.InitialAdminPassword(), QStringLiteral("Els0!"));
        QCOMPARE(s.DevelopmentPassword(), QStringLiteral("a"));
        QCOMPARE(s.DocumentProtectionPassword(), QStringLiteral("Titok"));
    }

    // The database's place: the embedded file unless the [Database] section names a server; a password in the
    // section is never taken (it belongs in the password file or PGPASSWORD).
    void databaseSection_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sslMode");

        // With no [Database] section the engine is sqlite, the server fields are empty, the port
        // is 0 and the SSL mode is prefer.
        QTest::newRow("no section") << QByteArray("[Application]\nData=/d\n") << "sqlite" << false << "" << 0 << ""
                                    << ""
                                    << "prefer";
        // The engine value is trimmed and lower-cased, so " PostgreSQL " gives "postgresql".
        QTest::newRow("server")
            << QByteArray("[Database]\nEngine= PostgreSQL \nHost=db.example\nPort=5433\nName=kalvo\nUser=kalvo_app\n"
                          "SslMode=verify-full\nPassword=titok\n")
            << "postgresql" << true << "db.example" << 5433 << "kalvo"
            << "kalvo_app"
            << "verify-full";
        // With only engine and name given, host stays empty and port stays 0.
        QTest::newRow("server with libpq's defaults")
            << QByteArray("[Database]\nEngine=postgresql\nName=kalvo\n") << "postgresql" << true << "" << 0 << "kalvo"
            << ""
            << "prefer";
        // An unknown engine is kept as written, but IsPostgres is false.
        QTest::newRow("unknown engine kept for the refusal")
            << QByteArray("[Database]\nEngine=mysql\n") << "mysql" << false << "" << 0 << ""
            << ""
            << "prefer";
    }
    void databaseSection() {
        QFETCH(QByteArray, ini);
        const TSettings s = Read(ini);
        QTEST(s.Database().Engine, "engine");
        QTEST(s.Database().IsPostgres(), "server");
        QTEST(s.Database().Host, "host");
        QTEST(int(s.Database().Port), "port");
        QTEST(s.Database().Name, "name");
        QTEST(s.Database().User, "user");
        QTEST(s.Database().SslMode, "sslMode");
        // Password is empty in every row, even in "server", where the section sets one.
        QCOMPARE(s.Database().Password, QString());
    }

    // Where the settings are read from and the written files go, for a program in a build folder and one
    // installed under a prefix. Paths are relative to a temporary root: "prefix/bin" holds the installed
    // executables (with "prefix/share/kalvo" beside), "build/bin" the built ones, "home" the user's home,
    // "cfg" and "dat" the XDG folders when set, "etc" the machine's settings folder.
    void programLocations_data() {
        QTest::addColumn<QString>("exeFolder");
        QTest::addColumn<bool>("xdgSet");
        QTest::addColumn<QStringList>("existingInis");
        QTest::addColumn<QString>("expectedIni");
        QTest::addColumn<QString>("expectedWork");
        QTest::addColumn<QString>("expectedTemplates");
        QTest::newRow("build folder") << "build/bin" << true << QStringList{"cfg/Kalvo/Kalvo.ini", "etc/Kalvo.ini"}
                                      << "build/bin/Kalvo.ini"
                                      << "build/bin/"
                                      << "build/bin/Templates/";
        QTest::newRow("build folder with its ini")
            << "build/bin" << false << QStringList{"build/bin/Kalvo.ini", "home/.config/Kalvo/Kalvo.ini"}
            << "build/bin/Kalvo.ini"
            << "build/bin/"
            << "build/bin/Templates/";
        QTest::newRow("bin folder without a shared folder")
            << "other/bin" << false << QStringList{} << "other/bin/Kalvo.ini"
            << "other/bin/"
            << "other/bin/Templates/";
        QTest::newRow("installed, no ini") << "prefix/bin" << false << QStringList{} << "home/.config/Kalvo/Kalvo.ini"
                                           << "home/.local/share/Kalvo/"
                                           << "prefix/share/kalvo/Templates/";
        QTest::newRow("installed, user ini")
            << "prefix/bin" << false << QStringList{"home/.config/Kalvo/Kalvo.ini", "etc/Kalvo.ini"}
            << "home/.config/Kalvo/Kalvo.ini"
            << "home/.local/share/Kalvo/"
            << "prefix/share/kalvo/Templates/";
        QTest::newRow("installed, machine ini only")
            << "prefix/bin" << false << QStringList{"etc/Kalvo.ini", "prefix/bin/Kalvo.ini"} << "etc/Kalvo.ini"
            << "home/.local/share/Kalvo/"
            << "prefix/share/kalvo/Templates/";
        QTest::newRow("installed, XDG folders")
            << "prefix/bin" << true << QStringList{"home/.config/Kalvo/Kalvo.ini", "etc/Kalvo.ini"} << "etc/Kalvo.ini"
            << "dat/Kalvo/"
            << "prefix/share/kalvo/Templates/";
        QTest::newRow("installed, XDG user ini")
            << "prefix/bin" << true << QStringList{"cfg/Kalvo/Kalvo.ini", "etc/Kalvo.ini"} << "cfg/Kalvo/Kalvo.ini"
            << "dat/Kalvo/"
            << "prefix/share/kalvo/Templates/";
    }

    void programLocations() {
        QFETCH(QString, exeFolder);
        QFETCH(bool, xdgSet);
        QFETCH(QStringList, existingInis);
        QFETCH(QString, expectedIni);
        QFETCH(QString, expectedWork);
        QFETCH(QString, expectedTemplates);
        QTemporaryDir root;
        const QDir dir(root.path());
        // cfg and dat are not made here; they exist only when an ini under them is written below.
        for (const char* folder : {"prefix/bin", "prefix/share/kalvo", "build/bin", "other/bin", "home", "etc"})
            QVERIFY(dir.mkpath(QLatin1String(folder)));
        for (const QString& ini : existingInis) {
            // Each ini's parent folders are made first, such as cfg/Kalvo for cfg/Kalvo/Kalvo.ini.
            QVERIFY(dir.mkpath(QFileInfo(dir.filePath(ini)).path()));
            QFile file(dir.filePath(ini));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file's SystemLanguage is its own relative path, so the last check can tell
            // which file was read.
            file.write("[Application]\nSystemLanguage=" + ini.toUtf8() + "\n");
        }
        // Order: executable folder, home, XDG config and data folders (empty when unset), machine
        // folder.
        const TProgramLocations locations({dir.filePath(exeFolder), dir.filePath(QStringLiteral("home")),
                                           xdgSet ? dir.filePath(QStringLiteral("cfg")) : QString(),
                                           xdgSet ? dir.filePath(QStringLiteral("dat")) : QString(),
                                           dir.filePath(QStringLiteral("etc"))});
        // Only prefix/bin, the one with share/kalvo beside it, counts as installed; other/bin has
        // no such folder.
        QCOMPARE(locations.IsInstalled(), exeFolder == QLatin1String("prefix/bin"));
        // Not installed, the ini beside the executable wins whatever else exists. Installed, the
        // user's ini comes first (under XDG config when set, else home/.config), then the
        // machine's. An ini beside the executable is ignored, and with none present the user's
        // path is still returned.
        QCOMPARE(locations.IniFileName(QStringLiteral("Kalvo")), dir.filePath(expectedIni));
        // The work folder is the executable's folder for a build, and Kalvo under the XDG data
        // folder or home/.local/share for an install.
        QCOMPARE(locations.WorkFolder(), dir.filePath(expectedWork));
        QCOMPARE(locations.TemplatesFolder(), dir.filePath(expectedTemplates));
        // The settings read there put their default folders into the work folder.
        const TSettings s(locations.IniFileName(QStringLiteral("Kalvo")), locations.WorkFolder());
        QCOMPARE(s.DataPath(), dir.filePath(expectedWork + QStringLiteral("Data")));
        QCOMPARE(s.LogPath(), dir.filePath(expectedWork + QStringLiteral("Log")));
        // The language equals the expected file's path when that file was written, and the default
        // HUN otherwise.
        QCOMPARE(s.SystemLanguage(), existingInis.contains(expectedIni) ? expectedIni : QStringLiteral("HUN"));
    }

    // The base directory specification ignores relative XDG values; Kestro's settings file is looked up alike.
    void programLocationsIgnoreRelativeXdgFolders() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("usr/bin")) && dir.mkpath(QStringLiteral("usr/share/kalvo")));
        // Relative XDG folders count as unset, so the home folder's defaults are used.
        const TProgramLocations locations({dir.filePath(QStringLiteral("usr/bin")), QStringLiteral("/home/anna"),
                                           QStringLiteral("relative/cfg"), QStringLiteral("relative/dat"),
                                           QStringLiteral("/etc/kalvo")});
        // Candidates are the user's file, then the machine's; the executable's folder is not among
        // them for an install.
        QCOMPARE(locations.IniFileCandidates(QStringLiteral("Kestro")),
                 (QStringList{"/home/anna/.config/Kalvo/Kestro.ini", "/etc/kalvo/Kestro.ini"}));
        QCOMPARE(locations.WorkFolder(), QStringLiteral("/home/anna/.local/share/Kalvo/"));
    }

    void fileBesideTheExecutableWhateverTheWorkingDirectory() {
        // The default name is the executable's folder plus the program's name with .ini.
        const QString beside = TSettings::DefaultIniFileName();
        QCOMPARE(beside, QCoreApplication::applicationDirPath() + QStringLiteral("/tst_settings.ini"));
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Application]\nSystemLanguage=DEU\n");
        file.close();
        const QString previous = QDir::currentPath();
        // The working directory is moved away to show the file is found through the executable's
        // folder, not the current one.
        QDir::setCurrent(m_dir.path());
        const TSettings s;
        QDir::setCurrent(previous);
        // Removed before the checks, so a failed comparison does not leave the file beside the
        // executable.
        QFile::remove(beside);
        QCOMPARE(s.SystemLanguage(), QStringLiteral("DEU"));
        // The default data folder also lies beside the executable.
        QCOMPARE(s.DataPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Data"));
    }
};

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
