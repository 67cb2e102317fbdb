// The automatic backup's once-a-day rule and the rotation of the kept archives, and the reading of a manifest.
#include "TTestDatabase.h"
#include "TZipContent.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TBackupManifest.h"
#include "core/services/TBackupService.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// Builds a time on a fixed December 2026 day, and every expected archive name below is derived
// from that year and month. For example, At(4, 0) is midnight on the 4th, which the service names
// Kalvo-20261204-000000.zip.
TDateTime At(int day, int hour, int minute = 0) {
    return TDateTime::FromDateTime(QDateTime(QDate(2026, 12, day), QTime(hour, minute)));
}

// QDir::Files leaves directories out, so the blocking folder in the failure test never shows up
// here. Because the names carry the time as yyyyMMdd-hhmmss, name order is also time order. The
// foreign Kalvo-kezi.zip sorts last because a letter follows every digit.
QStringList Archives(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name);
}
} // namespace

class tst_backupservice : public QObject {
    Q_OBJECT

private slots:
    // Closing the program several times a day makes one backup that day; each new day adds one and, beyond the
    // number to keep, removes the oldest, never an archive of another name.
    void autoBackup_onceADayKeepingTheNewest() {
        // The rotation test copies the local SQLite file, so it only means something when the test
        // database is local.
        if (TTestDatabase::IsServerRun())
            QSKIP("copies the SQLite database file; a server database is backed up on the server");
        // The extra settings text sets Keep=3, so at most three dated archives should remain after
        // each backup.
        TTestDatabase db(false, QStringLiteral("\n[Backup]\nKeep=3\n"));
        // The fixed clock is shared with the data access, so the service stamps its archives from
        // it, and SetNow moves time forward for each simulated close.
        const auto clock = std::make_shared<TFixedClock>(At(1, 9));
        db.DataAccess().SetClock(clock);
        TBackupService service(db.DataAccess(), db.Settings());
        const QString folder = QDir(db.DataPath()).filePath(QStringLiteral("Backup"));
        // Both sides go through cleanPath, so separators or a trailing slash cannot make the
        // default Backup folder under the data path compare unequal.
        QCOMPARE(QDir::cleanPath(service.BackupFolder()), QDir::cleanPath(folder));
        QVERIFY(QDir().mkpath(folder));
        // This archive matches *.zip but not the dated name, so rotation must neither count it nor
        // remove it.
        QFile other(QDir(folder).filePath(QStringLiteral("Kalvo-kezi.zip")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        // One simulated program close: when it happens, whether a backup is expected, and which
        // file names that backup should remove.
        struct TClose {
            int Day;
            int Hour;
            bool Made;
            QStringList Removed;
        };
        // Trace with Keep=3: the 1st at 9:00 makes one and 17:00 the same day makes none. The 2nd
        // and 3rd reach three archives. At 0:00 on the 4th, only an hour after 23:00, a new day
        // makes a fourth, and the oldest (the 1st) goes. The 6th, skipping the 5th, drops the 2nd.
        const QList<TClose> closes{
            {1, 9, true, {}},
            {1, 17, false, {}},
            {2, 8, true, {}},
            {3, 8, true, {}},
            {3, 23, false, {}},
            {4, 0, true, {QStringLiteral("Kalvo-20261201-090000.zip")}},
            {6, 12, true, {QStringLiteral("Kalvo-20261202-080000.zip")}},
        };
        for (const TClose& close : closes) {
            clock->SetNow(At(close.Day, close.Hour));
            const TAutoBackupResult result = service.AutoBackup();
            QCOMPARE(result.Made, close.Made);
            QStringList removed;
            for (const QString& file : result.Removed)
                removed << QFileInfo(file).fileName();
            QCOMPARE(removed, close.Removed);
            // NotRemoved stays empty because every archive chosen for removal could be deleted.
            QVERIFY(result.NotRemoved.isEmpty());
            // Day padded to two digits gives 01..06, and hour*10000 padded to six digits gives
            // hhmmss with zero minutes and seconds. For example, hour 8 gives 080000 and hour 0
            // gives 000000.
            if (close.Made)
                QCOMPARE(QFileInfo(result.Backup.FileName).fileName(),
                         QStringLiteral("Kalvo-202612%1-%2.zip")
                             .arg(close.Day, 2, 10, QLatin1Char('0'))
                             .arg(close.Hour * 10000, 6, 10, QLatin1Char('0')));
        }
        // The three newest dated archives remain, plus the foreign one, which rotation never
        // touched.
        QCOMPARE(Archives(folder), (QStringList{"Kalvo-20261203-080000.zip", "Kalvo-20261204-000000.zip",
                                                "Kalvo-20261206-120000.zip", "Kalvo-kezi.zip"}));
        // The database image is stored in the archive as Kalvo.db, and a SQLite file begins with
        // the "SQLite format 3" header.
        TZipContent newest(QDir(folder).filePath(QStringLiteral("Kalvo-20261206-120000.zip")));
        QVERIFY(newest.IsValid());
        QVERIFY(newest.Read(QStringLiteral("Kalvo.db")).startsWith("SQLite format 3"));
    }

    // A backup that cannot be made is an error, and the archives kept so far stay.
    void autoBackup_failureKeepsOldArchives() {
        if (TTestDatabase::IsServerRun())
            QSKIP("copies the SQLite database file; a server database is backed up on the server");
        // With Keep=1 a successful second backup would delete the first, so the archive surviving
        // here shows that the failure stops before any rotation.
        TTestDatabase db(false, QStringLiteral("\n[Backup]\nKeep=1\n"));
        const auto clock = std::make_shared<TFixedClock>(At(1, 9));
        db.DataAccess().SetClock(clock);
        TBackupService service(db.DataAccess(), db.Settings());
        QVERIFY(service.AutoBackup().Made);
        const QStringList before = Archives(service.BackupFolder());
        QCOMPARE(before.size(), 1);
        // The next day's archive name is taken by a folder: the backup fails before anything is removed.
        clock->SetNow(At(2, 9));
        // A folder takes the exact name the service would write at 09:00 on the 2nd, so creating
        // that archive fails.
        QVERIFY(QDir(service.BackupFolder()).mkdir(QStringLiteral("Kalvo-20261202-090000.zip")));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, service.AutoBackup());
        // The blocking folder is not listed because Archives lists files only, so equality means
        // the archive from the 1st is still there.
        QCOMPARE(Archives(service.BackupFolder()), before);
    }

    void autoBackup_unusableFolder() {
        if (TTestDatabase::IsServerRun())
            QSKIP("no automatic backup on close when the database is on a server (it is saved on the server)");
        // This database only provides a root path in which to create an ordinary file.
        TTestDatabase probe;
        const QString file = QDir(probe.RootPath()).filePath(QStringLiteral("plain.txt"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // The Folder setting points beneath a regular file, so that folder can never be created,
        // and the error must name the offending path.
        TTestDatabase db(false, QStringLiteral("\n[Backup]\nFolder=%1/Backup\n").arg(file));
        TBackupService service(db.DataAccess(), db.Settings());
        // A try/catch is used instead of QVERIFY_THROWS_EXCEPTION so that the caught message can
        // be inspected.
        try {
            service.AutoBackup();
            QFAIL("no error");
        } catch (const EKalvoError& e) {
            QVERIFY2(e.Message().contains(file), qPrintable(e.Message()));
        }
    }

    // Workstations of a server database do not each dump it on close: the server's own backup does that.
    void autoBackup_notOnAServerDatabase() {
        TTestDatabase db;
        // This settings file shares the test's data path but names a postgresql engine, while the
        // service keeps using the local data access. The decision therefore rests on the settings
        // alone.
        const QString ini = QDir(db.RootPath()).filePath(QStringLiteral("Server.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Application]\nData=%1\n[Database]\nEngine=postgresql\nName=kalvo\n")
                       .arg(db.DataPath())
                       .toUtf8());
        file.close();
        const TSettings serverSettings(ini, db.RootPath());
        QVERIFY(serverSettings.Database().IsPostgres());
        TBackupService service(db.DataAccess(), serverSettings);
        QVERIFY(!service.AutoBackup().Made);
        // Not even the Backup folder is created when no backup is made.
        QVERIFY(!QDir(QDir(db.DataPath()).filePath(QStringLiteral("Backup"))).exists());
    }

    // Keep falls back to 14 when it is missing, zero or not a number. Zero is refused because
    // rotation would then delete the archive just made.
    void keepSetting_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("keep");
        QTest::newRow("default") << "" << 14;
        QTest::newRow("given") << "[Backup]\nKeep=30\n" << 30;
        QTest::newRow("zero would delete the new one") << "[Backup]\nKeep=0\n" << 14;
        QTest::newRow("not a number") << "[Backup]\nKeep=sok\n" << 14;
    }

    void keepSetting() {
        QFETCH(QString, ini);
        QFETCH(int, keep);
        // The leading newline keeps the [Backup] header on a line of its own, as in the other
        // tests.
        TTestDatabase db(false, QStringLiteral("\n") + ini);
        QCOMPARE(db.Settings().BackupKeep(), keep);
    }

    // The StockItem count of 12345678901 is beyond 32-bit range, so the round trip checks that
    // counts survive as 64-bit values. Created carries seconds in UTC.
    void manifest_roundTrip() {
        TBackupManifest manifest;
        manifest.ProgramVersion = QStringLiteral("1.2.3.4");
        manifest.SchemaVersion = 6;
        manifest.Created = QDateTime(QDate(2026, 12, 13), QTime(20, 1, 2), Qt::UTC);
        manifest.Engine = QStringLiteral("SQLite");
        manifest.ImageName = QStringLiteral("Kalvo.db");
        // Sixty-four lower-case hex characters have the shape of a SHA-256 digest in hex.
        manifest.ImageSha256 = QString(64, QLatin1Char('a'));
        manifest.RowCounts = {{QStringLiteral("StockItem"), 12345678901LL}, {QStringLiteral("Users"), 2}};
        TBackupManifest read;
        QString error;
        QVERIFY2(TBackupManifest::FromJson(manifest.ToJson(), read, error), qPrintable(error));
        QCOMPARE(read.ProgramVersion, manifest.ProgramVersion);
        QCOMPARE(read.SchemaVersion, 6);
        QCOMPARE(read.Created, manifest.Created);
        QCOMPARE(read.ImageName, manifest.ImageName);
        QCOMPARE(read.ImageSha256, manifest.ImageSha256);
        QCOMPARE(read.RowCounts, manifest.RowCounts);
    }

    // Each row replaces one key of an otherwise valid manifest. The cases are a foreign format, a
    // schema of zero, an unparsable time, an image path leaving the archive root, a hash of the
    // wrong length or case, and counts that are not an object or hold a negative, fractional or
    // text value.
    void manifest_refused_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("other format") << "Format" << QJsonValue(QStringLiteral("zip"));
        QTest::newRow("schema step zero") << "SchemaVersion" << QJsonValue(0);
        QTest::newRow("no creation time") << "Created" << QJsonValue(QStringLiteral("tegnap"));
        QTest::newRow("image in a folder") << "Image" << QJsonValue(QStringLiteral("../Kalvo.db"));
        QTest::newRow("short hash") << "ImageSha256" << QJsonValue(QStringLiteral("abc"));
        QTest::newRow("upper-case hash") << "ImageSha256" << QJsonValue(QString(64, QLatin1Char('A')));
        QTest::newRow("counts not an object") << "RowCounts" << QJsonValue(3);
        QTest::newRow("negative count") << "RowCounts" << QJsonValue(QJsonObject{{QStringLiteral("Users"), -1}});
        QTest::newRow("fractional count") << "RowCounts" << QJsonValue(QJsonObject{{QStringLiteral("Users"), 1.5}});
        QTest::newRow("text count") << "RowCounts" << QJsonValue(QJsonObject{{QStringLiteral("Users"), "2"}});
    }

    void manifest_refused() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json{{QStringLiteral("Format"), QStringLiteral("Kalvo biztonsági mentés")},
                         {QStringLiteral("ProgramVersion"), QStringLiteral("1.0.0.0")},
                         {QStringLiteral("SchemaVersion"), 6},
                         {QStringLiteral("Created"), QStringLiteral("2026-12-13T20:00:00Z")},
                         {QStringLiteral("Engine"), QStringLiteral("SQLite")},
                         {QStringLiteral("Image"), QStringLiteral("Kalvo.db")},
                         {QStringLiteral("ImageSha256"), QString(64, QLatin1Char('0'))},
                         {QStringLiteral("RowCounts"), QJsonObject{{QStringLiteral("Users"), 1}}}};
        TBackupManifest read;
        QString error;
        // The untouched manifest must be accepted first, so that the refusal below can only come
        // from the one replaced key.
        QVERIFY(TBackupManifest::FromJson(QJsonDocument(json).toJson(), read, error));
        // QJsonObject::insert overwrites the existing key, leaving every other field valid.
        json.insert(key, value);
        QVERIFY(!TBackupManifest::FromJson(QJsonDocument(json).toJson(), read, error));
        // A refusal must also fill in the error text.
        QVERIFY(!error.isEmpty());
        // Input that is not JSON at all is refused as well.
        QVERIFY(!TBackupManifest::FromJson("not json", read, error));
    }
};

QTEST_GUILESS_MAIN(tst_backupservice)
#include "tst_backupservice.moc"
