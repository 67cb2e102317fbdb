// kalvoctl backup and restore, run as the real binary on a demo folder made by the program's own flows.
#include "TKalvoctlDataFolder.h"
#include "TZipContent.h"
#include "core/business/TUser.h"
#include "core/persistence/TDatabaseSchema.h"
#include "core/services/TBackupArchive.h"
#include "core/services/TBackupManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>
#include <unistd.h>

namespace {
// Login name used by every run made through Run; its password is read from the demo command's
// output in initTestCase.
const QString Admin = QStringLiteral("Admin");

// Each table with its rows, read straight from the file.
using TCounts = QMap<QString, qint64>;
} // namespace

// Drives the kalvoctl binary as a child process against one temporary data folder that all test
// functions share, so each test must leave the live database usable by the next. The static
// helpers open the SQLite file directly to take table counts and stock sums before and after a
// command, and every check compares those snapshots with the exit code and the two output streams.
class tst_kalvoctl_backup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once by initTestCase and handed to the program through the KALVO_PASSWORD environment
    // variable on each Run.
    QString m_adminPassword;
    // Path of the ini file written in initTestCase that points the program at Data().
    QString m_ini;
    // Counter behind NewName; it only grows, so every name made in one run is distinct.
    int m_names = 0;

    QString Data() const { return m_dir.filePath(QStringLiteral("Data")); }
    QString Database() const { return Data() + QStringLiteral("/Kalvo.db"); }
    // Gives a fresh path in the temporary folder: with m_names at 3 and suffix ".zip" it returns
    // "f4.zip" under m_dir. The suffix may contain slashes, which is how a path under a folder
    // that does not exist is made.
    QString NewName(const QString& suffix) {
        return m_dir.filePath(QStringLiteral("f%1%2").arg(++m_names).arg(suffix));
    }

    // Runs one statement on its own named connection and returns each result row as its column
    // values joined by '|'. Failure to open or to execute aborts the whole run through qFatal.
    // Delete statements also go through here; their result is simply empty.
    static QStringList Rows(const QString& database, const QString& sql) {
        const QString connection = QStringLiteral("backup-test");
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(database);
            if (!db.open())
                qFatal("cannot open %s", qPrintable(database));
            QSqlQuery query(db);
            if (!query.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            while (query.next()) {
                QStringList columns;
                // Every column is converted to text, so numbers come back in their string form and
                // rows compare as plain strings.
                for (int i = 0; i < query.record().count(); ++i)
                    columns << query.value(i).toString();
                rows << columns.join(QLatin1Char('|'));
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return rows;
    }

    // Lists every table except SQLite's own (the underscore is escaped because LIKE treats it as a
    // wildcard), then counts each table with a second query. An empty count result would read as
    // 0, since value(0) is then an empty string.
    static TCounts Counts(const QString& database) {
        TCounts counts;
        for (const QString& table :
             Rows(database, QStringLiteral("select name from sqlite_master where type = 'table' and name not like "
                                           "'sqlite\\_%' escape '\\'")))
            counts.insert(
                table, Rows(database, QStringLiteral("select count(*) from \"%1\"").arg(table)).value(0).toLongLong());
        return counts;
    }

    // The stock per medicine and expiry day, summed from the lines.
    static QStringList Stock(const QString& database) {
        // Groups lines by medicine reference and expiry date and sums each quantity times the
        // multiplier of its operation type, so a quantity of 5 under a multiplier of -1 counts as
        // -5. The ordering lets two results be compared element by element.
        return Rows(database, QStringLiteral("select TTTRef, ExpirationDate, round(sum(Quantity * (select Multiplier "
                                             "from StockOperationType where Id = OperationRef)), 6) from StockItem "
                                             "group by TTTRef, ExpirationDate order by 1, 2"));
    }

    // Places the ini and Admin login options before the caller's arguments, passes the password
    // through the environment, and forwards the temporary folder path and optional input bytes,
    // which answer the restore prompt.
    TKalvoctlResult Run(const QStringList& arguments, const QByteArray& input = QByteArray()) {
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                           QStringList{QStringLiteral("--ini"), m_ini, QStringLiteral("--user"), Admin} + arguments,
                           {{QStringLiteral("KALVO_PASSWORD"), m_adminPassword}}, m_dir.path(), input);
    }

    // Writes a backup to a fresh name and returns its path. A failure aborts the run, because the
    // tests that call this have nothing to restore without it.
    QString MakeBackup() {
        const QString file = NewName(QStringLiteral(".zip"));
        const TKalvoctlResult r = Run({QStringLiteral("backup"), QStringLiteral("--output"), file});
        if (r.exitCode != 0)
            qFatal("backup failed: %s", qPrintable(r.err));
        return file;
    }

    // Names only, not paths, of the database copies that restore keeps in the data folder; tests
    // compare this list before and after a run to see whether a copy was added.
    QStringList KeptCopies() const {
        return QDir(Data()).entryList({QStringLiteral("Kalvo-visszaallitas-elott-*.db")}, QDir::Files);
    }

    // A backup rebuilt from a good one: its image changed by the statements, its manifest by the edit; the
    // manifest's hash and counts follow the changed image unless the edit says otherwise.
    QString Tampered(const QString& good, const QStringList& imageStatements,
                     const std::function<void(QJsonObject&)>& editManifest) {
        // The image is extracted to its own file so that statements can change it without touching
        // the good archive.
        TZipContent zip(good);
        const QString image = NewName(QStringLiteral(".db"));
        QFile out(image);
        if (!out.open(QIODevice::WriteOnly) || out.write(zip.Read(QStringLiteral("Kalvo.db"))) < 0)
            qFatal("cannot write %s", qPrintable(image));
        out.close();
        // Statements run on the extracted copy, never on the live database; any failing statement
        // aborts the run.
        if (!imageStatements.isEmpty()) {
            const QString connection = QStringLiteral("tamper");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(image);
                db.open();
                QSqlQuery query(db);
                for (const QString& statement : imageStatements) {
                    if (!query.exec(statement))
                        qFatal("%s", qPrintable(query.lastError().text()));
                }
            }
            QSqlDatabase::removeDatabase(connection);
        }
        // Hash, row counts and schema version are recomputed from the changed image in that order,
        // all before editManifest runs, so an edit can overwrite any of them and is then the only
        // mismatch.
        QFile in(image);
        in.open(QIODevice::ReadOnly);
        QJsonObject manifest = QJsonDocument::fromJson(zip.Read(QStringLiteral("manifest.json"))).object();
        manifest.insert(
            QStringLiteral("ImageSha256"),
            QString::fromLatin1(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex()));
        QJsonObject counts;
        const TCounts imageCounts = Counts(image);
        for (auto it = imageCounts.cbegin(); it != imageCounts.cend(); ++it)
            counts.insert(it.key(), it.value());
        manifest.insert(QStringLiteral("RowCounts"), counts);
        // Highest applied schema step in the image; for an image with an extra step inserted, it
        // is that inserted step.
        const QString version = Rows(image, QStringLiteral("select max(Version) from SchemaVersion")).value(0);
        manifest.insert(QStringLiteral("SchemaVersion"), version.toInt());
        editManifest(manifest);
        const QString file = NewName(QStringLiteral(".zip"));
        // The archive is rebuilt with the program's own writer, so a refusal comes from its
        // content and not from its zip form.
        TBackupArchive::Write(file, QJsonDocument(manifest).toJson(), QStringLiteral("manifest.json"),
                              QStringLiteral("Kalvo.db"), image);
        return file;
    }

