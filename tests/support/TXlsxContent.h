#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The first worksheet of an .xlsx file as a spreadsheet program sees it: each cell's type, value, number
// format and boldness, read from the package's XML parts.
class TXlsxContent {
public:
    struct TCell {
        QString Type;         // "s" shared text, "str"/"inlineStr" text, "n" number (also when absent)
        QString Value;        // the text itself for text cells, the raw value otherwise
        QString NumberFormat; // the format code ("General", "@", "yyyy.mm.dd", ...)
        bool Bold = false;
    };

    explicit TXlsxContent(const QString& fileName);

    bool IsValid() const { return m_valid; }
    QStringList SheetNames() const { return m_sheetNames; }
    bool HasCell(const QString& reference) const { return m_cells.contains(reference); }
    TCell Cell(const QString& reference) const { return m_cells.value(reference); }
    int CellCount() const { return int(m_cells.size()); }
    // Widths of the columns with a set width, by column number from 1.
    QHash<int, double> ColumnWidths() const { return m_columnWidths; }

private:
    bool m_valid = false;
    QStringList m_sheetNames;
    QHash<QString, TCell> m_cells;
    QHash<int, double> m_columnWidths;
};
