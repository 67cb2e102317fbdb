/*
 * Checks how a delivery note becomes a protocol document: which template each operation type
 * picks, where the template and the finished document sit under the program folder, which
 * placeholder values are filled in, how quantities are rounded and grouped, and how an existing
 * document is replaced. Note and Line build an in-memory note with fixed sender, recipient and
 * reason texts, and the placeholders test compares against those texts. init sets the C locale so
 * that number texts do not follow the machine. cleanup clears the program folder and restores the
 * locale, so no test inherits another's settings.
 */
#include "core/base/EKalvoError.h"
#include "core/reporting/TDeliveryDocument.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/reporting/TReportFormat.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What the protocol of a delivery note is made of: its template, its file name, its values.
namespace {
// Non-breaking space, which the Hungarian locale puts between digit groups in the expected
// quantity texts.
const QChar Nbsp(0x00A0);

// Builds one stock line with only the fields the document code reads: operation, name, expiry and
// quantity.
std::unique_ptr<TStockItem> Line(int32_t operation, const QString& name, TDateTime expiry, double quantity) {
    auto line = std::make_unique<TStockItem>();
    line->OperationRef = operation;
    line->TTTName = name;
    line->ExpirationDate = expiry;
    line->Quantity = quantity;
    return line;
}

// Builds a note with the given number and one line per operation, in the order given; with no
// operations the note has no lines. The destination name holds <, & and quotes so the placeholder
// test can show they pass through as typed.
std::unique_ptr<TDeliveryNote> Note(const QString& number, std::initializer_list<int32_t> operations = {}) {
    auto note =
        std::make_unique<TDeliveryNote>(7, QStringLiteral("Első Orvan"), QStringLiteral("1111 Budapest, Fő utca 1."),
                                        QStringLiteral("Második <Orvan> & \"Társa\" Kft."), QStringLiteral("Szeged"),
                                        number, TDateTime::FromYmd(2026, 3, 15), TDateTime::FromYmd(2026, 3, 14),
                                        TDateTime(), QStringLiteral("Sürgős átadás\nkét sorban"));
    // Numbers the lines from 1, since ++i runs before its first use, giving "Szer 1", "Szer 2" and
    // so on.
    int i = 0;
    for (const int32_t operation : operations)
        note->StockItems.Add(Line(operation, QStringLiteral("Szer %1").arg(++i), TDateTime::FromYmd(2027, 1, 31), 5));
    return note;
}
} // namespace

