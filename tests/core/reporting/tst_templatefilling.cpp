/*
 * Tests how OpenDocument templates are filled. TOfficeHelper::FillFields and FindField are checked
 * on small content.xml documents built here, and TTemplateDocument::Create end to end on the
 * templates under data/templates. Helpers wrap paragraph markup in a document, cut the body back
 * out, check that the XML is well formed and render the text a reader would see, so results are
 * judged by their text and not by the exact XML. CreateFailure sorts Create's exceptions into file
 * errors and template errors, and the failure tests check that no new document remains afterwards.
 */
#include "TZipContent.h"
#include "core/base/EKalvoError.h"
#include "core/reporting/TOdfPackage.h"
#include "core/reporting/TOfficeHelper.h"
#include "core/reporting/TTemplateDocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
// The root declares the office and text namespaces so the text: prefixes in the test fragments
// resolve when the XML is parsed.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>";
const QByteArray Tail = "</office:text></office:body></office:document-content>";

QByteArray Document(const QByteArray& paragraphs) {
    return Head + paragraphs + Tail;
}

QByteArray Input(const QByteArray& name) {
    // A text-input field whose shown text is the placeholder's name; its description attribute
    // plays no part in the matching.
    return "<text:text-input text:description=\"x\">" + name + "</text:text-input>";
}

// The body of a filled document between <office:text> and </office:text>.
QByteArray Body(const QByteArray& xml) {
    // Cuts between the first opening and first closing office:text tag, so byte comparisons cover
    // only the body that FillFields rewrote.
    const qsizetype start = xml.indexOf("<office:text>") + int(qstrlen("<office:text>"));
    return xml.mid(start, xml.indexOf("</office:text>") - start);
}

bool IsWellFormed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    // Reads to the end because QXmlStreamReader only reports errors, such as an unclosed element,
    // once it reaches them.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The text a reader of the document sees: character data with line breaks, tabs and spaces.
QString VisibleText(const QByteArray& xml) {
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text();
        else if (reader.isStartElement() && reader.name() == QLatin1String("line-break"))
            text += QLatin1Char('\n');
        else if (reader.isStartElement() && reader.name() == QLatin1String("tab"))
            text += QLatin1Char('\t');
        else if (reader.isStartElement() && reader.name() == QLatin1String("s"))
            text += QString(qMax(1, reader.attributes().value(QLatin1String("text:c")).toInt()), QLatin1Char(' '));
        else if (reader.isEndElement() && reader.name() == QLatin1String("p"))
            text += QLatin1Char('|');
    }
    return text;
}

QString TemplatesFolder() {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates"));
}

// Values for the three delivery templates; DeliveryReason holds markup characters and MedicineList
// spans several CRLF-ended lines.
const TPlaceholders DeliveryValues = {
    {QStringLiteral("DeliveryNoteNumber"), QStringLiteral("KI/2026/00042")},
    {QStringLiteral("DeliveryDate"), QStringLiteral("2026.03.15")},
    {QStringLiteral("TradeDate"), QStringLiteral("2026.03.14")},
    {QStringLiteral("MedicineList"),
     QStringLiteral("Készítmény neve: Algopyrin 500 mg\r\nLejárat dátuma: 2027.01.31\r\nMennyisége: 1 235\r\n\r\n")},
    {QStringLiteral("DeliveryReason"), QStringLiteral("Sürgős <átadás> & \"csere\"")},
    {QStringLiteral("SourceAddress"), QStringLiteral("1111 Budapest, Fő utca 1.")},
    {QStringLiteral("SourceFacility"), QStringLiteral("Első Orvan")},
    {QStringLiteral("DestinationFacility"), QStringLiteral("Második Orvan Kft.")},
};

