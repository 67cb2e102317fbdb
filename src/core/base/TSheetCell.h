#pragma once

#include "core/base/TDateTime.h"

#include <QList>
#include <QString>

// One cell of a spreadsheet export. Text cells stay text in the sheet (leading zeros survive), numbers and
// dates keep their type.
class TSheetCell {
public:
    enum class Kind { Empty, Text, Number, Date };

    TSheetCell() = default;
    static TSheetCell Text(const QString& text) { return TSheetCell(Kind::Text, text, 0.0); }
    static TSheetCell Number(double value) { return TSheetCell(Kind::Number, QString(), value); }
    // The zero date ("no date") gives an empty cell.
    static TSheetCell Date(TDateTime value) {
        return value.IsZero() ? TSheetCell() : TSheetCell(Kind::Date, QString(), value.Days());
    }

    Kind CellKind() const { return m_kind; }
    const QString& TextValue() const { return m_text; }
    double NumberValue() const { return m_number; }
    TDateTime DateValue() const { return TDateTime(m_number); }

private:
    TSheetCell(Kind kind, QString text, double number) : m_kind(kind), m_text(std::move(text)), m_number(number) {}

    Kind m_kind = Kind::Empty;
    QString m_text;
    double m_number = 0.0;
};

using TSheetRow = QList<TSheetCell>;
