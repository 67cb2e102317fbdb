/*
 * Sends the files the program writes through LibreOffice and checks what comes back. initTestCase
 * writes an xlsx sheet, a plain protocol, protected protocols built from the real templates, and
 * the stock report as both xlsx and odt. It queues a conversion job for each of them in one
 * TLibreOffice instance and then runs them all together. The later tests only read the converted
 * .fods, .txt and .pdf outputs from the shared temporary folder, so they depend on initTestCase
 * having succeeded. Text checks confirm each placeholder name was replaced and each line of its
 * value appears; spreadsheet checks compare the cell types and values read by FlatSheetCells.
 */
#include "TLibreOffice.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineReport.h"
#include "core/reporting/TDeliveryDocument.h"
#include "core/reporting/TStockReportContent.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/reporting/TXlsxWriter.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// What the program writes, opened by the users' office program. One LibreOffice start runs every job;
// skipped when LibreOffice is not installed.
namespace {
// Holds a space and accented letters, so the password must survive both the encryption and its
// handover to LibreOffice.
const QString Password = QStringLiteral("Próba-Jelszó 42");

// Templates are looked up two folders above KALVO_TEST_DATA, under data/templates; cleanPath folds
// away the ".." parts.
QString TemplateFile(const QString& name) {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates/") + name +
                           QStringLiteral(".ott"));
}

// Reads the whole file as UTF-8; a file that cannot be opened, such as the output of a refused
// job, reads as an empty string.
QString FileText(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Values handed straight to TTemplateDocument. The reason holds <, & and quotes so the checks can
// see them come out literally, and the list's CRLF rows are split into separate lines by the
// checks.
const TPlaceholders DeliveryValues = {
    {QStringLiteral("DeliveryNoteNumber"), QStringLiteral("KI/2026/00042")},
    {QStringLiteral("DeliveryDate"), QStringLiteral("2026.03.15")},
    {QStringLiteral("TradeDate"), QStringLiteral("2026.03.14")},
    {QStringLiteral("MedicineList"), QStringLiteral("Készítmény neve: Algopyrin 500 mg\r\nLejárat dátuma: "
                                                    "2027.01.31\r\nMennyisége: 1 235\r\n\r\n")},
    {QStringLiteral("DeliveryReason"), QStringLiteral("Sürgős <átadás> & \"csere\"")},
    {QStringLiteral("SourceAddress"), QStringLiteral("1111 Budapest, Fő utca 1.")},
    {QStringLiteral("SourceFacility"), QStringLiteral("Első Orvan")},
    {QStringLiteral("DestinationFacility"), QStringLiteral("Második Orvan Kft.")},
};

// The three protocols and the stock report, as the program fills them.
const QStringList DeliveryTemplates = {QStringLiteral("DeliveryForOtherOrvan"),
                                       QStringLiteral("DeliveryForOtherInstitute"), QStringLiteral("DeliveryWithdraw")};

// Three IssueToOtherOrvan lines of 250, 500 and 750 mg, expiring on the 28th of months 1 to 3,
// with quantities 1234.6, 2469.2 and 3703.8. Placeholders turns this note into the values each
// protocol is filled with.
std::unique_ptr<TDeliveryNote> Note() {
    auto note = std::make_unique<TDeliveryNote>(
        1, QStringLiteral("Első Orvan"), QStringLiteral("1111 Budapest, Fő utca 1."),
        QStringLiteral("Szent <Lukács> & \"Társa\" Kórház"), QStringLiteral("Szeged"), QStringLiteral("KI/2026/00042"),
        TDateTime::FromYmd(2026, 3, 15), TDateTime::FromYmd(2026, 3, 14), TDateTime(),
        QStringLiteral("Lejárat előtti átadás"));
    for (int i = 1; i <= 3; ++i) {
        auto line = std::make_unique<TStockItem>();
        line->OperationRef = TOperationTypes::IssueToOtherOrvan;
        line->TTTName = QStringLiteral("Algopyrin %1 mg").arg(i * 250);
        line->ExpirationDate = TDateTime::FromYmd(2027, i, 28);
        line->Quantity = 1234.6 * i;
        note->StockItems.Add(std::move(line));
    }
    return note;
}

// Fixed institution whose name's < and & must reach the stock outputs unchanged.
TKalvoSettings Institution() {
    return TKalvoSettings(QStringLiteral("01"), QStringLiteral("0234"), QStringLiteral("Első <Orvan> & Társa"),
                          QStringLiteral("005"), QStringLiteral("6720 Szeged, Fő tér 1."), QStringLiteral("C19"),
                          QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), TDateTime::FromYmd(2024, 1, 2));
}

