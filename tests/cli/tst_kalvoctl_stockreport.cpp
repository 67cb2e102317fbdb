#include "TXlsxContent.h"
#include "TZipContent.h"
#include "core/base/TPasswordHash.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// kalvoctl stock-report, run as the real binary over a data folder made by init, with the templates the build
// puts beside it. The program counts "today" by the system clock, so the stock lines are dated around it.
class tst_kalvoctl_stockreport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    const QDate m_today = QDate::currentDate();

    struct Result {
        int exitCode;
        QString out;
        QString err;
    };

    Result Run(const QStringList& arguments, const QString& user = QStringLiteral("Admin"),
               const QString& password = QStringLiteral("Első1")) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVO_PASSWORD"), password);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        QStringList all{QStringLiteral("--ini"), m_ini};
        if (!user.isEmpty())
            all << QStringLiteral("--user") << user;
        process.start(QStringLiteral(KALVOCTL_PATH), all + arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("kalvoctl did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static QString Stored(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-ddT00:00:00.000")); }
    QString Day(int offset) const { return m_today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
    QString Out(const QString& name) const { return m_dir.filePath(QStringLiteral("out/") + name); }
    QString Serial(int offset) const { return QString::number(QDate(1899, 12, 30).daysTo(m_today.addDays(offset))); }

    // The text of a document's body, paragraphs ended by "|", line breaks as "\n".
    static QString DocumentText(const QString& fileName) {
        QString text;
        QXmlStreamReader reader(TZipContent(fileName).Read(QStringLiteral("content.xml")));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isCharacters())
                text += reader.text();
            else if (reader.isStartElement() && reader.name() == QLatin1String("line-break"))
                text += QLatin1Char('\n');
            else if (reader.isEndElement() && reader.name() == QLatin1String("p"))
                text += QLatin1Char('|');
        }
        return text;
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("out"))));
        m_ini = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Application]\nData=" + m_dir.filePath(QStringLiteral("Data")).toUtf8() + "\n");
        file.close();
        QCOMPARE(Run({QStringLiteral("init")}, QString()).exitCode, 0);

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("Data/Kalvo.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'")));
        // A user of the stock but not of the prescriptions.
        QVERIFY(q.prepare(QStringLiteral(
            "insert into Users (Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, IsClosedLogin, "
            "Rights, LastModifier, LastModified, IsDeleted) values ('Raktáros', 'Raktaros', :Hash, "
            "'2999-12-31T00:00:00.000', '2026-01-01T00:00:00.000', '1899-12-30T00:00:00.000', 0, 8, 0, "
            "'2026-01-01T00:00:00.000', 0)")));
        q.bindValue(QStringLiteral(":Hash"), TPasswordHash::HashForStorage(QStringLiteral("Raktaros1")));
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral(
            "insert into KalvoSetting (CountryCode, PartnerCode, PartnerName, DealerCode, DealerAddress, Indication, "
            "WorkStationID, Created) values ('01', '0234', 'Első <Orvan> & Társa', '005', '6720 Szeged, Fő tér 1.', "
            "'C19', '{6F9619FF-8B86-D011-B42D-00C04FC964FF}', '2026-01-01T00:00:00.000')")));
        QVERIFY(q.exec(QStringLiteral("insert into TTT (QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_KSZ) values "
                                      "('0100', '20000101', '29991231', 'Ágyas kenőcs', '1 tubus'), "
                                      "('200', '20000101', '29991231', 'Béta tabletta', '30 x')")));
        // (medicine, operation, quantity, expiry, stock day) relative to today.
        const struct {
            int tttRef, operation;
            double quantity;
            int expiry, stockDay;
        } lines[] = {
            {1, 5, 1000, 400, -30}, // receipt
            {1, 16, 4, 400, -2},    // redemption: 996 left
            {2, 1, 3, 30, -10},     // opening stock
            {2, 24, 3, 30, -1},     // withdrawn: 0 left
            {2, 5, 1000000, 90, 5}, // received for a later day
        };
        QVERIFY(q.prepare(QStringLiteral("insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, "
                                         "ExpirationDate, Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, "
                                         "CreationDate, LastModifier, LastModified) values (1, 1, :Op, :TTT, :Exp, "
                                         ":Qty, -1, -1, :Day, :Day, 1, :Day)")));
        for (const auto& line : lines) {
            q.bindValue(QStringLiteral(":Op"), line.operation);
            q.bindValue(QStringLiteral(":TTT"), line.tttRef);
            q.bindValue(QStringLiteral(":Exp"), Stored(m_today.addDays(line.expiry)));
            q.bindValue(QStringLiteral(":Qty"), line.quantity);
            q.bindValue(QStringLiteral(":Day"), Stored(m_today.addDays(line.stockDay)));
            QVERIFY(q.exec());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    void spreadsheet_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("quantities");
        QTest::newRow("today, every medicine")
            << QStringList{} << QStringList{"0100", "200"} << QStringList{"996", "0"};
        QTest::newRow("one medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("2")}
                                      << QStringList{"200"} << QStringList{"0"};
        QTest::newRow("a later day") << QStringList{QStringLiteral("--date"), Day(5)} << QStringList{"0100", "200"}
                                     << QStringList{"996", "1000000"};
        QTest::newRow("an earlier day") << QStringList{QStringLiteral("--date"), Day(-20)} << QStringList{"0100"}
                                        << QStringList{"1000"};
    }
    void spreadsheet() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, quantities);
        const QString fileName = Out(QStringLiteral("Készlet %1.XLSX").arg(QTest::currentDataTag()));

        const Result r =
            Run(QStringList{QStringLiteral("stock-report"), QStringLiteral("--output"), fileName} + options);

        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, fileName + QLatin1Char('\n'));
        const TXlsxContent sheet(fileName);
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{QStringLiteral("Készlet kimutatás")});
        QCOMPARE(sheet.CellCount(), 8 * (codes.size() + 1));
        for (int i = 0; i < codes.size(); ++i) {
            const QString row = QString::number(i + 2);
            QCOMPARE(sheet.Cell(QStringLiteral("A") + row).Value, QStringLiteral("010234005"));
            QCOMPARE(sheet.Cell(QStringLiteral("C") + row).Value, codes.at(i));
            QCOMPARE(sheet.Cell(QStringLiteral("F") + row).Value, quantities.at(i));
            QCOMPARE(sheet.Cell(QStringLiteral("H") + row).Value, Serial(0));
        }
    }

    void document() {
        const QString fileName = Out(QStringLiteral("kimutatás.odt"));

        const Result r = Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, fileName + QLatin1Char('\n'));
        QCOMPARE(TZipContent(fileName).Read(QStringLiteral("mimetype")),
                 QByteArray("application/vnd.oasis.opendocument.text"));
        const QString text = DocumentText(fileName);
        for (const QString& value :
             {QStringLiteral("KÉSZLETKIMUTATÁS"), QStringLiteral("Első <Orvan> & Társa"), QStringLiteral("010234005"),
              QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), m_today.toString(QStringLiteral("yyyy.MM.dd")),
              QStringLiteral("Készítmény TTT: 0100\nKészítmény neve: Ágyas kenőcs\nKiszerelése: 1 tubus\n"),
              QStringLiteral("Készítmény TTT: 200\nKészítmény neve: Béta tabletta\n")})
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" in ") + text));
        QVERIFY(!text.contains(QStringLiteral("MedicineList")));
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("no output") << QStringList{} << QStringLiteral("Adja meg az eredmény-fájlt");
        QTest::newRow("other extension") << QStringList{QStringLiteral("--output"), Out(QStringLiteral("k.xls"))}
                                         << QStringLiteral("Az eredmény-fájl kiterjesztése .xlsx vagy .odt lehet");
        QTest::newRow("date") << QStringList{QStringLiteral("--date"), QStringLiteral("2024-02-30"),
                                             QStringLiteral("--output"), Out(QStringLiteral("d.xlsx"))}
                              << QStringLiteral("Érvénytelen dátum: „2024-02-30”");
        QTest::newRow("medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("x"),
                                                 QStringLiteral("--output"), Out(QStringLiteral("m.xlsx"))}
                                  << QStringLiteral("Érvénytelen gyógyszer-azonosító: „x”");
        QTest::newRow("missing folder") << QStringList{QStringLiteral("--output"),
                                                       m_dir.filePath(QStringLiteral("nincs/k.xlsx"))}
                                        << QStringLiteral("nem írható");
        QTest::newRow("a folder as output")
            << QStringList{QStringLiteral("--output"), m_dir.filePath(QStringLiteral("Data.odt"))}
            << QStringLiteral("mappa");
    }
    void badInput() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("Data.odt"))));
        const QStringList before = QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden);

        const Result r = Run(QStringList{QStringLiteral("stock-report")} + options);

        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ")) && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("nincs"))));
    }

    void needsThePrescriptionRight() {
        const QString fileName = Out(QStringLiteral("tilos.xlsx"));
        const Result r = Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName},
                             QStringLiteral("Raktaros"), QStringLiteral("Raktaros1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QVERIFY(!QFile::exists(fileName));
        QCOMPARE(Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName}, QString()).exitCode, 1);
        QVERIFY(!QFile::exists(fileName));
    }

    void help() {
        const Result r = Run({QStringLiteral("stock-report"), QStringLiteral("--help")}, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("--output")));
        const Result usage = Run({QStringLiteral("--help")}, QString());
        QVERIFY(usage.out.contains(QStringLiteral("stock-report [--date")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_stockreport)
#include "tst_kalvoctl_stockreport.moc"