class tst_deliverydocument : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function; the C default locale keeps default-locale texts such as the
    // "1,235" in MedicineList the same on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Runs after each test function, undoing the program folder that some tests set and the locale
    // set in init.
    void cleanup() {
        TOfficeFolders::SetProgramFolder(QString());
        QLocale::setDefault(QLocale::system());
    }

    // An empty template name means the operation gets no protocol. That includes receipts on a
    // supplier's note, corrections, opening stock and prescriptions, and also the codes 0, 26 and
    // -1, which the rows name none, outside the table and negative.
    void templatePerOperation_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("templateName");
        QTest::newRow("receipt from another Orvan")
            << int(TOperationTypes::OtherOrvanReceipt) << "DeliveryForOtherOrvan";
        QTest::newRow("hand-over to another Orvan")
            << int(TOperationTypes::IssueToOtherOrvan) << "DeliveryForOtherOrvan";
        QTest::newRow("taking back") << int(TOperationTypes::ResumeFromOtherInstitute) << "DeliveryForOtherInstitute";
        QTest::newRow("hand-over to another institution")
            << int(TOperationTypes::IssueToOtherInstitute) << "DeliveryForOtherInstitute";
        QTest::newRow("withdrawal") << int(TOperationTypes::Withdrawal) << "DeliveryWithdraw";
        QTest::newRow("supplier's delivery note") << int(TOperationTypes::DeliveryNoteReceipt) << "";
        QTest::newRow("correction of a receipt from another Orvan")
            << int(TOperationTypes::OtherOrvanReceiptCorrection) << "";
        QTest::newRow("opening stock") << int(TOperationTypes::OpeningStock) << "";
        QTest::newRow("prescription") << int(TOperationTypes::Prescription) << "";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("outside the table") << 26 << "";
        QTest::newRow("negative") << -1 << "";
    }
    // Data-driven: runs once per row above, fetching that row's operation code and expected name.
    void templatePerOperation() {
        QFETCH(int, operation);
        QFETCH(QString, templateName);
        QCOMPARE(TDeliveryDocument::TemplateNameForOperation(operation), templateName);
    }

    // A note without lines has no operation, so both the template name and its file name come out
    // empty rather than a path ending in ".ott".
    void templateOfANote() {
        TOfficeFolders::SetProgramFolder(QStringLiteral("/opt/kalvo"));
        const auto empty = Note(QStringLiteral("X"));
        QCOMPARE(TDeliveryDocument::TemplateName(*empty), QString());
        QCOMPARE(TDeliveryDocument::TemplateFileName(*empty), QString());

        // The note's operation is that of its first line by operation name ("Kiadás ..." before "Selejtezés"); the
        // lines end up in that order.
        const auto handOver =
            Note(QStringLiteral("KI/1"), {TOperationTypes::Withdrawal, TOperationTypes::IssueToOtherOrvan});
        // Withdrawal alone would pick DeliveryWithdraw, so this result shows the choice follows
        // the sorted first line, not the line added first.
        QCOMPARE(TDeliveryDocument::TemplateName(*handOver), QStringLiteral("DeliveryForOtherOrvan"));
        QCOMPARE(handOver->StockItems.GetItem(0)->OperationRef, TOperationTypes::IssueToOtherOrvan);
        // The template path is the program folder, then Templates, then the name with ".ott".
        QCOMPARE(TDeliveryDocument::TemplateFileName(*handOver),
                 QStringLiteral("/opt/kalvo/Templates/DeliveryForOtherOrvan.ott"));
    }

    // Each '/' becomes one '_', so "/a//b/" keeps its length as "_a__b_", while accents and spaces
    // stay. "../../etc" becomes the single name ".._.._etc", and NUL and tab are replaced by '_'
    // too.
    void documentFileName_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("numbered with slashes") << "KI/2026/00042"
                                               << "KI_2026_00042.odt";
        QTest::newRow("slashes at the ends and doubled") << "/a//b/"
                                                         << "_a__b_.odt";
        QTest::newRow("plain") << "12345"
                               << "12345.odt";
        QTest::newRow("accents and blanks kept") << "Szállító 7-ő"
                                                 << "Szállító 7-ő.odt";
        QTest::newRow("dots stay inside the folder") << "../../etc"
                                                     << ".._.._etc.odt";
        QTest::newRow("control characters") << QStringLiteral("A") + QChar(0) + QStringLiteral("B\tC") << "A_B_C.odt";
    }
    void documentFileName() {
        QFETCH(QString, number);
        QFETCH(QString, fileName);
        TOfficeFolders::SetProgramFolder(QStringLiteral("/opt/kalvo"));
        const QString path = TDeliveryDocument::DocumentFileName(*Note(number));
        QCOMPARE(path, QStringLiteral("/opt/kalvo/Documents/") + fileName);
        // Shows the cleaned name holds no separator: the document's folder is exactly Documents,
        // whatever the number contains.
        QCOMPARE(QFileInfo(path).absolutePath(), QStringLiteral("/opt/kalvo/Documents"));
    }

    void placeholders() {
        const auto note = Note(QStringLiteral("KI/2026/00042"));
        // 1234.6 rounds to 1235 and is grouped as "1,235" under the C locale set in init; the
        // name's < and & stay raw in the list.
        note->StockItems.Add(Line(TOperationTypes::IssueToOtherOrvan, QStringLiteral("Algopyrin <500 mg> & társai"),
                                  TDateTime::FromYmd(2027, 1, 31), 1234.6));
        // A null expiry prints as 1899.12.30 in the list, the same way as the cleared trade date
        // below.
        note->StockItems.Add(Line(TOperationTypes::IssueToOtherOrvan, QStringLiteral("Béta"), TDateTime(), 2));
        note->TradeDate = TDateTime();

        const TPlaceholders values = TDeliveryDocument::Placeholders(*note);

        // Each line becomes three CRLF-ended rows (name, expiry, quantity) plus a blank CRLF row,
        // so the list ends with two CRLFs, while the reason keeps its bare \n. The whole set is
        // compared, so an extra or a missing key fails.
        const TPlaceholders expected = {
            {QStringLiteral("DeliveryNoteNumber"), QStringLiteral("KI/2026/00042")},
            {QStringLiteral("DeliveryDate"), QStringLiteral("2026.03.15")},
            // A note without the day prints the zero date's day.
            {QStringLiteral("TradeDate"), QStringLiteral("1899.12.30")},
            {QStringLiteral("MedicineList"), QStringLiteral("Készítmény neve: Algopyrin <500 mg> & társai\r\n"
                                                            "Lejárat dátuma: 2027.01.31\r\n"
                                                            "Mennyisége: 1,235\r\n"
                                                            "\r\n"
                                                            "Készítmény neve: Béta\r\n"
                                                            "Lejárat dátuma: 1899.12.30\r\n"
                                                            "Mennyisége: 2\r\n"
                                                            "\r\n")},
            {QStringLiteral("DeliveryReason"), QStringLiteral("Sürgős átadás\nkét sorban")},
            {QStringLiteral("SourceAddress"), QStringLiteral("1111 Budapest, Fő utca 1.")},
            {QStringLiteral("SourceFacility"), QStringLiteral("Első Orvan")},
            {QStringLiteral("DestinationFacility"), QStringLiteral("Második <Orvan> & \"Társa\" Kft.")},
        };
        QCOMPARE(values, expected);
        // An empty line list gives an empty text, not a lone blank row.
        QCOMPARE(TDeliveryDocument::MedicineListText(TStockItemList()), QString());
    }

    // Rounding is half-up to whole units: 999.4 gives "999", 2.5 gives "3", and -0.2 gives "0"
    // with no minus sign. Hungarian groups by three with a non-breaking space; C and US English
    // group with a comma.
    void groupedQuantity_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
        QTest::newRow("Hungarian groups") << hungarian << 1234.6 << QStringLiteral("1") + Nbsp + QStringLiteral("235");
        QTest::newRow("millions") << hungarian << 1234567.0
                                  << QStringLiteral("1") + Nbsp + QStringLiteral("234") + Nbsp + QStringLiteral("567");
        QTest::newRow("below a thousand") << hungarian << 999.4 << "999";
        QTest::newRow("half rounds up") << hungarian << 2.5 << "3";
        QTest::newRow("negative") << hungarian << -1500.0 << QStringLiteral("-1") + Nbsp + QStringLiteral("500");
        QTest::newRow("small negative is no minus zero") << hungarian << -0.2 << "0";
        QTest::newRow("C locale groups too") << QLocale::c() << 1234.6 << "1,235";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << 12345.0 << "12,345";
    }
    // Quantity takes no locale; for the Hungarian 1234.6 row, the second check strips the
    // non-breaking space and so expects "1235".
    void groupedQuantity() {
        QFETCH(QLocale, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TReportFormat::GroupedQuantity(value, locale), text);
        // The lists round the same way, without groups.
        QCOMPARE(TReportFormat::Quantity(value), QString(text).remove(locale.groupSeparator()));
    }

    void oldDocumentIsRemoved() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Nincs.odt"));
        // A missing file is no error: the call must return without throwing, and no file appears.
        TDeliveryDocument::RemoveOldDocument(missing);
        QVERIFY(!QFile::exists(missing));

        const QString old = dir.filePath(QStringLiteral("KI_1.odt"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TDeliveryDocument::RemoveOldDocument(old);
        QVERIFY(!QFile::exists(old));

        // A folder under the document's name is no document to replace.
        const QString folder = dir.filePath(QStringLiteral("KI_2.odt"));
        // A folder with a child under the document's name, so it cannot be removed the way a file
        // is.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/belső")));
        // The failure must arrive as an EKalvoError whose message holds the path; QFAIL runs only
        // if nothing was thrown.
        try {
            TDeliveryDocument::RemoveOldDocument(folder);
            QFAIL("no error");
        } catch (const EKalvoError& e) {
            QCOMPARE(e.Message(), QStringLiteral("A már létező (%1) dokumentum-fájlt nem lehet törölni!").arg(folder));
        }
        // The folder and its content survive the failed removal.
        QVERIFY(QFileInfo(folder + QStringLiteral("/belső")).isDir());
    }

    // The question embeds the document's full path unchanged.
    void recreateQuestion() {
        QCOMPARE(TDeliveryDocument::RecreateQuestion(QStringLiteral("/opt/kalvo/Documents/KI_1.odt")),
                 QStringLiteral("A kapcsolódó dokumentum (/opt/kalvo/Documents/KI_1.odt) nem található! Kívánja "
                                "újragenerálni az aktuális jegyzőkönyv-adatok alapján?"));
    }
};

// Runs without a GUI application; the moc include supplies the Q_OBJECT code for a class defined
// in this .cpp file.
QTEST_GUILESS_MAIN(tst_deliverydocument)
#include "tst_deliverydocument.moc"
