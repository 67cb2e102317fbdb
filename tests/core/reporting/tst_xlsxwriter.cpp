/*
 * Tests TXlsxWriter::Write, which writes a sheet of bold headers followed by rows of TSheetCell
 * text, number or date cells. Each test writes a file and reads it back with TXlsxContent. It
 * checks cell types, values, number formats, row order, skipped empty cells, column widths,
 * independence from the C library locale, replacement of an existing file and failed writes that
 * leave no file behind. WriteFailure sorts the exceptions into file errors and content errors.
 */
#include "TXlsxContent.h"
#include "core/base/EKalvoError.h"
#include "core/reporting/TXlsxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

// Lets TSheetCell serve as a QTest data column.
Q_DECLARE_METATYPE(TSheetCell)

namespace {
const QString SheetName = QStringLiteral("Készlet kimutatás");
// Five headers, so the header row fills cells A1 to E1.
const QStringList Headers = {QStringLiteral("Felhasználó Orvan kódja"), QStringLiteral("TTT"),
                             QStringLiteral("Gyógyszer megnevezés"), QStringLiteral("Készleten lévő mennyiség"),
                             QStringLiteral("Utolsó készletváltozás dátuma")};

// Serial day number of a date in a spreadsheet (days from 1899-12-30 for every date after February 1900).
QString Serial(int year, int month, int day) {
    // QDate::daysTo counts the days from 1899-12-30 to the given date.
    return QString::number(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    // An unreadable file gives an empty array, which never equals the bytes of a written file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The kind of failure a write ended with: "file", "content" or "" when it did not fail.
QString WriteFailure(const QString& fileName, const QString& sheetName, const QList<TSheetRow>& rows) {
    try {
        TXlsxWriter::Write(fileName, sheetName, Headers, rows);
    } catch (const EFileError&) {
        return QStringLiteral("file");
    } catch (const EKalvoError&) {
        return QStringLiteral("content");
    }
    return QString();
}
} // namespace

class tst_xlsxwriter : public QObject {
    Q_OBJECT

private slots:
    void cellsKeepTheirTypes_data();
    void cellsKeepTheirTypes();
    void headerRowIsBoldEvenForAnEmptyList();
    void rowsStayInListOrder();
    void columnsFitTheirContent();
    void numbersUnderHungarianLocale();
    void replacesAnExistingFile();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void manyRows();

private:
    // Shared by every test of the object; each test writes under its own file name so that they
    // cannot collide.
    QTemporaryDir m_dir;
};

void tst_xlsxwriter::cellsKeepTheirTypes_data() {
    QTest::addColumn<TSheetCell>("cell");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");

    // Text cells are strings with the text format @, so leading zeros and date-like text stay as
    // written.
    QTest::newRow("text with leading zeros") << TSheetCell::Text(QStringLiteral("0012345")) << "s"
                                             << "0012345"
                                             << "@";
    QTest::newRow("text that looks like a date") << TSheetCell::Text(QStringLiteral("2026.03.01")) << "s"
                                                 << "2026.03.01"
                                                 << "@";
    QTest::newRow("markup and accents") << TSheetCell::Text(QStringLiteral("<Ős & \"Társa\"> 'Kft'")) << "s"
                                        << "<Ős & \"Társa\"> 'Kft'"
                                        << "@";
    // Numbers are numeric cells in General format, written with a dot as decimal separator.
    QTest::newRow("integer") << TSheetCell::Number(1235) << "n"
                             << "1235"
                             << "General";
    QTest::newRow("fraction") << TSheetCell::Number(1234.6) << "n"
                              << "1234.6"
                              << "General";
    QTest::newRow("negative") << TSheetCell::Number(-3) << "n"
                              << "-3"
                              << "General";
    // A date becomes a numeric cell holding its serial day number, shown through the yyyy.mm.dd
    // format.
    QTest::newRow("date") << TSheetCell::Date(TDateTime::FromYmd(2026, 3, 15)) << "n" << Serial(2026, 3, 15)
                          << "yyyy.mm.dd";
}

void tst_xlsxwriter::cellsKeepTheirTypes() {
    QFETCH(TSheetCell, cell);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, format);
    const QString fileName = m_dir.filePath(QStringLiteral("types.xlsx"));

    // The cell under test goes in B2, after an "x" in A2; row 1 holds the headers.
    TXlsxWriter::Write(fileName, SheetName, Headers, {{TSheetCell::Text(QStringLiteral("x")), cell}});

    const TXlsxContent sheet(fileName);
    QVERIFY(sheet.IsValid());
    QCOMPARE(sheet.SheetNames(), QStringList{SheetName});
    const TXlsxContent::TCell written = sheet.Cell(QStringLiteral("B2"));
    QCOMPARE(written.Type, type);
    QCOMPARE(written.Value, value);
    QCOMPARE(written.NumberFormat, format);
    QVERIFY(!written.Bold);
}

void tst_xlsxwriter::headerRowIsBoldEvenForAnEmptyList() {
    const QString fileName = m_dir.filePath(QStringLiteral("empty.xlsx"));

    // With no rows the file still holds just the header row, all strings and all bold.
    TXlsxWriter::Write(fileName, SheetName, Headers, {});

    const TXlsxContent sheet(fileName);
    QVERIFY(sheet.IsValid());
    QCOMPARE(sheet.CellCount(), Headers.size());
    for (int column = 0; column < Headers.size(); ++column) {
        const TXlsxContent::TCell header = sheet.Cell(QString(QChar('A' + column)) + QLatin1Char('1'));
        QCOMPARE(header.Value, Headers[column]);
        QCOMPARE(header.Type, QStringLiteral("s"));
        QVERIFY(header.Bold);
    }
}

void tst_xlsxwriter::rowsStayInListOrder() {
    const QString fileName = m_dir.filePath(QStringLiteral("order.xlsx"));
    // Not sorted on purpose: the sheet keeps the caller's order. The zero date leaves its cell empty.
    const QList<TSheetRow> rows = {
        {TSheetCell::Text(QStringLiteral("Zeta")), TSheetCell::Number(3), TSheetCell::Date(TDateTime())},
        {TSheetCell::Text(QStringLiteral("Alfa")), TSheetCell::Number(1), TSheetCell::Date(TDateTime())},
        {TSheetCell::Text(QStringLiteral("Ómega")), TSheetCell(), TSheetCell::Date(TDateTime::FromYmd(2024, 2, 29))},
    };

    TXlsxWriter::Write(fileName, SheetName, Headers, rows);

    const TXlsxContent sheet(fileName);
    QCOMPARE(sheet.Cell(QStringLiteral("A2")).Value, QStringLiteral("Zeta"));
    QCOMPARE(sheet.Cell(QStringLiteral("A3")).Value, QStringLiteral("Alfa"));
    QCOMPARE(sheet.Cell(QStringLiteral("A4")).Value, QStringLiteral("Ómega"));
    QCOMPARE(sheet.Cell(QStringLiteral("B3")).Value, QStringLiteral("1"));
    // The zero date in C2 and the default TSheetCell in B4 produce no cell at all.
    QVERIFY(!sheet.HasCell(QStringLiteral("C2")));
    QVERIFY(!sheet.HasCell(QStringLiteral("B4")));
    QCOMPARE(sheet.Cell(QStringLiteral("C4")).Value, Serial(2024, 2, 29));
    // Besides the five headers: A2 and B2, A3, B3 and C3, then A4 and C4, which is six cells.
    QCOMPARE(sheet.CellCount(), Headers.size() + 6);
}

void tst_xlsxwriter::columnsFitTheirContent() {
    const QString fileName = m_dir.filePath(QStringLiteral("widths.xlsx"));
    const QString longName = QStringLiteral("Nagyon hosszú gyógyszernév, 30 db filmtabletta buborékcsomagolásban");

    TXlsxWriter::Write(fileName, SheetName, Headers,
                       {{TSheetCell::Text(QStringLiteral("1")), TSheetCell::Text(QStringLiteral("2")),
                         TSheetCell::Text(longName), TSheetCell::Number(1), TSheetCell::Date(TDateTime(45000))}});

    // Widths are keyed by 1-based column number, so key 3 is column C, which holds the long name.
    const QHash<int, double> widths = TXlsxContent(fileName).ColumnWidths();
    // One width for every header column, including those whose width comes from the header alone.
    QCOMPARE(widths.size(), Headers.size());
    // The long name sets its column, the header sets the others.
    QVERIFY(widths.value(3) >= longName.size());
    QVERIFY(widths.value(1) >= Headers[0].size());
    QVERIFY(widths.value(5) >= Headers[4].size());
    QVERIFY(widths.value(2) < widths.value(3));
}

void tst_xlsxwriter::numbersUnderHungarianLocale() {
    // The program runs under the user's locale, where the decimal separator is a comma.
    const QByteArray previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "hu_HU.UTF-8") == nullptr)
        QSKIP("hu_HU.UTF-8 locale not installed");
    const QString fileName = m_dir.filePath(QStringLiteral("locale.xlsx"));
    TXlsxWriter::Write(fileName, SheetName, Headers, {{TSheetCell::Number(1234.5)}});
    // Restores the locale before the comparison, so later tests run under the saved one.
    std::setlocale(LC_ALL, previous.constData());

    // Under a comma-separator locale the stored value must still use a dot.
    QCOMPARE(TXlsxContent(fileName).Cell(QStringLiteral("A2")).Value, QStringLiteral("1234.5"));
}

