/*
 * Runs kalvoctl's stock-report command as a child process and checks what it writes. initTestCase
 * builds one shared data folder with a stock-only user, a settings row, two catalogue medicines
 * and dated stock lines. Every later slot reads that same folder, so the expected quantities
 * follow from those lines. Spreadsheet and document outputs are opened through the zip and xlsx
 * helpers. Bad arguments and a missing right must fail with one error line and no new file.
 */
#include "TKalvoctlDataFolder.h"
#include "TXlsxContent.h"
#include "TZipContent.h"
#include "core/business/TUser.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>

// kalvoctl stock-report, run as the real binary over a data folder made by init, with the templates the build
// puts beside it. The program counts "today" by the system clock, so the stock lines are dated around it.
class tst_kalvoctl_stockreport : public QObject {
    Q_OBJECT

    TKalvoctlDataFolder m_folder{QStringLiteral(KALVOCTL_PATH)};
    // Taken once, so every offset below counts from the same day as the fixture's stock lines.
    const QDate m_today = QDate::currentDate();

    using Result = TKalvoctlResult;

    // ISO form of today plus offset days, as the --date option takes it; Day(-20) is twenty days
    // before today.
    QString Day(int offset) const { return m_today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
    QString Out(const QString& name) const { return m_folder.FilePath(QStringLiteral("out/") + name); }
    // Spreadsheet day serial, counted from 1899-12-30: 1900-01-01 gives 2 and each later day adds
    // one.
    QString Serial(int offset) const { return QString::number(QDate(1899, 12, 30).daysTo(m_today.addDays(offset))); }

    // The text of a document's body, paragraphs ended by "|", line breaks as "\n".
    static QString DocumentText(const QString& fileName) {
        QString text;
        // Only content.xml of the zip package is read; the reader decodes entities, so escaped
        // markup comes back as plain characters.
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
        // Create and Fill report failure by returning false, so a broken fixture stops the test
        // case here.
        QVERIFY(m_folder.Create());
        // The out folder must exist before any slot names a file in it; badInput also compares its
        // listing.
        QVERIFY(QDir().mkpath(m_folder.FilePath(QStringLiteral("out"))));
        QVERIFY(m_folder.Fill([this](QSqlQuery& q) {
            // A user of the stock but not of the prescriptions.
            QVERIFY(InsertTestUser(q, QStringLiteral("Raktáros"), QStringLiteral("Raktaros"),
                                   QStringLiteral("Raktaros1"), RightStockHandling));
            // The country, partner and dealer codes are what the reports print joined as
            // 010234005. The '<' and '&' in the partner name check escaping in the document.
            QVERIFY(
                q.exec(QStringLiteral("insert into KalvoSetting (CountryCode, PartnerCode, PartnerName, DealerCode, "
                                      "DealerAddress, Indication, "
                                      "WorkStationID, Created) values ('01', '0234', 'Első <Orvan> & Társa', '005', "
                                      "'6720 Szeged, Fő tér 1.', "
                                      "'C19', '{6F9619FF-8B86-D011-B42D-00C04FC964FF}', '2026-01-01T00:00:00.000')")));
            // TTT codes 0100 and 200 are the ones the data rows expect; the leading zero of 0100
            // must survive as text.
            QVERIFY(q.exec(QStringLiteral("insert into TTT (QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_KSZ) values "
                                          "('0100', '20000101', '29991231', 'Ágyas kenőcs', '1 tubus'), "
                                          "('200', '20000101', '29991231', 'Béta tabletta', '30 x')")));
            // (medicine, operation, quantity, expiry, stock day) relative to today.
            const QList<TTestStockLine> lines{
                {1, 5, 1000, 400, -30}, // receipt
                {1, 16, 4, 400, -2},    // redemption: 996 left
                {2, 1, 3, 30, -10},     // opening stock
                {2, 24, 3, 30, -1},     // withdrawn: 0 left
                {2, 5, 1000000, 90, 5}, // received for a later day
            };
            // Medicine 1 has 1000 received on day -30 and 4 redeemed on day -2, leaving 996.
            // Medicine 2 has 3 opened on day -10 and 3 withdrawn on day -1, leaving 0, then
            // 1000000 arriving on day +5.
            QVERIFY(InsertTestStockLines(q, m_today, lines));
        }));
    }

    void spreadsheet_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("quantities");
        QTest::newRow("today, every medicine")
            << QStringList{} << QStringList{"0100", "200"} << QStringList{"996", "0"};
        QTest::newRow("one medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("2")}
                                      << QStringList{"200"} << QStringList{"0"};
        // By day +5 the receipt has arrived, so medicine 2 shows 0 + 1000000.
        QTest::newRow("a later day") << QStringList{QStringLiteral("--date"), Day(5)} << QStringList{"0100", "200"}
                                     << QStringList{"996", "1000000"};
        // On day -20 only the receipt of medicine 1 exists; medicine 2 has no line before day -10,
        // so it gets no row at all.
        QTest::newRow("an earlier day") << QStringList{QStringLiteral("--date"), Day(-20)} << QStringList{"0100"}
                                        << QStringList{"1000"};
    }
    void spreadsheet() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, quantities);
        // The data tag makes each row's file distinct; the upper-case .XLSX extension must still
        // be taken as a spreadsheet.
        const QString fileName = Out(QStringLiteral("Készlet %1.XLSX").arg(QTest::currentDataTag()));

