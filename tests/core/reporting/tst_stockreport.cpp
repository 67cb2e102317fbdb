/*
 * Tests the stock report from the stored stock lines to its three outputs: the per-medicine list,
 * the spreadsheet and the filled document. init stores four medicines and their stock lines in a
 * new test database, with the clock fixed to Now() and the default locale set to C; cleanup undoes
 * all three. Each test loads the list with TStockReportService::LoadList, turns it into entries
 * with TStockReportContent::Entries and passes those to one output. It then reads the result back,
 * with TXlsxContent for the sheet and TZipContent for the document's streams.
 */
#include "../stock/TStockFixture.h"
#include "TTestDatabase.h"
#include "TXlsxContent.h"
#include "TZipContent.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/reporting/TOfficeHelper.h"
#include "core/reporting/TStockReportContent.h"
#include "core/services/TAppContext.h"
#include "core/services/TStockReportService.h"
#include "core/stock/TOperationTypes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace StockFixture;

// The stock report's list, its spreadsheet and the values of its document.
namespace {
// Rounds the TDateTime's day count to a whole number, the text that a date cell's value is
// compared with in spreadsheet().
QString Serial(TDateTime day) {
    return QString::number(qRound(day.Days()));
}

// Depends on KALVO_TEST_DATA being set; the template is found two folders above it, under
// data/templates.
QString TemplateFile() {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") +
                           QStringLiteral("/../../data/templates/StockReport.ott"));
}

// The name holds <, &, and quotes so that both outputs must escape it. The default TDateTime in
// the last argument leaves the stock open date unset, which placeholders() expects to print as
// 1899.12.30.
TKalvoSettings Settings() {
    return TKalvoSettings(QStringLiteral("01"), QStringLiteral("0234"), QStringLiteral("Első <Orvan> & \"Társa\""),
                          QStringLiteral("005"), QStringLiteral("6720 Szeged, Fő tér 1."), QStringLiteral("C19"),
                          QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), TDateTime());
}

// The text a reader of a document sees, paragraphs ended by "|", line breaks as "\n".
QString VisibleText(const QByteArray& xml) {
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // QXmlStreamReader hands over character data with entities already resolved, so escaped
        // markup in a value comes back as the characters the user typed.
        if (reader.isCharacters())
            text += reader.text();
        else if (reader.isStartElement() && reader.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        else if (reader.isEndElement() && reader.name() == QLatin1String("p"))
            text += QLatin1Char('|');
    }
    return text;
}
} // namespace

class tst_stockreport : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    // Keys that AddMedicine returns for the four medicines; list() checks that they are 1 to 4,
    // because its data rows select medicines by those numbers.
    int32_t m_alfa = 0;
    int32_t m_beta = 0;
    int32_t m_gamma = 0;
    int32_t m_delta = 0;

    // Gives one "Name=Quantity" string per item in list order, so a single QStringList comparison
    // checks names, quantities and order together.
    static QStringList Rows(const TMedicineReportList& list) {
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i)
            rows << QStringLiteral("%1=%2").arg(list.GetItem(i)->Name).arg(list.GetItem(i)->Quantity);
        return rows;
    }