void tst_xlsxwriter::replacesAnExistingFile() {
    const QString fileName = m_dir.filePath(QStringLiteral("again.xlsx"));
    TXlsxWriter::Write(fileName, SheetName, Headers, {{TSheetCell::Text(QStringLiteral("első"))}});

    TXlsxWriter::Write(fileName, SheetName, Headers, {{TSheetCell::Text(QStringLiteral("második"))}});

    QCOMPARE(TXlsxContent(fileName).Cell(QStringLiteral("A2")).Value, QStringLiteral("második"));
    // The second write leaves no other file whose name contains "again" beside the target.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*again*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("again.xlsx")});
}

void tst_xlsxwriter::failureLeavesNoFile_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<QString>("failure");

    // An empty folder means the file goes straight into the temporary directory, which exists.
    QTest::newRow("missing folder") << "nincs/ilyen" << SheetName << "a"
                                    << "file";
    // A sheet name with brackets, a 32-character sheet name and a 40000-character cell text are
    // each rejected as content errors.
    QTest::newRow("invalid sheet name") << ""
                                        << "Készlet [2026]"
                                        << "a"
                                        << "content";
    QTest::newRow("sheet name too long") << "" << QString(32, QLatin1Char('x')) << "a"
                                         << "content";
    QTest::newRow("text too long for a cell") << "" << SheetName << QString(40000, QLatin1Char('x')) << "content";
}