// MedicineList must stay the last pair, because longListStaysValid replaces the value at the last
// index.
const TPlaceholders StockValues = {
    {QStringLiteral("CountyCode"), QStringLiteral("01")},
    {QStringLiteral("OrvanCode"), QStringLiteral("0234")},
    {QStringLiteral("DealerCode"), QStringLiteral("005")},
    {QStringLiteral("OrvanId"), QStringLiteral("010234005")},
    {QStringLiteral("OrvanName"), QStringLiteral("Első Orvan")},
    {QStringLiteral("OrvanAddress"), QStringLiteral("1111 Budapest, Fő utca 1.")},
    {QStringLiteral("WorkStationId"), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
    {QStringLiteral("StockOpenDate"), QStringLiteral("1899.12.30")},
    {QStringLiteral("ReportDate"), QStringLiteral("2026.03.15")},
    {QStringLiteral("MedicineList"), QStringLiteral("Készítmény TTT: 123456789\r\nKészítmény neve: Algopyrin\r\n")},
};

// The failure a document creation ends with: "file", "template" or "" when it did not fail; its text in message.
QString CreateFailure(const QString& templateFile, const QString& document, QString* message = nullptr) {
    try {
        // EFileError is caught before EKalvoError, so a file error is reported as "file" even if
        // EFileError derives from EKalvoError.
        TTemplateDocument::Create(templateFile, DeliveryValues, document);
    } catch (const EFileError& e) {
        if (message != nullptr)
            *message = e.Message();
        return QStringLiteral("file");
    } catch (const EKalvoError& e) {
        if (message != nullptr)
            *message = e.Message();
        return QStringLiteral("template");
    }
    return QString();
}

void WriteFile(const QString& fileName, const QByteArray& data) {
    QFile file(fileName);
    // On failure QVERIFY returns only from this helper, and the test has already been marked as
    // failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}
} // namespace

class tst_templatefilling : public QObject {
    Q_OBJECT

private slots:
    void fillFields_data();
    void fillFields();
    void fillFieldsKeepsTheRestOfTheDocument();
    void findField_data();
    void findField();
    void malformedXmlIsAnError();
    void shippedTemplatesGetEveryPlaceholder_data();
    void shippedTemplatesGetEveryPlaceholder();
    void documentIsATextDocument();
    void badTemplate_data();
    void badTemplate();
    void unwritableDocumentKeepsTheOldOne();
    void longListStaysValid();
};

void tst_templatefilling::fillFields_data() {
    // Columns: the body paragraphs, the values to fill, the expected visible text (paragraph ends
    // shown as |) and the number of fields FillFields reports as filled.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<TPlaceholders>("placeholders");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<int>("filled");

    const TPlaceholders name = {{QStringLiteral("OrvanName"), QStringLiteral("Első Orvan")}};
    QTest::newRow("one field") << QByteArray("<text:p>Név: " + Input("OrvanName") + "</text:p>") << name
                               << "Név: Első Orvan|" << 1;
    // Names match without regard to letter case, in the field text and in the placeholder name
    // alike.
    QTest::newRow("letter case of the field")
        << QByteArray("<text:p>" + Input("ORVANNAME") + "</text:p>") << name << "Első Orvan|" << 1;
    QTest::newRow("letter case of the placeholder")
        << QByteArray("<text:p>" + Input("OrvanName") + "</text:p>")
        << TPlaceholders{{QStringLiteral("orvanname"), QStringLiteral("X")}} << "X|" << 1;
    // Every matching field is filled, across paragraphs too: three fields give a count of 3.
    QTest::newRow("every occurrence") << QByteArray("<text:p>" + Input("OrvanName") + " / " + Input("orvanName") +
                                                    "</text:p><text:p>" + Input("OrvanName") + "</text:p>")
                                      << name << "Első Orvan / Első Orvan|Első Orvan|" << 3;
    QTest::newRow("placeholder missing from the document")
        << QByteArray("<text:p>" + Input("Other") + "</text:p>") << name << "Other|" << 0;
    // A field is filled only when its whole text is the name; a name that merely starts with it
    // stays untouched.
    QTest::newRow("field showing another text stays")
        << QByteArray("<text:p>" + Input("OrvanNameX") + " " + Input("OrvanName") + "</text:p>") << name
        << "OrvanNameX Első Orvan|" << 1;
    // Only fields are matched; the same name in plain paragraph text stays as it is.
    QTest::newRow("plain text with the name is no field")
        << QByteArray("<text:p>OrvanName</text:p>") << name << "OrvanName|" << 0;
    // Both CRLF and a lone LF become line breaks, and a trailing empty line is kept as its own
    // break.
    QTest::newRow("line breaks kept") << QByteArray("<text:p>" + Input("MedicineList") + "</text:p>")
                                      << TPlaceholders{{QStringLiteral("MedicineList"),
                                                        QStringLiteral("egy\r\nkettő\nhárom\r\n\r\n")}}
                                      << "egy\nkettő\nhárom\n\n|" << 1;
    // The value is written as escaped character data, so tags, entities and quotes in it appear
    // literally and the XML stays well formed.
    QTest::newRow("markup and quotes are text")
        << QByteArray("<text:p>" + Input("DeliveryReason") + "</text:p>")
        << TPlaceholders{{QStringLiteral("DeliveryReason"), QStringLiteral("<b>&amp; \"idéz\" 'x' </text:p>")}}
        << "<b>&amp; \"idéz\" 'x' </text:p>|" << 1;
    // An empty value still replaces the field, leaving one space between the brackets.
    QTest::newRow("empty value is a blank")
        << QByteArray("<text:p>[" + Input("DeliveryReason") + "]</text:p>")
        << TPlaceholders{{QStringLiteral("DeliveryReason"), QString()}} << "[ ]|" << 1;
    // Leading spaces, runs of spaces and tabs survive; VisibleText expands text:s and text:tab
    // back into them.
    QTest::newRow("runs of spaces and tabs kept")
        << QByteArray("<text:p>" + Input("A") + "</text:p>")
        << TPlaceholders{{QStringLiteral("A"), QStringLiteral("  a   b\tc")}} << "  a   b\tc|" << 1;
    // The control character 0x01 cannot appear in XML 1.0 text, and the expected "ab" shows it is
    // left out.
    QTest::newRow("control characters dropped")
        << QByteArray("<text:p>" + Input("A") + "</text:p>")
        << TPlaceholders{{QStringLiteral("A"), QStringLiteral("a") + QChar(0x01) + QStringLiteral("b")}} << "ab|" << 1;
    // A placeholder field whose text wraps the name in angle brackets, written escaped as &lt; and
    // &gt;, matches as well.
    QTest::newRow("placeholder field in angle brackets")
        << QByteArray("<text:p><text:placeholder text:placeholder-type=\"text\">&lt;OrvanName&gt;</text:placeholder>"
                      "</text:p>")
        << name << "Első Orvan|" << 1;
    QTest::newRow("user field") << QByteArray("<text:p><text:user-field-get text:name=\"u\">OrvanName"
                                              "</text:user-field-get></text:p>")
                                << name << "Első Orvan|" << 1;
    // Spaces around the field text are ignored when it is compared with the name.
    QTest::newRow("field text around spaces")
        << QByteArray("<text:p>" + Input(" OrvanName ") + "</text:p>") << name << "Első Orvan|" << 1;
    // Fields are matched against the template's text, not the filled output: A becomes "B", which
    // is not filled again, and B becomes "b", so the count is 2.
    QTest::newRow("value naming another placeholder is not filled again")
        << QByteArray("<text:p>" + Input("A") + Input("B") + "</text:p>")
        << TPlaceholders{{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("B"), QStringLiteral("b")}}
        << "Bb|" << 2;
}

void tst_templatefilling::fillFields() {
    QFETCH(QByteArray, body);
    QFETCH(TPlaceholders, placeholders);
    QFETCH(QString, visible);
    QFETCH(int, filled);
    // Starts at -1 so that the count comparison fails if FillFields never sets the counter.
    int count = -1;

    const QByteArray result = TOfficeHelper::FillFields(Document(body), placeholders, &count);

    // Prints the whole result when it is not well formed, to show where the markup broke.
    QVERIFY2(IsWellFormed(result), result.constData());
    QCOMPARE(VisibleText(result), visible);
    QCOMPARE(count, filled);
}

void tst_templatefilling::fillFieldsKeepsTheRestOfTheDocument() {
    const QByteArray body = "<text:p text:style-name=\"P1\">Szám: <text:span text:style-name=\"B\">" +
                            Input("DeliveryNoteNumber") + "</text:span></text:p>" + "<text:p>" + Input("Unknown") +
                            "</text:p>";

    const QByteArray result =
        TOfficeHelper::FillFields(Document(body), {{QStringLiteral("DeliveryNoteNumber"), QStringLiteral("1/2")}});

    // Only the field element is replaced by its value; the paragraph and span with their style
    // attributes stay byte for byte, and an unmatched field stays whole.
    QCOMPARE(Body(result), QByteArray("<text:p text:style-name=\"P1\">Szám: <text:span text:style-name=\"B\">1/2"
                                      "</text:span></text:p>") +
                               "<text:p>" + Input("Unknown") + "</text:p>");
    // The namespace declarations of the root survive the rewrite.
    QVERIFY(result.contains("xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""));
}

void tst_templatefilling::findField_data() {
    // FindField returns the 1-based position, in document order, of the first field naming the
    // placeholder, or 0 if there is none. In the document below, SourceFacility is 1,
    // DestinationFacility 2 and the first of two DeliveryDate fields 3.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::newRow("first") << "SourceFacility" << 1;
    QTest::newRow("case-insensitive") << "destinationfacility" << 2;
    QTest::newRow("first of several") << "DeliveryDate" << 3;
    QTest::newRow("none") << "TradeDate" << 0;
}

void tst_templatefilling::findField() {
    QFETCH(QString, name);
    QFETCH(int, position);
    const QByteArray xml = Document("<text:p>" + Input("SourceFacility") + Input("DestinationFacility") +
                                    "</text:p><text:p>" + Input("DeliveryDate") + Input("DeliveryDate") + "</text:p>");

    QCOMPARE(TOfficeHelper::FindField(xml, name), position);
}

void tst_templatefilling::malformedXmlIsAnError() {
    // The closing text:p is missing, so the reader stops at a mismatched end tag.
    const QByteArray broken = Head + "<text:p>" + Input("A") + "</office:text>";
    // Both functions throw EKalvoError on unreadable XML instead of returning a partial result.
    QVERIFY_THROWS_EXCEPTION(EKalvoError, TOfficeHelper::FillFields(broken, {{QStringLiteral("A"), QString()}}));
    QVERIFY_THROWS_EXCEPTION(EKalvoError, TOfficeHelper::FindField(broken, QStringLiteral("B")));
}

void tst_templatefilling::shippedTemplatesGetEveryPlaceholder_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<TPlaceholders>("placeholders");
    QTest::newRow("DeliveryForOtherOrvan") << "DeliveryForOtherOrvan" << DeliveryValues;
    QTest::newRow("DeliveryForOtherInstitute") << "DeliveryForOtherInstitute" << DeliveryValues;
    QTest::newRow("DeliveryWithdraw") << "DeliveryWithdraw" << DeliveryValues;
    QTest::newRow("StockReport") << "StockReport" << StockValues;
}

void tst_templatefilling::shippedTemplatesGetEveryPlaceholder() {
    QFETCH(QString, templateName);
    QFETCH(TPlaceholders, placeholders);
    const QString templateFile = QDir(TemplatesFolder()).filePath(templateName + QStringLiteral(".ott"));
    QVERIFY2(QFile::exists(templateFile), qPrintable(templateFile));
    const TOdfPackage templatePackage = TOdfPackage::Load(templateFile);
    // Every placeholder of the printout has a field in its template.
    for (const auto& placeholder : placeholders)
        QVERIFY2(TOfficeHelper::FindField(templatePackage.Entry(QStringLiteral("content.xml")), placeholder.first) > 0,
                 qPrintable(placeholder.first));
    QTemporaryDir dir;
    // The Documents folder does not exist yet; Create has to make it for the call to succeed.
    const QString document = dir.filePath(QStringLiteral("Documents/") + templateName + QStringLiteral(".odt"));

    const int filled = TTemplateDocument::Create(templateFile, placeholders, document);

    // At least one filled field per placeholder; a placeholder shown in several places counts once
    // for each field.
    QVERIFY(filled >= placeholders.size());
    const TZipContent zip(document);
    QVERIFY(zip.IsValid());
    // Both streams are checked: content.xml holds the body and styles.xml the page headers and
    // footers.
    for (const QString& stream : {QStringLiteral("content.xml"), QStringLiteral("styles.xml")}) {
        const QByteArray xml = zip.Read(stream);
        QVERIFY(IsWellFormed(xml));
        for (const auto& placeholder : placeholders)
            QCOMPARE(TOfficeHelper::FindField(xml, placeholder.first), 0);
    }
    const QString text = VisibleText(zip.Read(QStringLiteral("content.xml")));
    for (const auto& placeholder : placeholders) {
        // Only the text before the first CRLF is looked for, since later lines are split by
        // line-break elements.
        const QString firstLine = placeholder.second.section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY2(text.contains(firstLine), qPrintable(firstLine));
    }
}

void tst_templatefilling::documentIsATextDocument() {
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("KI_2026_00042.odt"));

    TTemplateDocument::Create(QDir(TemplatesFolder()).filePath(QStringLiteral("DeliveryWithdraw.ott")), DeliveryValues,
                              document);

    const TZipContent zip(document);
    // The type can be read at a fixed place: first entry, stored.
    QCOMPARE(zip.Names().value(0), QStringLiteral("mimetype"));
    QCOMPARE(zip.CompressionMethod(QStringLiteral("mimetype")), 0);
    QCOMPARE(zip.Read(QStringLiteral("mimetype")), QByteArray(TOdfPackage::TextMimeType));
    const QByteArray manifest = zip.Read(QStringLiteral("META-INF/manifest.xml"));
    QVERIFY(IsWellFormed(manifest));
    // The manifest's root entry must carry the text document type with version 1.2.
    QVERIFY(manifest.contains("manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"" +
                              QByteArray(TOdfPackage::TextMimeType) + "\""));
    QVERIFY(manifest.contains("manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\""));
    // The written document has no encryption entries in its manifest and no thumbnail image.
    QVERIFY(!manifest.contains("encryption-data"));
    QVERIFY(!zip.Names().contains(QStringLiteral("Thumbnails/thumbnail.png")));
}

void tst_templatefilling::badTemplate_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messagePattern");
    QTest::newRow("missing") << "missing"
                             << "^A sablon-fájl \\(.*/Nincs\\.ott\\) nem található!$";
    QTest::newRow("not a zip") << "text"
                               << "nem OpenDocument-állomány";
    QTest::newRow("no content.xml") << "nocontent"
                                    << "nincs content.xml";
    QTest::newRow("broken content.xml") << "brokenxml"
                                        << "XML-tartalma hibás";
}