// beta copies alfa and changes only its TTT and name. Its quantity of -3 and its earlier date
// check that the sign and the date survive.
QList<TMedicineReport> StockEntries() {
    QList<TMedicineReport> entries;
    const TMedicine alfa(1, 1, QStringLiteral("0012345"), QStringLiteral("20200101"), QStringLiteral("29991231"),
                         QStringLiteral("Alfa kúp"), QStringLiteral("TK1"), QStringLiteral("5"), QStringLiteral("10 x"),
                         1.0, 2.0, QString(), QString());
    TMedicine beta = alfa;
    beta.TTT = QStringLiteral("200");
    beta.Name = QStringLiteral("Béta <tabletta>");
    entries.append(TMedicineReport(alfa, 1234.6, TDateTime::FromYmd(2026, 3, 2)));
    entries.append(TMedicineReport(beta, -3, TDateTime::FromYmd(2026, 3, 1)));
    return entries;
}

// The pointers refer into entries, so they are valid only while that list lives.
TStockReportContent::TEntries Pointers(const QList<TMedicineReport>& entries) {
    TStockReportContent::TEntries pointers;
    // Iterates by const reference, so each pointer addresses the element in the list and not a
    // loop copy.
    for (const TMedicineReport& entry : entries)
        pointers.append(&entry);
    return pointers;
}

// LibreOffice's rendering of a document, as it would print it. When the developer asks for pictures of what the
// program shows, the first page goes there as a PNG too (with pdftoppm, when installed).
bool IsRendered(const QString& pdfFileName) {
    // Only the "%PDF-" signature in the first five bytes is checked; the picture is optional and
    // does not affect the result.
    QFile file(pdfFileName);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return false;
    const QString folder = qEnvironmentVariable("KALVO_SCREENSHOT_DIR");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!folder.isEmpty() && !pdftoppm.isEmpty()) {
        QDir().mkpath(folder);
        // With -singlefile, pdftoppm writes one PNG of the first page at 80 dpi, named after the
        // PDF's base name; its exit status is ignored.
        QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                     QStringLiteral("-singlefile"), pdfFileName,
                                     QDir(folder).filePath(QFileInfo(pdfFileName).completeBaseName())});
    }
    return true;
}

// Cells of a flat OpenDocument spreadsheet in reading order: value type and shown text (or value).
QStringList FlatSheetCells(const QString& fileName) {
    QFile file(fileName);
    // An unreadable file gives an empty list, which then fails the callers' list comparisons.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList cells;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        // Matches the local name table-cell, whatever its namespace prefix.
        if (!reader.isStartElement() || reader.name() != QLatin1String("table-cell"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QLatin1String("office:value-type")).toString();
        // Cells without a value type, such as empty cells, are left out.
        if (type.isEmpty())
            continue;
        // Float cells keep office:value, the stored number rather than the shown text, so 1234.6
        // is seen unrounded.
        QString value = a.value(QLatin1String("office:value")).toString();
        if (type == QLatin1String("date"))
            value = a.value(QLatin1String("office:date-value")).toString();
        // readElementText collects the text of all child paragraphs and moves the reader past the
        // cell's end tag.
        if (type == QLatin1String("string"))
            value = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        // Each entry has the form "type:value", such as "float:1234.6" or "date:2026-03-15".
        cells.append(type + QLatin1Char(':') + value);
    }
    return cells;
}
} // namespace

class tst_libreoffice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void spreadsheetKeepsValuesAndTypes();
    void protectedDocumentOpensWithThePassword();
    void protectedDocumentDoesNotOpenWithoutIt();
    void plainDocumentShowsTheValues();
    void stockReportSpreadsheet();
    void stockReportDocument();
    void deliveryProtocols();

private:
    // Path of an output inside the temporary folder that initTestCase and the checks share.
    QString Out(const QString& name) const { return m_dir.filePath(name); }

    // Lives as long as the test object, so the outputs written in initTestCase remain for every
    // later test.
    QTemporaryDir m_dir;
};