        const Result r =
            m_folder.Run(QStringList{QStringLiteral("stock-report"), QStringLiteral("--output"), fileName} + options);

        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // On success the only standard output is the written file name and a newline.
        QCOMPARE(r.out, fileName + QLatin1Char('\n'));
        const TXlsxContent sheet(fileName);
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{QStringLiteral("Készlet kimutatás")});
        // One header row plus one row per medicine, eight cells each: two medicines give 8 * 3 =
        // 24.
        QCOMPARE(sheet.CellCount(), 8 * (codes.size() + 1));
        for (int i = 0; i < codes.size(); ++i) {
            const QString row = QString::number(i + 2);
            QCOMPARE(sheet.Cell(QStringLiteral("A") + row).Value, QStringLiteral("010234005"));
            QCOMPARE(sheet.Cell(QStringLiteral("C") + row).Value, codes.at(i));
            QCOMPARE(sheet.Cell(QStringLiteral("F") + row).Value, quantities.at(i));
            // Column H holds today's serial in every row, even when --date names another day.
            QCOMPARE(sheet.Cell(QStringLiteral("H") + row).Value, Serial(0));
        }
    }

    void document() {
        const QString fileName = Out(QStringLiteral("kimutatás.odt"));

        // With no --date or --medicine the report covers today and every medicine, in the
        // OpenDocument text form the .odt extension picks.
        const Result r = m_folder.Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, fileName + QLatin1Char('\n'));
        QCOMPARE(TZipContent(fileName).Read(QStringLiteral("mimetype")),
                 QByteArray("application/vnd.oasis.opendocument.text"));
        const QString text = DocumentText(fileName);
        // Each value must appear in the body text; the medicine blocks rely on the \n that
        // DocumentText puts for line breaks.
        for (const QString& value :
             {QStringLiteral("KÉSZLETKIMUTATÁS"), QStringLiteral("Első <Orvan> & Társa"), QStringLiteral("010234005"),
              QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), m_today.toString(QStringLiteral("yyyy.MM.dd")),
              QStringLiteral("Készítmény TTT: 0100\nKészítmény neve: Ágyas kenőcs\nKiszerelése: 1 tubus\n"),
              QStringLiteral("Készítmény TTT: 200\nKészítmény neve: Béta tabletta\n")})
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" in ") + text));
        // The name MedicineList must not reach the body text.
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
        QTest::newRow("medicine not in the catalogue")
            << QStringList{QStringLiteral("--medicine"), QStringLiteral("999"), QStringLiteral("--output"),
                           Out(QStringLiteral("n.xlsx"))}
            << QStringLiteral("Nincs 999 azonosítójú gyógyszer a gyógyszertörzsben!");
        QTest::newRow("missing folder") << QStringList{QStringLiteral("--output"),
                                                       m_folder.FilePath(QStringLiteral("nincs/k.xlsx"))}
                                        << QStringLiteral("nem írható");
        // badInput creates Data.odt as a folder, so this output path exists but cannot be written
        // as a file.
        QTest::newRow("a folder as output")
            << QStringList{QStringLiteral("--output"), m_folder.FilePath(QStringLiteral("Data.odt"))}
            << QStringLiteral("mappa");
    }
    void badInput() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // mkpath succeeds when the folder already exists, so each data row can repeat it.
        QVERIFY(QDir().mkpath(m_folder.FilePath(QStringLiteral("Data.odt"))));
        // Snapshot of the out folder, hidden files included, so any file left by a failed run is
        // caught.
        const QStringList before = QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden);

        const Result r = m_folder.Run(QStringList{QStringLiteral("stock-report")} + options);

        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ")) && r.err.contains(message), qPrintable(r.err));
        // Exactly one error line.
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(QDir(Out(QString())).entryList(QDir::Files | QDir::Hidden), before);
        // A failed run must not create the missing parent folder.
        QVERIFY(!QFileInfo::exists(m_folder.FilePath(QStringLiteral("nincs"))));
    }

    void needsThePrescriptionRight() {
        const QString fileName = Out(QStringLiteral("tilos.xlsx"));
        // Runs as the stock-only user made in initTestCase, who lacks the right the report needs.
        const Result r = m_folder.Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName},
                                      QStringLiteral("Raktaros"), QStringLiteral("Raktaros1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QVERIFY(!QFile::exists(fileName));
        // A second run with an empty string as the further argument must fail too and still write
        // nothing.
        QCOMPARE(
            m_folder.Run({QStringLiteral("stock-report"), QStringLiteral("--output"), fileName}, QString()).exitCode,
            1);
        QVERIFY(!QFile::exists(fileName));
    }

    void help() {
        // Help must succeed even with an empty string as the further argument, unlike the report
        // above.
        const Result r = m_folder.Run({QStringLiteral("stock-report"), QStringLiteral("--help")}, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("--output")));
        const Result usage = m_folder.Run({QStringLiteral("--help")}, QString());
        QVERIFY(usage.out.contains(QStringLiteral("stock-report [--date")));
    }
};

// Qt Test entry point without a GUI; the .moc include is needed because the Q_OBJECT class is
// defined in this file.
QTEST_GUILESS_MAIN(tst_kalvoctl_stockreport)
#include "tst_kalvoctl_stockreport.moc"