private slots:
    // Builds the shared data folder once with the demo command, using a fixed seed and small sizes
    // (two months, ten prescriptions), then writes an ini that names the folder.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const TKalvoctlResult demo = RunKalvoctl(
            QStringLiteral(KALVOCTL_PATH),
            {QStringLiteral("demo"), QStringLiteral("--data"), Data(), QStringLiteral("--months"), QStringLiteral("2"),
             QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--prescriptions"), QStringLiteral("10")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        // The demo prints the Admin login as a line of the name, a tab and the password; the
        // multiline anchors pick that one line out of the rest of the output.
        m_adminPassword = QRegularExpression(QStringLiteral("^Admin\\t(\\S+)$"), QRegularExpression::MultilineOption)
                              .match(demo.out)
                              .captured(1);
        QVERIFY(!m_adminPassword.isEmpty());
        m_ini = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile ini(m_ini);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Application]\nData=" + Data().toUtf8() + "\n");
    }

    // The archive holds the image and a manifest that describes it, checked with a zip reader of its own.
    void backup_writesArchiveWithManifest() {
        const QString file = NewName(QStringLiteral(".zip"));
        const TKalvoctlResult r = Run({QStringLiteral("backup"), QStringLiteral("--output"), file});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Standard output carries only the absolute path of the written archive.
        QCOMPARE(r.out.trimmed(), QFileInfo(file).absoluteFilePath());
        const TCounts live = Counts(Database());

        TZipContent zip(file);
        QVERIFY(zip.IsValid());
        // The order is part of the check: manifest first, then the image.
        QCOMPARE(zip.Names(), (QStringList{QStringLiteral("manifest.json"), QStringLiteral("Kalvo.db")}));
        // Method 8 is deflate in the zip format, so the image must be stored compressed.
        QCOMPARE(zip.CompressionMethod(QStringLiteral("Kalvo.db")), 8);
        const QByteArray image = zip.Read(QStringLiteral("Kalvo.db"));
        const QJsonObject manifest = QJsonDocument::fromJson(zip.Read(QStringLiteral("manifest.json"))).object();
        QCOMPARE(manifest.value(QStringLiteral("ImageSha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(manifest.value(QStringLiteral("SchemaVersion")).toInt(),
                 Rows(Database(), QStringLiteral("select max(Version) from SchemaVersion")).value(0).toInt());
        QVERIFY(!manifest.value(QStringLiteral("ProgramVersion")).toString().isEmpty());
        const QDateTime created =
            QDateTime::fromString(manifest.value(QStringLiteral("Created")).toString(), Qt::ISODate);
        // Created must parse as an ISO date within two minutes of the current UTC time, which
        // allows for a slow run but rejects a missing or stale value.
        QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        const QJsonObject counts = manifest.value(QStringLiteral("RowCounts")).toObject();
        QCOMPARE(counts.size(), live.size());
        for (auto it = live.cbegin(); it != live.cend(); ++it) {
            // The login of the backup itself changes no row count.
            QCOMPARE(qint64(counts.value(it.key()).toDouble(-1)), it.value());
        }
        // Guards against an empty demo, which would make the stock comparisons in later tests
        // prove nothing.
        QVERIFY(live.value(QStringLiteral("StockItem")) > 0);
        // Nothing of the work is left beside it.
        QCOMPARE(
            QDir(m_dir.path())
                .entryList({QStringLiteral(".kalvo-*"), QStringLiteral("*.tmp*")}, QDir::AllEntries | QDir::Hidden),
            QStringList());
    }

    // Without --output the archive goes to a Backup folder inside the data folder, named with an
    // 8-digit date and a 6-digit time. The file is deleted afterwards so later folder listings
    // stay unaffected.
    void backup_defaultsToTheBackupFolder() {
        const TKalvoctlResult r = Run({QStringLiteral("backup")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QFileInfo written(r.out.trimmed());
        QCOMPARE(written.absolutePath(), QDir(Data()).filePath(QStringLiteral("Backup")));
        QVERIFY(QRegularExpression(QStringLiteral("^Kalvo-\\d{8}-\\d{6}\\.zip$")).match(written.fileName()).hasMatch());
        QVERIFY(written.isFile());
        QVERIFY(QFile::remove(written.absoluteFilePath()));
    }

    // Three targets the command must refuse: an existing file, a path whose folder does not exist,
    // and a path under a plain file.
    void backup_refusesUnusableTarget_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("existing file") << "existing";
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("folder that is a file") << "under-file";
    }

    void backup_refusesUnusableTarget() {
        QFETCH(QString, kind);
        QString target;
        // Written into the existing target and read back afterwards to show that the refusal left
        // it untouched.
        const QByteArray before("do not overwrite");
        if (kind == QLatin1String("existing")) {
            target = NewName(QStringLiteral(".zip"));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        } else if (kind == QLatin1String("missing")) {
            target = NewName(QStringLiteral("/none/backup.zip"));
        } else {
            const QString plain = NewName(QStringLiteral(".txt"));
            QFile file(plain);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The .txt file is created empty, so the parent of the target is a file and not a
            // folder.
            target = plain + QStringLiteral("/backup.zip");
        }
        const TKalvoctlResult r = Run({QStringLiteral("backup"), QStringLiteral("--output"), target});
        // A refusal exits with 1, prints nothing to standard output and begins its error text with
        // a fixed prefix.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: A mentés")), qPrintable(r.err));
        if (kind == QLatin1String("existing")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        } else {
            QVERIFY(!QFileInfo::exists(target));
        }
    }

    // Backup, then changes, then restore: the tables and the stock are those of the backup again, and the
    // replaced database is kept beside it with the changes.
    void restore_roundTrip() {
        const TCounts countsBefore = Counts(Database());
        const QStringList stockBefore = Stock(Database());
        const QString backup = MakeBackup();
        // Kept copies from earlier tests may already exist, so the test checks for growth by one
        // and not for an absolute number.
        const QStringList keptBefore = KeptCopies();
        // Deletes the three newest stock lines directly in the file, giving a change that the
        // restore must undo.
        Rows(Database(), QStringLiteral("delete from StockItem where Id in (select Id from StockItem order by Id desc "
                                        "limit 3)"));
        // Confirms that the deletion changed the stock, so the later equality really shows the
        // restore at work.
        QVERIFY(Stock(Database()) != stockBefore);

        // --yes skips the confirmation prompt.
        const TKalvoctlResult r = Run({QStringLiteral("restore"), QStringLiteral("--yes"), backup});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(Counts(Database()), countsBefore);
        QCOMPARE(Stock(Database()), stockBefore);
        const QStringList kept = KeptCopies();
        QCOMPARE(kept.size(), keptBefore.size() + 1);
        // Restore prints the path of the kept copy; only its last segment is used and is rebuilt
        // under Data() to find the file.
        const QString keptFile = QDir(Data()).filePath(r.out.trimmed().section(QLatin1Char('/'), -1));
        QVERIFY(QFileInfo(keptFile).isFile());
        // The kept copy is the database as it was just before the restore, so it holds exactly
        // three fewer stock lines than the backup.
        QCOMPARE(Counts(keptFile).value(QStringLiteral("StockItem")),
                 countsBefore.value(QStringLiteral("StockItem")) - 3);
        // The restored folder works: the integrity check passes on it.
        const TKalvoctlResult check = Run({QStringLiteral("check")});
        // Both output streams are shown if the check fails.
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    }

    // Three replies to the prompt: an explicit no, end of input with nothing typed, and the answer
    // in the "yes" row. Only the last one replaces the database.
    void restore_asksBeforeReplacing_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no") << QByteArray("n\n") << false;
        QTest::newRow("nothing typed") << QByteArray() << false;
        QTest::newRow("yes") << QByteArray("i\n") << true;
    }

    void restore_asksBeforeReplacing() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, replaced);
        const QString backup = MakeBackup();
        const qint64 lines = Counts(Database()).value(QStringLiteral("StockItem"));
        // Deletes the newest stock line so the count tells the outcome: lines if the database was
        // replaced, lines - 1 if it was not.
        Rows(Database(), QStringLiteral("delete from StockItem where Id = (select max(Id) from StockItem)"));

        const TKalvoctlResult r = Run({QStringLiteral("restore"), backup}, answer);
        // The prompt must appear on standard error in every row, including the one where no answer
        // arrives.
        QVERIFY2(r.err.contains(QStringLiteral("Lecseréli az adatbázist")), qPrintable(r.err));
        QCOMPARE(r.exitCode, replaced ? 0 : 1);
        QCOMPARE(Counts(Database()).value(QStringLiteral("StockItem")), replaced ? lines : lines - 1);
        // When nothing was replaced, the backup is restored anyway so the deleted line is back for
        // the following rows and tests.
        if (!replaced)
            Run({QStringLiteral("restore"), QStringLiteral("--yes"), backup});
    }

    // Each row pairs a kind of bad input, built in restore_refuses, with text that its error
    // message must contain.
    void restore_refuses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a zip") << "text"
                                   << "sérült vagy nem Kalvo biztonsági mentés";
        QTest::newRow("truncated archive") << "truncated"
                                           << "sérült vagy nem Kalvo biztonsági mentés";
        QTest::newRow("damaged image bytes") << "flipped"
                                             << "sérült";
        QTest::newRow("missing file") << "missing"
                                      << "nem található";
        QTest::newRow("manifest missing") << "no-manifest"
                                          << "hiányzik belőle a(z) manifest.json";
        QTest::newRow("manifest of another program") << "foreign"
                                                     << "nem Kalvo biztonsági mentés";
        QTest::newRow("hash does not match") << "hash"
                                             << "SHA-256";
        QTest::newRow("row counts do not match") << "counts"
                                                 << "nem egyezik a mentés leírásával";
        QTest::newRow("schema step does not match") << "schema"
                                                    << "nem egyezik a mentés leírásával";
        QTest::newRow("newer schema step") << "newer"
                                           << "újabb változata készítette";
        QTest::newRow("damaged database in a matching archive") << "corrupt"
                                                                << "a mentett adatbázis sérült";
    }

    void restore_refuses() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Every row starts from a fresh good backup of the current live database.
        const QString good = MakeBackup();
        QString file;
        if (kind == QLatin1String("text")) {
            file = NewName(QStringLiteral(".zip"));
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // Begins with the letters of the zip signature but is not a valid archive.
            text.write("PK but not really a zip\n");
        } else if (kind == QLatin1String("truncated") || kind == QLatin1String("flipped")) {
            QFile in(good);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            // Halving drops the end of the file, where a zip keeps its central directory; the
            // other branch XORs 16 bytes starting at the middle of the file.
            if (kind == QLatin1String("truncated")) {
                bytes.truncate(bytes.size() / 2);
            } else {
                // Inside the compressed image, past the small manifest at the start.
                for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
                    bytes[i] = char(bytes[i] ^ 0x5a);
            }
            file = NewName(QStringLiteral(".zip"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        } else if (kind == QLatin1String("missing")) {
            // Only a name is made; no file is created.
            file = NewName(QStringLiteral(".zip"));
        } else if (kind == QLatin1String("no-manifest")) {
            // The archive holds the genuine image, but its JSON entry has a different name, so the
            // manifest is the only thing missing.
            file = NewName(QStringLiteral(".zip"));
            TZipContent zip(good);
            const QString image = NewName(QStringLiteral(".db"));
            QFile out(image);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(zip.Read(QStringLiteral("Kalvo.db")));
            out.close();
            TBackupArchive::Write(file, "{}", QStringLiteral("other.json"), QStringLiteral("Kalvo.db"), image);
        } else if (kind == QLatin1String("foreign")) {
            // Everything matches the image; only the Format field no longer names the expected
            // format.
            file = Tampered(good, {}, [](QJsonObject& m) { m.insert(QStringLiteral("Format"), QStringLiteral("x")); });
        } else if (kind == QLatin1String("hash")) {
            // The image stays unchanged while its stored hash is overwritten.
            file = Tampered(good, {}, [](QJsonObject& m) {
                m.insert(QStringLiteral("ImageSha256"), QString(64, QLatin1Char('0')));
            });
        } else if (kind == QLatin1String("counts")) {
            // Claims one StockItem more than the image holds, so 120 would become 121.
            file = Tampered(good, {}, [](QJsonObject& m) {
                QJsonObject counts = m.value(QStringLiteral("RowCounts")).toObject();
                counts.insert(QStringLiteral("StockItem"), counts.value(QStringLiteral("StockItem")).toInt() + 1);
                m.insert(QStringLiteral("RowCounts"), counts);
            });
        } else if (kind == QLatin1String("schema")) {
            // Claims a schema step one below the image's real one, while hash and counts still
            // match.
            file = Tampered(good, {}, [](QJsonObject& m) {
                m.insert(QStringLiteral("SchemaVersion"), m.value(QStringLiteral("SchemaVersion")).toInt() - 1);
            });
        } else if (kind == QLatin1String("newer")) {
            // The image gains a schema step one past LatestVersion, and the recomputed manifest
            // agrees with it, so only the version check can refuse.
            file = Tampered(good,
                            {QStringLiteral("insert into SchemaVersion (Version, Applied) values (%1, "
                                            "'2030-01-01T00:00:00.000')")
                                 .arg(TDatabaseSchema::LatestVersion() + 1)},
                            [](QJsonObject&) {});
        } else if (kind == QLatin1String("corrupt")) {
            // writable_schema allows the stored definition of an existing index to be rewritten to
            // another column, leaving the index content at odds with its definition. The manifest
            // is recomputed, so hash and counts still match and the damage exists only inside the
            // database.
            file = Tampered(good,
                            {QStringLiteral("PRAGMA writable_schema = ON"),
                             QStringLiteral("update sqlite_master set sql = 'create index StockItem_BatchId on "
                                            "StockItem (Quantity)' where name = 'StockItem_BatchId'")},
                            [](QJsonObject&) {});
        }
        // The snapshot is taken after the input is built, because MakeBackup also runs the program
        // against the live folder.
        const TCounts before = Counts(Database());
        const QStringList stock = Stock(Database());
        const QStringList kept = KeptCopies();

        const TKalvoctlResult r = Run({QStringLiteral("restore"), QStringLiteral("--yes"), file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // A refused restore must leave the tables, the stock and the kept copies exactly as
        // before, and no .kalvo-* work entry in the data folder.
        QCOMPARE(Counts(Database()), before);
        QCOMPARE(Stock(Database()), stock);
        QCOMPARE(KeptCopies(), kept);
        QCOMPARE(QDir(Data()).entryList({QStringLiteral(".kalvo-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // When the replaced database cannot be kept beside it, nothing is replaced.
    void restore_unwritableDataFolder() {
        const QString backup = MakeBackup();
        // Removes the newest line so a restore that went ahead would show in the counts.
        Rows(Database(), QStringLiteral("delete from StockItem where Id = (select max(Id) from StockItem)"));
        const TCounts before = Counts(Database());
        // Every name the kept copy could take in the next half minute is already a folder.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList blockers;
        // For each second of the next 30, attempt 1 takes the bare stamp and attempts 2 to 9 add a
        // suffix. For stamp S that gives …-S.db, then …-S-2.db up to …-S-9.db, each made as a
        // folder.
        for (int s = 0; s < 30; ++s) {
            const QString stamp = now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
            for (int attempt = 1; attempt <= 9; ++attempt) {
                const QString name = QDir(Data()).filePath(
                    QStringLiteral("Kalvo-visszaallitas-elott-%1%2.db")
                        .arg(stamp, attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)));
                QVERIFY(QDir().mkpath(name));
                blockers << name;
            }
        }
        const TKalvoctlResult r = Run({QStringLiteral("restore"), QStringLiteral("--yes"), backup});
        // The folders are removed before any assertion, so a failing compare cannot leave them in
        // the way of later tests.
        for (const QString& name : blockers)
            QDir(name).removeRecursively();
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("már létezik")), qPrintable(r.err));
        QCOMPARE(Counts(Database()), before);

        // root ignores permission bits, so the read-only half cannot be exercised under it.
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder; the permission case needs an ordinary user");
        // Owner read and execute only, so nothing can be created or renamed inside the data
        // folder.
        QVERIFY(QFile::setPermissions(Data(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const TKalvoctlResult readOnly = Run({QStringLiteral("restore"), QStringLiteral("--yes"), backup});
        // Write permission is restored before the comparisons, so a failure does not leave the
        // folder read-only for later tests.
        QFile::setPermissions(Data(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readOnly.exitCode, 1);
        QCOMPARE(Counts(Database()), before);
    }

    void needsUserAdminRight_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }

    // Adds a user with only the stock-handling right and runs each command as that user; both
    // commands must be refused with the rights message.
    void needsUserAdminRight() {
        QFETCH(QString, command);
        const QString connection = QStringLiteral("user");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(Database());
            QVERIFY(db.open());
            QSqlQuery query(db);
            // Drops a user left by the previous data row, so the insert does not meet an existing
            // login.
            query.exec(QStringLiteral("delete from Users where LoginName = 'Raktar'"));
            QVERIFY(InsertTestUser(query, QStringLiteral("Raktáros"), QStringLiteral("Raktar"),
                                   QStringLiteral("Raktar1"), RightStockHandling));
        }
        QSqlDatabase::removeDatabase(connection);
        QStringList arguments{QStringLiteral("--ini"), m_ini, QStringLiteral("--user"), QStringLiteral("Raktar"),
                              command};
        // The restore target is a fresh name with no file behind it, yet the expected error is the
        // rights message, so the rights check is reported in its place.
        if (command == QLatin1String("restore"))
            arguments << QStringLiteral("--yes") << NewName(QStringLiteral(".zip"));
        // Unlike Run, no folder path and no input are passed.
        const TKalvoctlResult r = RunKalvoctl(QStringLiteral(KALVOCTL_PATH), arguments,
                                              {{QStringLiteral("KALVO_PASSWORD"), QStringLiteral("Raktar1")}});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(tst_kalvoctl_backup)
#include "tst_kalvoctl_backup.moc"