void tst_libreoffice::initTestCase() {
    // Skipping in initTestCase skips every test function of the class.
    if (TLibreOffice::Program().isEmpty())
        QSKIP("LibreOffice is not installed");
    // AddJob only queues work; nothing is converted until Run.
    TLibreOffice office;

    TXlsxWriter::Write(
        Out(QStringLiteral("sheet.xlsx")), QStringLiteral("Készlet kimutatás"),
        {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Mennyiség"), QStringLiteral("Dátum")},
        {{TSheetCell::Text(QStringLiteral("010234005")), TSheetCell::Text(QStringLiteral("Ős & <Társa>")),
          TSheetCell::Number(1234.6), TSheetCell::Date(TDateTime::FromYmd(2026, 3, 15))}});
    // The job arguments are source, password (empty for none), target and export filter; the flat
    // XML filter gives a spreadsheet readable as plain XML.
    office.AddJob(Out(QStringLiteral("sheet.xlsx")), QString(), Out(QStringLiteral("sheet.fods")),
                  QStringLiteral("OpenDocument Spreadsheet Flat XML"));

    // Encrypted with Password; three jobs then open it with the right password, a wrong one and
    // none.
    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryForOtherOrvan")), DeliveryValues,
                              Out(QStringLiteral("protected.odt")), Password);
    const QString text = QStringLiteral("Text (encoded)");
    office.AddJob(Out(QStringLiteral("protected.odt")), Password, Out(QStringLiteral("right.txt")), text);
    office.AddJob(Out(QStringLiteral("protected.odt")), QStringLiteral("rossz jelszó"),
                  Out(QStringLiteral("wrong.txt")), text);
    // The wrong-password and no-password jobs must leave no file, yet Run must still report
    // success below.
    office.AddJob(Out(QStringLiteral("protected.odt")), QString(), Out(QStringLiteral("none.txt")), text);

    // No password is given, so this document is written unencrypted.
    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryForOtherInstitute")), DeliveryValues,
                              Out(QStringLiteral("plain.odt")));
    office.AddJob(Out(QStringLiteral("plain.odt")), QString(), Out(QStringLiteral("plain.txt")), text);

    const QList<TMedicineReport> stock = StockEntries();
    // stock stays in a named variable for as long as the Pointers into it are used.
    TStockReportContent::WriteSpreadsheet(Out(QStringLiteral("stock.xlsx")), Pointers(stock), Institution(),
                                          TDateTime::FromYmd(2026, 3, 15));
    office.AddJob(Out(QStringLiteral("stock.xlsx")), QString(), Out(QStringLiteral("stock.fods")),
                  QStringLiteral("OpenDocument Spreadsheet Flat XML"));
    TStockReportContent::WriteDocument(TemplateFile(QStringLiteral("StockReport")), Out(QStringLiteral("stock.odt")),
                                       Pointers(stock), Institution(), TDateTime::FromYmd(2026, 3, 15));
    office.AddJob(Out(QStringLiteral("stock.odt")), QString(), Out(QStringLiteral("stock.txt")), text);
    const QString pdf = QStringLiteral("writer_pdf_Export");
    // Also exported to PDF, so stockReportDocument can check the rendering with IsRendered.
    office.AddJob(Out(QStringLiteral("stock.odt")), QString(), Out(QStringLiteral("StockReport.pdf")), pdf);
    // Each protocol template is filled from a fresh Note() and saved encrypted, then exported with
    // the password to both text and PDF.
    for (const QString& name : DeliveryTemplates) {
        const QString document = Out(name + QStringLiteral(".odt"));
        TTemplateDocument::Create(TemplateFile(name), TDeliveryDocument::Placeholders(*Note()), document, Password);
        office.AddJob(document, Password, Out(name + QStringLiteral(".txt")), text);
        office.AddJob(document, Password, Out(name + QStringLiteral(".pdf")), pdf);
    }

    // The duration is only logged, never asserted.
    QElapsedTimer timer;
    timer.start();
    QString error;
    // A failed Run fails initTestCase, which stops the remaining test functions.
    QVERIFY2(office.Run(&error), qPrintable(error));
    qInfo("LibreOffice ran the jobs in %lld ms", timer.elapsed());
}

void tst_libreoffice::spreadsheetKeepsValuesAndTypes() {
    const QStringList cells = FlatSheetCells(Out(QStringLiteral("sheet.fods")));

    // The code keeps its leading zero as a string, the markup characters appear literally, the
    // number keeps its fraction and the date is a true date cell.
    QCOMPARE(cells, (QStringList{QStringLiteral("string:Kód"), QStringLiteral("string:Név"),
                                 QStringLiteral("string:Mennyiség"), QStringLiteral("string:Dátum"),
                                 QStringLiteral("string:010234005"), QStringLiteral("string:Ős & <Társa>"),
                                 QStringLiteral("float:1234.6"), QStringLiteral("date:2026-03-15")}));
    const QString sheet = FileText(Out(QStringLiteral("sheet.fods")));
    QVERIFY(sheet.contains(QStringLiteral("table:name=\"Készlet kimutatás\"")));
    QVERIFY(sheet.contains(QStringLiteral("fo:font-weight=\"bold\"")));
}