void tst_templatefilling::badTemplate() {
    QFETCH(QString, kind);
    QFETCH(QString, messagePattern);
    QTemporaryDir dir;
    QString templateFile = dir.filePath(QStringLiteral("Sablon.ott"));
    if (kind == QLatin1String("missing")) {
        templateFile = dir.filePath(QStringLiteral("Nincs.ott"));
    } else if (kind == QLatin1String("text")) {
        // Bytes that are not a zip archive at all.
        WriteFile(templateFile, "nem zip");
    } else {
        // A real template with one stream dropped or broken.
        TOdfPackage package = TOdfPackage::Load(QDir(TemplatesFolder()).filePath(QStringLiteral("StockReport.ott")));
        if (kind == QLatin1String("nocontent"))
            package.RemoveEntries(QStringLiteral("content.xml"));
        else
            package.SetEntry(QStringLiteral("content.xml"), Head + "<text:p>");
        package.Save(templateFile);
    }
    const QString document = dir.filePath(QStringLiteral("out/Doc.odt"));
    QString message;

    // Every kind of broken or missing template ends as EKalvoError and not as a file error.
    QCOMPARE(CreateFailure(templateFile, document, &message), QStringLiteral("template"));

    QVERIFY2(message.contains(QRegularExpression(messagePattern)), qPrintable(message));
    // The output document under the still missing out folder must not have been created.
    QVERIFY(!QFile::exists(document));
}