void tst_xlsxwriter::failureLeavesNoFile() {
    QFETCH(QString, folder);
    QFETCH(QString, sheetName);
    QFETCH(QString, cellText);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString fileName =
        QDir(dir.path()).filePath(folder.isEmpty() ? QStringLiteral("out.xlsx") : folder + QStringLiteral("/out.xlsx"));

    QCOMPARE(WriteFailure(fileName, sheetName, {{TSheetCell::Text(cellText)}}), failure);

    // After a failed write the directory holds no files at all.
    QVERIFY(!QFile::exists(fileName));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // An earlier file under the name stays as it was.
    if (folder.isEmpty()) {
        TXlsxWriter::Write(fileName, SheetName, Headers, {});
        const QByteArray before = FileBytes(fileName);
        QCOMPARE(WriteFailure(fileName, sheetName, {{TSheetCell::Text(cellText)}}), failure);
        QCOMPARE(FileBytes(fileName), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
    }
}

void tst_xlsxwriter::manyRows() {
    const QString fileName = m_dir.filePath(QStringLiteral("many.xlsx"));
    QList<TSheetRow> rows;
    for (int i = 0; i < 5000; ++i)
        rows.append({TSheetCell::Text(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))), TSheetCell::Number(i),
                     TSheetCell::Date(TDateTime(45000 + i % 365))});
    QElapsedTimer timer;
    timer.start();

    TXlsxWriter::Write(fileName, SheetName, Headers, rows);

    // The elapsed time is only logged and never asserted.
    qInfo("5000 rows written in %lld ms", timer.elapsed());
    const TXlsxContent sheet(fileName);
    // Row 1 holds the headers, so the last of 5000 rows is row 5001.
    QCOMPARE(sheet.Cell(QStringLiteral("A5001")).Value, QStringLiteral("0004999"));
    QCOMPARE(sheet.Cell(QStringLiteral("B5001")).Value, QStringLiteral("4999"));
    // Three cells in each of the 5000 rows, plus the five headers.
    QCOMPARE(sheet.CellCount(), Headers.size() + 3 * 5000);
}

QTEST_GUILESS_MAIN(tst_xlsxwriter)
#include "tst_xlsxwriter.moc"