void tst_libreoffice::protectedDocumentOpensWithThePassword() {
    const QString text = FileText(Out(QStringLiteral("right.txt")));

    QVERIFY2(!text.isEmpty(), "the protected document did not open with its password");
    // Each placeholder's name must be gone, and each line of its value must be present. The value
    // is split on runs of CR and LF so that each printed line is looked for on its own and the
    // blank rows drop out.
    for (const auto& placeholder : DeliveryValues) {
        QVERIFY2(!text.contains(placeholder.first), qPrintable(placeholder.first));
        for (const QString& line :
             placeholder.second.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            QVERIFY2(text.contains(line), qPrintable(line));
    }
    // The heading comes from the template itself, which shows the body was decrypted and not only
    // the filled values.
    QVERIFY2(text.contains(QStringLiteral("ÁTADÁS-ÁTVÉTELI JEGYZŐKÖNYV")), qPrintable(text));
}

void tst_libreoffice::protectedDocumentDoesNotOpenWithoutIt() {
    // Conversion with a wrong password or none must produce no output file.
    QVERIFY(!QFile::exists(Out(QStringLiteral("wrong.txt"))));
    QVERIFY(!QFile::exists(Out(QStringLiteral("none.txt"))));
}

void tst_libreoffice::plainDocumentShowsTheValues() {
    const QString text = FileText(Out(QStringLiteral("plain.txt")));

    // The reason's <, & and quotes must show exactly as typed, neither lost nor taken as markup.
    QVERIFY2(text.contains(QStringLiteral("Sürgős <átadás> & \"csere\"")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Lejárat dátuma: 2027.01.31")));
    // The placeholder name must be gone from the unencrypted document too.
    QVERIFY(!text.contains(QStringLiteral("MedicineList")));
}

void tst_libreoffice::stockReportSpreadsheet() {
    const QStringList cells = FlatSheetCells(Out(QStringLiteral("stock.fods")));

    // The first eight cells are the header row, skipped here. Each data row has eight cells, with
    // the quantity as a float and both dates as date cells, and -3 keeps its sign.
    QCOMPARE(cells.mid(8),
             (QStringList{
                 QStringLiteral("string:010234005"), QStringLiteral("string:Első <Orvan> & Társa"),
                 QStringLiteral("string:0012345"), QStringLiteral("string:Alfa kúp"), QStringLiteral("string:10 x"),
                 QStringLiteral("float:1234.6"), QStringLiteral("date:2026-03-02"), QStringLiteral("date:2026-03-15"),
                 QStringLiteral("string:010234005"), QStringLiteral("string:Első <Orvan> & Társa"),
                 QStringLiteral("string:200"), QStringLiteral("string:Béta <tabletta>"), QStringLiteral("string:10 x"),
                 QStringLiteral("float:-3"), QStringLiteral("date:2026-03-01"), QStringLiteral("date:2026-03-15")}));
    QCOMPARE(cells.first(), QStringLiteral("string:Felhasználó Orvan kódja"));
    QVERIFY(FileText(Out(QStringLiteral("stock.fods"))).contains(QStringLiteral("table:name=\"Készlet kimutatás\"")));
}

void tst_libreoffice::stockReportDocument() {
    const QString text = FileText(Out(QStringLiteral("stock.txt")));

    // Placeholders are recomputed from the same entries, institution and date that the written
    // document used.
    for (const auto& placeholder :
         TStockReportContent::Placeholders(Pointers(StockEntries()), Institution(), TDateTime::FromYmd(2026, 3, 15))) {
        QVERIFY2(!text.contains(placeholder.first), qPrintable(placeholder.first));
        for (const QString& line :
             placeholder.second.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            QVERIFY2(text.contains(line), qPrintable(line));
    }
    QVERIFY(text.contains(QStringLiteral("Nyitókészlet dátuma")));
    // The PDF export of the same report must be a real PDF.
    QVERIFY(IsRendered(Out(QStringLiteral("StockReport.pdf"))));
}

void tst_libreoffice::deliveryProtocols() {
    // Every failure message carries the template name, so a failing check shows which protocol it
    // came from.
    for (const QString& name : DeliveryTemplates) {
        const QString text = FileText(Out(name + QStringLiteral(".txt")));
        QVERIFY2(!text.isEmpty(), qPrintable(name));
        for (const auto& placeholder : TDeliveryDocument::Placeholders(*Note())) {
            QVERIFY2(!text.contains(placeholder.first), qPrintable(name + QLatin1Char(' ') + placeholder.first));
            for (const QString& line :
                 placeholder.second.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                QVERIFY2(text.contains(line), qPrintable(name + QLatin1Char(' ') + line));
        }
        QVERIFY2(IsRendered(Out(name + QStringLiteral(".pdf"))), qPrintable(name));
    }
}

// Runs without a GUI application; the moc include supplies this class's Q_OBJECT code.
QTEST_GUILESS_MAIN(tst_libreoffice)
#include "tst_libreoffice.moc"
