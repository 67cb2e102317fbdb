/*
 * Runs kalvoctl's catalogue commands as child processes against fresh data folders and checks
 * their output, exit codes and database state. Each slot calls NewDataFolder, which writes an ini
 * naming its own folder, runs init and pushes back the administrator's password deadline. Run
 * passes the password through the KALVO_PASSWORD environment variable. Query and Exec open that
 * folder's SQLite file directly, to seed rows before a command and to confirm afterwards that a
 * refused command changed nothing. Counts go to standard output as tab-separated lines; progress
 * and errors go to standard error.
 */
#include "TKalvoctlDataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// kalvoctl import-tessel, import-bno and check-duplicates, run as the real binary over a data folder made by init.
class tst_KalvoCtlMedicines : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the data folders, so successive calls of NewDataFolder get data1, data2 and so on
    // inside the one temporary folder.
    int m_folders = 0;

    using Result = TKalvoctlResult;

    // The child runs with the temporary folder as its working directory; the default password is
    // the one init's administrator is given here.
    Result Run(const QStringList& arguments, const QString& password = QStringLiteral("Első1")) {
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH), arguments, {{QStringLiteral("KALVO_PASSWORD"), password}},
                           m_dir.path());
    }

    static QString Fixture(const QString& name) {
        // Fixtures live under tessel/ in the folder named by the KALVO_TEST_DATA environment
        // variable.
        return QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath(QStringLiteral("tessel/") + name);
    }

    // A new data folder whose administrator may log in at once (first password not yet due); returns the ini.
    QString NewDataFolder() {
        const QString name = QStringLiteral("data%1").arg(++m_folders);
        const QString ini = m_dir.filePath(name + QStringLiteral(".ini"));
        QFile file(ini);
        // qFatal aborts the whole test run, not just the slot, since nothing later can work
        // without a data folder.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the ini file");
        // Data is the only setting and points at a folder named like the ini: data3.ini uses
        // data3.
        file.write("[Application]\nData=" + m_dir.filePath(name).toUtf8() + "\n");
        file.close();
        if (Run({QStringLiteral("--ini"), ini, QStringLiteral("init")}).exitCode != 0)
            qFatal("init failed");
        // The far-off expiry date lets the administrator log in at once instead of first having to
        // change the password.
        Exec(ini, QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'"));
        return ini;
    }

    QString DatabaseOf(const QString& ini) const {
        // Maps the ini back to its database: data3.ini gives data3/Kalvo.db in the temporary
        // folder.
        return m_dir.filePath(QFileInfo(ini).completeBaseName() + QStringLiteral("/Kalvo.db"));
    }

    QStringList Query(const QString& ini, const QString& statement) {
        QStringList rows;
        {
            // A named connection keeps this check apart from the default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(DatabaseOf(ini));
            if (!db.open())
                qFatal("cannot open the database");
            // The query and the database handle live only inside this block, so no copy of the
            // connection is alive when removeDatabase runs below.
            QSqlQuery q(db);
            if (!q.exec(statement))
                qFatal("statement failed");
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                // Each row becomes its column values joined by '|', such as "1|name".
                rows << values.join(QLatin1Char('|'));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }
    // Statements run through Query only for their effect; a failure still ends the run through
    // qFatal.
    void Exec(const QString& ini, const QString& statement) { Query(ini, statement); }

private slots:
    void importTesselPrintsTheSummary() {
        const QString ini = NewDataFolder();
        const QStringList import{QStringLiteral("--ini"),         ini,
                                 QStringLiteral("--user"),        QStringLiteral("Admin"),
                                 QStringLiteral("import-tessel"), Fixture(QStringLiteral("tessel_small.mdb"))};
        const Result r = Run(import);
        QCOMPARE(r.exitCode, 0);
        // The counts add up to the fixture's six rows: 4 added and 2 unchanged on the first run.
        QCOMPARE(r.out, QStringLiteral("Felvett\t4\nMódosított\t0\nVáltozatlan\t2\nKihagyott\t0\n"));
        // Progress and the success message go to standard error, leaving standard output for the
        // counts.
        QVERIFY2(r.err.contains(QStringLiteral("Feldolgozva: 6 / 6 sor (100%)")), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("A gyógyszertörzs importálása sikeresen megtörtént!\n")),
                 qPrintable(r.err));
        // Only the four added rows are in TTT, with their accented names intact.
        QCOMPARE(Query(ini, QStringLiteral("select QAV_TTT, QAV_NEV from TTT order by ID")),
                 (QStringList{"100000011|Árvíztűrő tükörfúrógép tabletta", "200000022|Ősz szirup",
                              "300000033|Gamma 20 mg filmtabletta", "600000066|Üröm és édeskömény csepp"}));

        const Result again = Run(import);
        QCOMPARE(again.exitCode, 0);
        // The same file again changes nothing.
        QCOMPARE(again.out, QStringLiteral("Felvett\t0\nMódosított\t0\nVáltozatlan\t6\nKihagyott\t0\n"));
    }

    void importTesselListsTheRowsLeftOut() {
        const QString ini = NewDataFolder();
        const Result r = Run({"--ini", ini, "--user", "Admin", "import-tessel", Fixture("tessel_bad_rows.mdb")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Felvett\t2\nMódosított\t0\nVáltozatlan\t0\nKihagyott\t7\n"));
        // Each listed row is named by its code, or by "(nincs kód)" when it has none, followed by
        // the reason.
        QVERIFY2(r.err.contains(QStringLiteral("Kihagyott sor: 500000055 – az azonosító (ID) nem egész szám\n"
                                               "Kihagyott sor: (nincs kód) – a keret termékazonosítója (GYOGYSZ_ID) "
                                               "nem egész szám\n")),
                 qPrintable(r.err));
        // Only some skipped rows are listed one by one; the rest are counted on this closing line.
        QVERIFY2(r.err.contains(QStringLiteral("… és még 2 kihagyott sor\n")), qPrintable(r.err));
        QCOMPARE(Query(ini, QStringLiteral("select QAV_TTT from TTT order by ID")),
                 (QStringList{"100000011", "800000088"}));
    }

    // Two writers of the catalogue: while this process holds the catalogue's lock of the data folder, as a running
    // import does, kalvoctl refuses to import or repair, and writes nothing.
    void secondCatalogueWriterIsRefused() {
        const QString ini = NewDataFolder();
        // The lock file sits beside the database in the data folder.
        const QString lockFile = QFileInfo(DatabaseOf(ini)).dir().filePath(QStringLiteral("Kalvo.catalogue.lock"));
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        // A non-blocking exclusive flock must be granted here; kalvoctl's own attempt, on its
        // separate open of the file, then conflicts with it.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        // Two rows with the same code give check-duplicates something it would otherwise merge.
        Exec(ini, QStringLiteral("insert into TTT (ID, QAV_TTT) values (1, '111'), (2, '111')"));
        for (const QStringList& command :
             {QStringList{"import-tessel", Fixture("tessel_small.mdb")}, QStringList{"check-duplicates"}}) {
            const Result r = Run(QStringList{"--ini", ini, "--user", "Admin"} + command);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains(QStringLiteral("A gyógyszertörzset most egy másik folyamat módosítja")),
                     qPrintable(r.err));
            // IDs 1 and 2 both remain after each command: the import added nothing and the repair
            // deleted nothing.
            QCOMPARE(Query(ini, QStringLiteral("select ID from TTT order by ID")), (QStringList{"1", "2"}));
        }
        ::close(fd);
        // Closing the descriptor released the lock, so the same import now succeeds.
        QCOMPARE(Run({"--ini", ini, "--user", "Admin", "import-tessel", Fixture("tessel_small.mdb")}).exitCode, 0);
    }

    void importTesselRefusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an Access file") << QStringList{"import-tessel", Fixture("not_access.mdb")} << "Első1"
                                            << "nem Microsoft Access (.mdb) adatbázis!";
        QTest::newRow("missing column") << QStringList{"import-tessel", Fixture("tessel_missing_column.mdb")} << "Első1"
                                        << "táblájában nincs KK_BNOK oszlop!";
        QTest::newRow("no file named") << QStringList{"import-tessel"} << "Első1"
                                       << "Adja meg a betöltendő .mdb fájl nevét!";
        QTest::newRow("wrong password") << QStringList{"import-tessel", Fixture("tessel_small.mdb")} << "rossz"
                                        << "Azonosítási hiba!";
    }
    void importTesselRefusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // A fresh folder per row, so the zero count below shows this refusal wrote no catalogue
        // row.
        const QString ini = NewDataFolder();
        const Result r = Run(QStringList{"--ini", ini, "--user", "Admin"} + arguments, password);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Hiba: ")) && r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(Query(ini, QStringLiteral("select count(*) from TTT")), QStringList{"0"});
    }

    void importBnoPrintsTheCounts() {
        const QString ini = NewDataFolder();
        // The sample list sits outside the test data folder, two levels up under data/bno.
        const QString sample = QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath("../../data/bno/BNO_minta.csv");
        const QStringList import{"--ini", ini, "--user", "Admin", "import-bno", sample};
        const Result r = Run(import);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringLiteral("Felvett\t12\nMódosított\t0\nVáltozatlan\t0\n"));
        QVERIFY2(r.err.endsWith(QStringLiteral("A BNO-lista importálása sikeresen megtörtént!\n")), qPrintable(r.err));
        QCOMPARE(Query(ini, QStringLiteral("select NEV, ERV_VEGE from BNO where KOD10 = 'M5450'")),
                 QStringList{"Deréktáji fájdalom|29991231"});
        // Changing one stored name makes the next import report exactly that row as modified, and
        // the other 11 as unchanged.
        Exec(ini, QStringLiteral("update BNO set NEV = 'régi név' where KOD10 = 'R5100'"));
        const Result again = Run(import);
        QCOMPARE(again.out, QStringLiteral("Felvett\t0\nMódosított\t1\nVáltozatlan\t11\n"));
    }

    void importBnoRefusals_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing column") << "missing_column.csv"
                                        << "a fejlécből hiányzik a(z) ERV_VEGE oszlop!";
        QTest::newRow("row without code") << "no_code.csv"
                                          << "A(z) 3. sorban nincs BNO-kód (KOD10)!";
        QTest::newRow("no such file") << "nincs.csv"
                                      << "A BNO-lista nem olvasható";
        QTest::newRow("UTF-8 and Windows-1250 lines") << "mixed_encoding.csv"
                                                      << "a(z) 4. sor kódolása eltér a korábbi sorokétól!";
        QTest::newRow("quote left open") << "unterminated_quote.csv"
                                         << "A(z) 3. sorban kezdődő idézőjeles mező nincs lezárva!";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "A BNO-lista nem olvasható (/dev/zero): nem szabályos állomány";
        QTest::newRow("named pipe") << "fifo"
                                    << "nem szabályos állomány (eszköz, csővezeték vagy foglalat)";
    }
    void importBnoRefusals() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString ini = NewDataFolder();
        // Absolute names such as /dev/zero are used as they are; other names are fixtures under
        // bno/.
        QString path = file.startsWith(QLatin1Char('/'))
                           ? file
                           : QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath(QStringLiteral("bno/") + file);
        if (file == QLatin1String("fifo")) {
            // The "fifo" row is replaced by a named pipe in the temporary folder.
            path = m_dir.filePath(QStringLiteral("bno.fifo"));
            // The folder is shared by all slots, and mkfifo fails on an existing name, so a pipe
            // left by an earlier run is removed first.
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // Neither /dev/zero nor the pipe is a regular file: /dev/zero never ends and opening a
        // pipe with no writer blocks, so the command must refuse them and return.
        const Result r = Run({"--ini", ini, "--user", "Admin", "import-bno", path});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Hiba: ")) && r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // The BNO table stays empty after every refusal, so nothing is written before the error.
        QCOMPARE(Query(ini, QStringLiteral("select count(*) from BNO")), QStringList{"0"});
    }

    void checkDuplicatesPrintsWhatItMerged() {
        const QString ini = NewDataFolder();
        // Three rows share code 111 and one has 222; StockItem refers to two of the duplicates and
        // to the single row.
        Exec(ini,
             QStringLiteral("insert into TTT (ID, QAV_TTT) values (4, '111'), (9, '111'), (7, '111'), (5, '222')"));
        Exec(ini, QStringLiteral("insert into StockItem (Id, TTTRef) values (1, 4), (2, 7), (3, 5)"));
        const Result r = Run({"--ini", ini, "--user", "Admin", "check-duplicates"});
        QCOMPARE(r.exitCode, 0);
        // The highest ID of the group, 9, is kept; 7 and 4 are listed as deleted, highest first.
        QCOMPARE(r.out, QStringLiteral("QAV_TTT\tMegtartott ID\tTörölt ID-k\n111\t9\t7,4\n"));
        QVERIFY2(r.err.contains(QStringLiteral("Ellenőrzés: 100%")), qPrintable(r.err));
        QCOMPARE(Query(ini, QStringLiteral("select ID from TTT order by ID")), (QStringList{"5", "9"}));
        // References to the deleted rows 4 and 7 now point at 9; the reference to 5 is untouched.
        QCOMPARE(Query(ini, QStringLiteral("select TTTRef from StockItem order by Id")), (QStringList{"9", "9", "5"}));
    }

    void checkDuplicatesNeedsTheMasterDataRight() {
        const QString ini = NewDataFolder();
        // After every user's Rights is set to 127, the administrator may no longer run
        // check-duplicates.
        Exec(ini, QStringLiteral("update Users set Rights = 127"));
        Exec(ini, QStringLiteral("insert into TTT (ID, QAV_TTT) values (1, '111'), (2, '111')"));
        const Result r = Run({"--ini", ini, "--user", "Admin", "check-duplicates"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // Both duplicates remain, so the refusal came before any merge.
        QCOMPARE(Query(ini, QStringLiteral("select ID from TTT order by ID")), (QStringList{"1", "2"}));
    }
};

QTEST_GUILESS_MAIN(tst_KalvoCtlMedicines)
#include "tst_kalvoctlmedicines.moc"