void tst_templatefilling::unwritableDocumentKeepsTheOldOne() {
    QTemporaryDir dir;
    const QString templateFile = QDir(TemplatesFolder()).filePath(QStringLiteral("DeliveryForOtherOrvan.ott"));
    // A file where the documents' folder should be.
    WriteFile(dir.filePath(QStringLiteral("Documents")), "nem mappa");
    QCOMPARE(CreateFailure(templateFile, dir.filePath(QStringLiteral("Documents/A.odt"))), QStringLiteral("file"));

    // A folder under the document's name cannot be replaced; nothing is left beside it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Docs/B.odt")));
    QCOMPARE(CreateFailure(templateFile, dir.filePath(QStringLiteral("Docs/B.odt"))), QStringLiteral("file"));
    QCOMPARE(
        QDir(dir.filePath(QStringLiteral("Docs"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("B.odt")});
}

void tst_templatefilling::longListStaysValid() {
    QString list;
    // 5000 entries, each with < and &, so a large value with much escaping and many line breaks
    // goes through the template.
    for (int i = 0; i < 5000; ++i)
        list += QStringLiteral("Készítmény neve: <Gyógyszer & %1>\r\nMennyisége: %1\r\n\r\n").arg(i);
    TPlaceholders values = StockValues;
    // Replaces MedicineList, the last pair of StockValues, with the long list.
    values[values.size() - 1].second = list;
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("Keszlet.odt"));

    TTemplateDocument::Create(QDir(TemplatesFolder()).filePath(QStringLiteral("StockReport.ott")), values, document);

    const QByteArray content = TZipContent(document).Read(QStringLiteral("content.xml"));
    QVERIFY(IsWellFormed(content));
    // The last entry must appear complete, so nothing at the end of the value was lost.
    QVERIFY(VisibleText(content).contains(QStringLiteral("Készítmény neve: <Gyógyszer & 4999>\nMennyisége: 4999\n")));
}

QTEST_GUILESS_MAIN(tst_templatefilling)
#include "tst_templatefilling.moc"
