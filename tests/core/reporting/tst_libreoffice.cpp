#include "TLibreOffice.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/reporting/TXlsxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// What the program writes, opened by the users' office program. One LibreOffice start runs every job;
// skipped when LibreOffice is not installed.
namespace {
const QString Password = QStringLiteral("Próba-Jelszó 42");

QString TemplateFile(const QString& name) {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates/") + name +
                           QStringLiteral(".ott"));
}

QString FileText(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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

// Cells of a flat OpenDocument spreadsheet in reading order: value type and shown text (or value).
QStringList FlatSheetCells(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList cells;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("table-cell"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QLatin1String("office:value-type")).toString();
        if (type.isEmpty())
            continue;
        QString value = a.value(QLatin1String("office:value")).toString();
        if (type == QLatin1String("date"))
            value = a.value(QLatin1String("office:date-value")).toString();
        if (type == QLatin1String("string"))
            value = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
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

private:
    QString Out(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void tst_libreoffice::initTestCase() {
    if (TLibreOffice::Program().isEmpty())
        QSKIP("LibreOffice is not installed");
    TLibreOffice office;

    TXlsxWriter::Write(
        Out(QStringLiteral("sheet.xlsx")), QStringLiteral("Készlet kimutatás"),
        {QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Mennyiség"), QStringLiteral("Dátum")},
        {{TSheetCell::Text(QStringLiteral("010234005")), TSheetCell::Text(QStringLiteral("Ős & <Társa>")),
          TSheetCell::Number(1234.6), TSheetCell::Date(TDateTime::FromYmd(2026, 3, 15))}});
    office.AddJob(Out(QStringLiteral("sheet.xlsx")), QString(), Out(QStringLiteral("sheet.fods")),
                  QStringLiteral("OpenDocument Spreadsheet Flat XML"));

    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryForOtherOrvan")), DeliveryValues,
                              Out(QStringLiteral("protected.odt")), Password);
    const QString text = QStringLiteral("Text (encoded)");
    office.AddJob(Out(QStringLiteral("protected.odt")), Password, Out(QStringLiteral("right.txt")), text);
    office.AddJob(Out(QStringLiteral("protected.odt")), QStringLiteral("rossz jelszó"),
                  Out(QStringLiteral("wrong.txt")), text);
    office.AddJob(Out(QStringLiteral("protected.odt")), QString(), Out(QStringLiteral("none.txt")), text);

    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryForOtherInstitute")), DeliveryValues,
                              Out(QStringLiteral("plain.odt")));
    office.AddJob(Out(QStringLiteral("plain.odt")), QString(), Out(QStringLiteral("plain.txt")), text);

    QElapsedTimer timer;
    timer.start();
    QString error;
    QVERIFY2(office.Run(&error), qPrintable(error));
    qInfo("LibreOffice ran the jobs in %lld ms", timer.elapsed());
}

void tst_libreoffice::spreadsheetKeepsValuesAndTypes() {
    const QStringList cells = FlatSheetCells(Out(QStringLiteral("sheet.fods")));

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
    for (const auto& placeholder : DeliveryValues) {
        QVERIFY2(!text.contains(placeholder.first), qPrintable(placeholder.first));
        for (const QString& line :
             placeholder.second.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            QVERIFY2(text.contains(line), qPrintable(line));
    }
    QVERIFY2(text.contains(QStringLiteral("ÁTADÁS-ÁTVÉTELI JEGYZŐKÖNYV")), qPrintable(text));
}

void tst_libreoffice::protectedDocumentDoesNotOpenWithoutIt() {
    QVERIFY(!QFile::exists(Out(QStringLiteral("wrong.txt"))));
    QVERIFY(!QFile::exists(Out(QStringLiteral("none.txt"))));
}

void tst_libreoffice::plainDocumentShowsTheValues() {
    const QString text = FileText(Out(QStringLiteral("plain.txt")));

    QVERIFY2(text.contains(QStringLiteral("Sürgős <átadás> & \"csere\"")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Lejárat dátuma: 2027.01.31")));
    QVERIFY(!text.contains(QStringLiteral("MedicineList")));
}

QTEST_GUILESS_MAIN(tst_libreoffice)
#include "tst_libreoffice.moc"