private slots:
    void init() {
        // Fixes number formatting to the C locale so that the expected texts hold on any machine;
        // cleanup restores the system locale.
        QLocale::setDefault(QLocale::c());
        // Every "today" in the service and every report date comes from this clock; the expected
        // texts show that Now() falls on 2024-05-06.
        TAppContext::SetClock(std::make_shared<TFixedClock>(Now()));
        m_db = std::make_unique<TTestDatabase>();
        TDataAccess& da = m_db->DataAccess();
        m_alfa = AddMedicine(da, QStringLiteral("0012345"), QStringLiteral("Alfa <kúp> & \"társa\""));
        m_beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        m_gamma = AddMedicine(da, QStringLiteral("300"), QStringLiteral("Gamma"));
        m_delta = AddMedicine(da, QStringLiteral("400"), QStringLiteral("Delta"));
        // Traced to today (2024-05-06): Alfa holds 1000 + 234.6 = 1234.6, but only 1000 on
        // 2024-03-01, before the receipt of 2024-04-02. Béta holds 2 - 2 = 0. Gamma holds 0 - 3 =
        // -3. Delta's only line is dated 2024-06-01, so Delta is missing from today's list.
        for (TStockItem line :
             {Line(TOperationTypes::OpeningStock, m_alfa, Day(2026, 1, 31), 1000, Day(2024, 2, 1)),
              Line(TOperationTypes::DeliveryNoteReceipt, m_alfa, Day(2026, 1, 31), 234.6, Day(2024, 4, 2)),
              // Withdrawn in full: a level of 0 stays listed.
              Line(TOperationTypes::OpeningStock, m_beta, Day(2026, 1, 31), 2),
              Line(TOperationTypes::Withdrawal, m_beta, Day(2026, 1, 31), 2),
              // More handed out than held: a negative level stays listed.
              Line(TOperationTypes::IssueToOtherOrvan, m_gamma, Day(2024, 5, 1), 3),
              // Recorded for a later day only.
              Line(TOperationTypes::OpeningStock, m_delta, Day(2026, 1, 31), 9, Day(2024, 6, 1))})
            da.PutStockItem(line);
    }
    void cleanup() {
        // Drops the database before the context is reset, so each test starts from the data that
        // init stores.
        m_db.reset();
        TAppContext::Reset();
        QLocale::setDefault(QLocale::system());
    }

    void list_data() {
        QTest::addColumn<int>("medicine");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("rows");
        // Medicine 0 asks for every medicine. An invalid QDate asks for today and is passed on as
        // the default TDateTime.
        QTest::newRow("every medicine today")
            << 0 << QDate() << QStringList{QStringLiteral("Alfa <kúp> & \"társa\"=1234.6"), "Béta=0", "Gamma=-3"};
        QTest::newRow("one medicine") << 2 << QDate() << QStringList{"Béta=0"};
        QTest::newRow("an earlier day") << 0 << QDate(2024, 3, 1)
                                        << QStringList{QStringLiteral("Alfa <kúp> & \"társa\"=1000")};
        // Delta appears only when the day reaches the date of its stock line.
        QTest::newRow("a later day") << 4 << QDate(2024, 6, 1) << QStringList{"Delta=9"};
    }
    void list() {
        QFETCH(int, medicine);
        QFETCH(QDate, day);
        QFETCH(QStringList, rows);
        // The rows name the medicines by their keys, given in the order they were stored.
        QCOMPARE((QList<int32_t>{m_alfa, m_beta, m_gamma, m_delta}), (QList<int32_t>{1, 2, 3, 4}));
        const std::unique_ptr<TMedicineReportList> list = TStockReportService::LoadList(
            m_db->DataAccess(), medicine, day.isValid() ? TDateTime::FromDate(day) : TDateTime());
        QCOMPARE(Rows(*list), rows);
        // Entries must give exactly one entry per list item, each equal to the list's item at the
        // same index.
        const TStockReportContent::TEntries entries = TStockReportContent::Entries(*list);
        QCOMPARE(entries.size(), list->Count());
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries.at(i), list->GetItem(i));
    }

    void spreadsheet() {
        const std::unique_ptr<TMedicineReportList> list = TStockReportService::LoadList(m_db->DataAccess(), 0, {});
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Készlet.xlsx"));

        // The date-only part of Now() fills column H, the date on which the report was requested.
        TStockReportContent::WriteSpreadsheet(fileName, TStockReportContent::Entries(*list), Settings(),
                                              Now().DateOnly());

        const TXlsxContent sheet(fileName);
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{QStringLiteral("Készlet kimutatás")});
        // Row 1 must carry these eight headers in columns A to H, all bold.
        const QStringList headers = {"Felhasználó Orvan kódja",
                                     "Felhasználó Orvan neve",
                                     "TTT",
                                     "Gyógyszer megnevezés",
                                     "Kiszerelés",
                                     "Készleten lévő mennyiség",
                                     "Utolsó készletváltozás dátuma",
                                     "Kimutatás lekérésének dátuma"};
        for (int column = 0; column < headers.size(); ++column) {
            const TXlsxContent::TCell header = sheet.Cell(QString(QChar('A' + column)) + QLatin1Char('1'));
            QCOMPARE(header.Value, headers.at(column));
            QVERIFY(header.Bold);
        }
        // (cell, type, value, number format): codes stay text with their leading zeros.
        const QList<std::tuple<QString, QString, QString, QString>> cells = {
            {"A2", "s", "010234005", "@"},
            {"B2", "s", "Első <Orvan> & \"Társa\"", "@"},
            {"C2", "s", "0012345", "@"},
            {"D2", "s", "Alfa <kúp> & \"társa\"", "@"},
            {"E2", "s", "30 x", "@"},
            {"F2", "n", "1234.6", "General"},
            {"G2", "n", Serial(Day(2024, 4, 2)), "yyyy.mm.dd"},
            {"H2", "n", Serial(Day(2024, 5, 6)), "yyyy.mm.dd"},
            {"C3", "s", "200", "@"},
            {"F3", "n", "0", "General"},
            {"F4", "n", "-3", "General"},
            {"H4", "n", Serial(Day(2024, 5, 6)), "yyyy.mm.dd"},
        };
        for (const auto& [reference, type, value, format] : cells) {
            const TXlsxContent::TCell cell = sheet.Cell(reference);
            // Any reported type that begins with n counts as a number, and any other type counts
            // as a string.
            QCOMPARE(cell.Type.startsWith(QLatin1Char('n')) ? QStringLiteral("n") : QStringLiteral("s"), type);
            QVERIFY2(cell.Value == value, qPrintable(reference + QLatin1Char(' ') + cell.Value));
            QVERIFY2(cell.NumberFormat == format, qPrintable(reference + QLatin1Char(' ') + cell.NumberFormat));
            QVERIFY(!cell.Bold);
        }
        // Eight columns times four rows (the header plus Alfa, Béta and Gamma), so no cell in the
        // written rows is left empty.
        QCOMPARE(sheet.CellCount(), 8 * 4);
    }

    void emptySpreadsheetHasTheHeaders() {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Üres.xlsx"));

        // With no entries the sheet still gets its header row and nothing else.
        TStockReportContent::WriteSpreadsheet(fileName, {}, Settings(), Now().DateOnly());

        const TXlsxContent sheet(fileName);
        QCOMPARE(sheet.CellCount(), 8);
        QCOMPARE(sheet.Cell(QStringLiteral("H1")).Value, QStringLiteral("Kimutatás lekérésének dátuma"));
    }

    void placeholders() {
        const std::unique_ptr<TMedicineReportList> list = TStockReportService::LoadList(m_db->DataAccess(), 0, {});

        const TPlaceholders values =
            TStockReportContent::Placeholders(TStockReportContent::Entries(*list), Settings(), Now());

        const TPlaceholders expected = {
            {QStringLiteral("CountyCode"), QStringLiteral("01")},
            {QStringLiteral("OrvanCode"), QStringLiteral("0234")},
            {QStringLiteral("DealerCode"), QStringLiteral("005")},
            {QStringLiteral("OrvanId"), QStringLiteral("010234005")},
            {QStringLiteral("OrvanName"), QStringLiteral("Első <Orvan> & \"Társa\"")},
            {QStringLiteral("OrvanAddress"), QStringLiteral("6720 Szeged, Fő tér 1.")},
            {QStringLiteral("WorkStationId"), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
            // No opening stock recorded yet.
            {QStringLiteral("StockOpenDate"), QStringLiteral("1899.12.30")},
            {QStringLiteral("ReportDate"), QStringLiteral("2024.05.06")},
            {QStringLiteral("MedicineList"), QStringLiteral("Készítmény TTT: 0012345\r\n"
                                                            "Készítmény neve: Alfa <kúp> & \"társa\"\r\n"
                                                            "Kiszerelése: 30 x\r\n"
                                                            "Készleten lévő mennyiség: 1,235\r\n"
                                                            "\r\n"
                                                            "Készítmény TTT: 200\r\n"
                                                            "Készítmény neve: Béta\r\n"
                                                            "Kiszerelése: 30 x\r\n"
                                                            "Készleten lévő mennyiség: 0\r\n"
                                                            "\r\n"
                                                            "Készítmény TTT: 300\r\n"
                                                            "Készítmény neve: Gamma\r\n"
                                                            "Kiszerelése: 30 x\r\n"
                                                            "Készleten lévő mennyiség: -3\r\n"
                                                            "\r\n")},
        };
        QCOMPARE(values, expected);

        TKalvoSettings opened = Settings();
        opened.StockOpenDate = Day(2023, 12, 31);
        // A set stock open date is printed in the same yyyy.mm.dd form as the report date.
        QCOMPARE(TStockReportContent::Placeholders({}, opened, Now()).at(7).second, QStringLiteral("2023.12.31"));
        // With no entries the list text is empty, without any blank separator line.
        QCOMPARE(TStockReportContent::MedicineListText({}), QString());
    }

    void document() {
        const std::unique_ptr<TMedicineReportList> list = TStockReportService::LoadList(m_db->DataAccess(), 0, {});
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("Készlet.odt"));

        TStockReportContent::WriteDocument(TemplateFile(), fileName, TStockReportContent::Entries(*list), Settings(),
                                           Now());

        const QByteArray content = TZipContent(fileName).Read(QStringLiteral("content.xml"));
        // FindField returns 0 when no field names the placeholder, so every field of the template
        // must have been filled.
        for (const auto& placeholder : TStockReportContent::Placeholders({}, Settings(), Now()))
            QCOMPARE(TOfficeHelper::FindField(content, placeholder.first), 0);
        const QString text = VisibleText(content);
        QVERIFY2(text.contains(QStringLiteral("Első <Orvan> & \"Társa\"")), qPrintable(text));
        // The template shows the three codes separated by slashes.
        QVERIFY(text.contains(QStringLiteral("01 / 0234 / 005")));
        // The CRLF line ends of the list value arrive as line-break elements, which VisibleText
        // shows as \n.
        QVERIFY(text.contains(QStringLiteral("Készítmény TTT: 0012345\nKészítmény neve: Alfa <kúp> & \"társa\"\n"
                                             "Kiszerelése: 30 x\nKészleten lévő mennyiség: 1,235\n\n")));
        QVERIFY(text.contains(QStringLiteral("Készleten lévő mennyiség: -3")));
        // The footer of the pages names the Orvan too.
        QVERIFY(TZipContent(fileName).Read(QStringLiteral("styles.xml")).contains("Első &lt;Orvan&gt;"));
    }
};

QTEST_GUILESS_MAIN(tst_stockreport)
#include "tst_stockreport.moc"
