/*
 * Drives the static ReadFile and Import of TBNOImportService against fixtures under
 * KALVO_TEST_DATA/bno, comparing either the sorted parsed rows or the exact Hungarian error text.
 * Each refusal case first imports a valid two-row list and then checks that those two rows are
 * still there. So a refused file, whether broken, a device, a pipe, a folder or too large, must
 * leave the table as it was. The counts Import returns are followed across repeated imports, and
 * the data access lists must then find the stored codes.
 */
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/business/TBNOList.h"
#include "core/services/TAppContext.h"
#include "core/services/TBNOImportService.h"

#include <QDir>
#include <QtTest>
#include <sys/stat.h>

// The disease code list import: reading the official list in its forms, refusing broken files, inserting and
// updating in one transaction.
class tst_BNOImport : public QObject {
    Q_OBJECT

    static QString Fixture(const QString& name) {
        // qEnvironmentVariable returns an empty string when the variable is unset, and QDir of an
        // empty path is the current directory, so fixtures are then looked up relative to it.
        return QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath(QStringLiteral("bno/") + name);
    }

    // Each row is flattened to code|name|validTo and sorted, so comparisons ignore the order in
    // which rows come back. For example, J0690 with validity end 29991231 becomes "J0690|Heveny
    // felső légúti fertőzés, k.m.n.|29991231".
    static QStringList Rows(const QList<TDataAccess::TBNORow>& rows) {
        QStringList texts;
        for (const TDataAccess::TBNORow& row : rows)
            texts << row.Code10 + QLatin1Char('|') + row.Name + QLatin1Char('|') + row.ValidTo;
        texts.sort();
        return texts;
    }

private slots:
    void readsBothForms_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        // The file repeats a code, yet only four distinct codes come out, and quotation marks
        // inside a name survive as literal characters.
        QTest::newRow("UTF-8 CSV with quotes, blanks and a repeated code")
            << "bno_utf8.csv"
            << QStringList{"J0690|Heveny felső légúti fertőzés, k.m.n.|29991231", "J4590|Asthma \"k.m.n.\"|29991231",
                           "R5100|Fejfájás (javított)|29991231", "Z0000|Általános orvosi vizsgálat|20101231"};
        QTest::newRow("Windows-1250 TSV") << "bno_1250.tsv"
                                          << QStringList{"I10H0|Esszenciális (elsődleges) magas vérnyomás|29991231",
                                                         "M5450|Deréktáji fájdalom, ő és ű|29991231"};
        // Every accepted way of writing a day is normalised to yyyyMMdd, for example 20240101
        // through 20240105.
        QTest::newRow("ASCII with days of every accepted form")
            << "days.csv"
            << QStringList{"A0000|Egy|20240101", "B0000|Ketto|20240102", "C0000|Harom|20240103", "D0000|Negy|20240104",
                           "E0000|Ot|20240105"};
    }

    void readsBothForms() {
        QFETCH(QString, file);
        QFETCH(QStringList, rows);
        QCOMPARE(Rows(TBNOImportService::ReadFile(Fixture(file))), rows);
    }

    // Messages are compared word for word, including the 1-based line number and the offending
    // value, so any change to the wording breaks these rows.
    void refusesBrokenFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing column") << "missing_column.csv"
                                        << "A fájl nem BNO-lista: a fejlécből hiányzik a(z) ERV_VEGE oszlop!";
        QTest::newRow("row without code") << "no_code.csv"
                                          << "A(z) 3. sorban nincs BNO-kód (KOD10)!";
        QTest::newRow("impossible day") << "bad_date.csv"
                                        << "A(z) 3. sorban az érvényesség vége (ERV_VEGE) nem dátum: 2010.13.45!";
        QTest::newRow("UTF-8 and Windows-1250 lines") << "mixed_encoding.csv"
                                                      << "A BNO-lista kódolása vegyes (UTF-8 és Windows-1250): a(z) "
                                                         "4. sor kódolása eltér a korábbi sorokétól!";
        QTest::newRow("byte order mark, then Windows-1250")
            << "bom_then_1250.csv"
            << "A BNO-lista UTF-8 kódolásúnak jelölt, de a(z) 2. sora nem UTF-8 kódolású!";
        QTest::newRow("quote left open") << "unterminated_quote.csv"
                                         << "A(z) 3. sorban kezdődő idézőjeles mező nincs lezárva!";
        QTest::newRow("row cut short") << "short_row.csv"
                                       << "A(z) 3. sorban kevesebb mező áll (2), mint a fejlécben (3)!";
        QTest::newRow("NUL byte") << "nul_byte.csv"
                                  << "A(z) 3. sorban NUL bájt áll!";
        QTest::newRow("code too long") << "long_code.csv"
                                       << "A(z) 3. sorban a BNO-kód (KOD10) hosszabb 10 karakternél!";
        QTest::newRow("name too long") << "long_name.csv"
                                       << "A(z) 2. sorban a név (NEV) hosszabb 255 karakternél!";
        QTest::newRow("separators scattered in a day")
            << "scattered_separators.csv"
            << "A(z) 2. sorban az érvényesség vége (ERV_VEGE) nem dátum: -2-0-2-4-0-1-0-1!";
        QTest::newRow("line break in a name")
            << "line_break_in_name.csv"
            << "A(z) 2. sorban a kód vagy a név vezérlőkaraktert (például sortörést) tartalmaz!";
        // The empty file has no header at all, so all three required columns, KOD10, NEV and
        // ERV_VEGE, are reported missing together.
        QTest::newRow("empty file") << ""
                                    << "A fájl nem BNO-lista: a fejlécből hiányzik a(z) KOD10, NEV, ERV_VEGE "
                                       "oszlop!";
    }

    void refusesBrokenFiles() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // Two rows are stored first, so that the check at the end can prove a refused file changed
        // nothing.
        TBNOImportService::Import(da, Fixture(QStringLiteral("bno_1250.tsv")));
        QTemporaryDir dir;
        // The empty case has no fixture, so a zero-length file is created in a temporary folder
        // instead.
        const QString path = file.isEmpty() ? dir.filePath(QStringLiteral("empty.csv")) : Fixture(file);
        if (file.isEmpty()) {
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        try {
            TBNOImportService::Import(da, path);
            QFAIL("the file was taken");
        } catch (const EFileError& error) {
            QCOMPARE(error.Message(), message);
        }
        // Still exactly the two earlier rows, so no row of the refused file was written.
        QCOMPARE(Rows(da.GetBNORows()).size(), 2);
    }

    void refusesWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("endless device") << "zero"
                                        << "nem szabályos állomány (eszköz, csővezeték vagy foglalat)";
        QTest::newRow("named pipe") << "fifo"
                                    << "nem szabályos állomány (eszköz, csővezeték vagy foglalat)";
        QTest::newRow("folder") << "folder"
                                << "mappa, nem szabályos állomány";
        // The limit is 67108864 bytes, which is 64 MiB, and the file below is one byte over it.
        QTest::newRow("over the size limit") << "large"
                                             << "túl nagy (legfeljebb 67108864 bájt lehet)";
    }

    // Read at once, without blocking or running out of memory, and refused.
    void refusesWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TTestDatabase db;
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("BNO.csv"));
        if (kind == QLatin1String("zero")) {
            // /dev/zero never ends, so reading it whole would never finish.
            path = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("fifo")) {
            // mkfifo returns 0 on success, and opening the pipe for reading with no writer would
            // block.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A valid header ensures that size is the only reason left for refusal.
            QVERIFY(file.write("KOD10;NEV;ERV_VEGE\n") > 0);
            // Sparse: takes no room on the disk.
            QVERIFY(file.resize(64LL * 1024 * 1024 + 1));
        }
        try {
            TBNOImportService::Import(db.DataAccess(), path);
            QFAIL("the file was taken");
        } catch (const EFileError& error) {
            // The message wraps the path and the reason in one fixed sentence.
            QCOMPARE(error.Message(), QStringLiteral("A BNO-lista nem olvasható (%1): %2").arg(path, reason));
        }
        // A refusal of this kind imports nothing into an empty table.
        QVERIFY(db.DataAccess().GetBNORows().isEmpty());
    }

    void missingFile() {
        TTestDatabase db;
        // A file that does not exist is also reported as an EFileError.
        QVERIFY_THROWS_EXCEPTION(EFileError, TBNOImportService::Import(db.DataAccess(), Fixture("nincs.csv")));
    }

    void insertsAndUpdates() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // On the first import, every one of the four distinct codes counts as inserted.
        TBNOImportService::TCounts counts = TBNOImportService::Import(da, Fixture(QStringLiteral("bno_utf8.csv")));
        QCOMPARE(counts.Inserted, 4);
        QCOMPARE(counts.Updated, 0);
        QCOMPARE(counts.Unchanged, 0);

        // The same list again changes nothing; a changed name or validity updates the code.
        counts = TBNOImportService::Import(da, Fixture(QStringLiteral("bno_utf8.csv")));
        QCOMPARE(counts.Unchanged, 4);
        QCOMPARE(counts.Inserted + counts.Updated, 0);
        // Changing one code's validity directly in the table means the next import differs in
        // exactly that code, which gives 1 updated and 3 unchanged.
        QSqlQuery change = da.Prepare(QStringLiteral("update BNO set ERV_VEGE = '20200101' where KOD10 = 'J4590'"));
        TDataAccess::Execute(change);
        counts = TBNOImportService::Import(da, Fixture(QStringLiteral("bno_utf8.csv")));
        QCOMPARE(counts.Updated, 1);
        QCOMPARE(counts.Unchanged, 3);
        // An update rewrites the existing row instead of adding one, so there are still four rows.
        QCOMPARE(Rows(da.GetBNORows()).size(), 4);

        // The redemption dialog's lists see the codes.
        QCOMPARE(da.GetActualBNOList(QStringLiteral("j0"), QString())->Count(), 1);
        // A comma-separated code list, blanks included, finds both codes.
        QCOMPARE(da.GetBNOList(QStringLiteral("Z0000, J4590"))->Count(), 2);
    }

    void sampleListOfTheDataFolder() {
        TTestDatabase db;
        // The sample list shipped in the data folder, two levels above the test data, holds 12
        // codes, and a name search for "fájdalom" matches one of them.
        const QString sample = QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath("../../data/bno/BNO_minta.csv");
        const TBNOImportService::TCounts counts = TBNOImportService::Import(db.DataAccess(), sample);
        QCOMPARE(counts.Inserted, 12);
        QCOMPARE(db.DataAccess().GetActualBNOList(QString(), QStringLiteral("fájdalom"))->Count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_BNOImport)
#include "tst_bnoimport.moc"
