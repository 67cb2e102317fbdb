/*
 * Reads an xlsx package through TZipContent. It collects the workbook's sheet names, the shared
 * strings and the style tables, then reads the first worksheet's column widths and cells keyed by
 * their reference, such as "B3". The shared strings and styles are read before the sheet because
 * each cell resolves through them. A cell's s attribute indexes the cellXfs list, which gives a
 * number format id and a font id; those in turn map to a format code and a bold flag. The content
 * counts as valid only when sheet names were found and the sheet's XML parsed without error.
 */
#include "TXlsxContent.h"

#include "TZipContent.h"

#include <QList>
#include <QXmlStreamReader>

namespace {
// Format codes of the built-in number formats that matter here.
QString BuiltInFormat(int id) {
    // Ids not listed here come back as "builtin:<id>", so a test can still compare them.
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 49:
        return QStringLiteral("@");
    case 14:
        return QStringLiteral("mm-dd-yy");
    default:
        return QStringLiteral("builtin:%1").arg(id);
    }
}
} // namespace

TXlsxContent::TXlsxContent(const QString& fileName) {
    TZipContent zip(fileName);
    // An unreadable package leaves every collection empty.
    if (!zip.IsValid())
        return;

    QXmlStreamReader workbook(zip.Read(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == QLatin1String("sheet"))
            m_sheetNames.append(workbook.attributes().value(QLatin1String("name")).toString());
    }

    // Rich text splits one entry into several t elements, which are joined into that si's string.
    QStringList sharedStrings;
    QXmlStreamReader strings(zip.Read(QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            sharedStrings.append(QString());
        else if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            sharedStrings.last() += strings.readElementText();
    }

    QHash<int, QString> formats;
    QList<bool> boldFonts;
    QList<QPair<int, int>> cellFormats; // number format id, font id
    QXmlStreamReader styles(zip.Read(QStringLiteral("xl/styles.xml")));
    // The enclosing list name is tracked because font and xf elements appear in more than one
    // list; xf entries under cellStyleXfs are ignored. The list's end tag clears the name.
    QString section;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement()) {
            const QXmlStreamAttributes a = styles.attributes();
            if (styles.name() == QLatin1String("fonts") || styles.name() == QLatin1String("cellXfs") ||
                styles.name() == QLatin1String("cellStyleXfs"))
                section = styles.name().toString();
            else if (styles.name() == QLatin1String("numFmt"))
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                               a.value(QLatin1String("formatCode")).toString());
            else if (styles.name() == QLatin1String("font") && section == QLatin1String("fonts"))
                boldFonts.append(false);
            else if (styles.name() == QLatin1String("b") && section == QLatin1String("fonts"))
                boldFonts.last() = true;
            else if (styles.name() == QLatin1String("xf") && section == QLatin1String("cellXfs"))
                cellFormats.append(
                    {a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt()});
        } else if (styles.isEndElement() && styles.name() == section) {
            section.clear();
        }
    }

    QXmlStreamReader sheet(zip.Read(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    TCell cell;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("col")) {
            const QXmlStreamAttributes a = sheet.attributes();
            // Each column in the min..max range gets the width; for example, min 2, max 4 and
            // width 12 give columns 2, 3 and 4 the width 12.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                m_columnWidths.insert(c, a.value(QLatin1String("width")).toDouble());
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = sheet.attributes();
            reference = a.value(QLatin1String("r")).toString();
            cell = TCell();
            // A cell without a t attribute is numeric.
            cell.Type =
                a.hasAttribute(QLatin1String("t")) ? a.value(QLatin1String("t")).toString() : QStringLiteral("n");
            const int style = a.value(QLatin1String("s")).toInt();
            // A style index past the end of cellFormats falls back to format 0 and font 0, which
            // gives "General" and not bold.
            const QPair<int, int> xf = style < cellFormats.size() ? cellFormats[style] : QPair<int, int>(0, 0);
            cell.NumberFormat = formats.value(xf.first, BuiltInFormat(xf.first));
            cell.Bold = xf.second < boldFonts.size() && boldFonts[xf.second];
        } else if (sheet.isStartElement() &&
                   (sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("t"))) {
            // Both v and inline t text land here; for type "s" the value is an index into the
            // shared strings, and an index out of range gives an empty string.
            cell.Value = sheet.readElementText();
            if (cell.Type == QLatin1String("s"))
                cell.Value = sharedStrings.value(cell.Value.toInt());
        } else if (sheet.isEndElement() && sheet.name() == QLatin1String("c")) {
            // A cell is stored at its end tag, so a cell with no value is kept with an empty
            // Value.
            m_cells.insert(reference, cell);
        }
    }
    m_valid = !m_sheetNames.isEmpty() && !sheet.hasError();
}
