/*
 * Writes one worksheet to an .xlsx file through libxlsxwriter without ever leaving a half-written
 * file under the target name. Write first reserves a temporary file beside the target with
 * TTemporaryTarget. It switches the calling thread to "C" number formatting and builds the
 * workbook in that temporary file. While writing the headers and cells it tracks the widest
 * display length of each column. It then sets the column widths and closes the workbook, which
 * writes the file, and only then renames it over the target. A throw before Commit destroys the
 * workbook first and then the target, which removes the temporary file.
 */
#include "core/reporting/TXlsxWriter.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TTemporaryTarget.h"

#include <QFile>
#include <algorithm>
#include <clocale>
#include <locale.h>
#include <xlsxwriter.h>

namespace {
// The library prints numbers with the C library's printf, which follows LC_NUMERIC: under a Hungarian
// locale "1,5" would land in the XML. This switches the calling thread to the "C" numbers meanwhile.
class TCNumericLocale {
public:
    // Only the numeric category is replaced on a copy of the global locale. If newlocale fails,
    // the thread keeps its locale and the destructor does nothing.
    TCNumericLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE))) {
        if (m_locale != nullptr)
            m_previous = uselocale(m_locale);
    }
    ~TCNumericLocale() {
        if (m_locale != nullptr) {
            // The previous locale is restored before freeing, because a locale still in use by the
            // thread must not be freed.
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    TCNumericLocale(const TCNumericLocale&) = delete;
    TCNumericLocale& operator=(const TCNumericLocale&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

// Owns the workbook until it is closed (closing writes the file and frees it).
class TWorkbook {
public:
    // With constant_memory off, the library keeps the cells until close, so cells need not arrive
    // in strict row order.
    explicit TWorkbook(const QString& fileName) {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_FALSE;
        m_workbook = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
        if (m_workbook == nullptr)
            throw EFileError(QStringLiteral("A(z) %1 munkafüzet nem hozható létre.").arg(fileName));
    }
    // This runs only on the exception path; Write closes the workbook itself on success.
    ~TWorkbook() {
        if (m_workbook != nullptr)
            workbook_close(m_workbook);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* Get() const { return m_workbook; }
    lxw_error Close() {
        lxw_workbook* workbook = m_workbook;
        // The pointer is cleared before closing, so a failed close is never repeated by the
        // destructor.
        m_workbook = nullptr;
        return workbook_close(workbook);
    }

private:
    lxw_workbook* m_workbook = nullptr;
};

void Check(lxw_error error, const QString& what) {
    if (error != LXW_NO_ERROR)
        throw EKalvoError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(error))));
}

lxw_datetime ToLxwDateTime(TDateTime value) {
    const QDateTime dateTime = value.ToDateTime();
    lxw_datetime result = {};
    result.year = dateTime.date().year();
    result.month = dateTime.date().month();
    result.day = dateTime.date().day();
    result.hour = dateTime.time().hour();
    result.min = dateTime.time().minute();
    // Milliseconds become fractional seconds: 12:30:05.250 gives sec 5.25.
    result.sec = dateTime.time().second() + dateTime.time().msec() / 1000.0;
    return result;
}

constexpr int MaxColumnWidth = 255;
} // namespace

// Example: "ab\ncde" counts 3 and 1234.5 counts 6. A number is printed with 15 significant digits,
// so 1e20 becomes "1e+20" and counts 5.
int TXlsxWriter::DisplayLength(const TSheetCell& cell) {
    switch (cell.CellKind()) {
    case TSheetCell::Kind::Text: {
        // The longest line counts for a text with line breaks.
        int longest = 0;
        for (const QStringView line : QStringView(cell.TextValue()).split(QLatin1Char('\n')))
            longest = std::max(longest, int(line.size()));
        return longest;
    }
    case TSheetCell::Kind::Number:
        return int(QString::number(cell.NumberValue(), 'g', 15).size());
    case TSheetCell::Kind::Date:
        return 10; // yyyy.mm.dd
    case TSheetCell::Kind::Empty:
        break;
    }
    // An empty cell counts 0, so it never widens its column.
    return 0;
}

void TXlsxWriter::Write(const QString& fileName, const QString& sheetName, const QStringList& headers,
                        const QList<TSheetRow>& rows) {
    TTraceScope trace("TXlsxWriter", "Write", {fileName, sheetName, int(rows.size())});
    TTemporaryTarget target(fileName);
    TCNumericLocale numericLocale;
    {
        TWorkbook workbook(target.TemporaryFileName());
        const QByteArray sheetNameUtf8 = sheetName.toUtf8();
        // The name is validated before the sheet is added, so an invalid name fails with the
        // library's specific reason rather than a bare null sheet.
        Check(workbook_validate_sheet_name(workbook.Get(), sheetNameUtf8.constData()),
              QStringLiteral("Érvénytelen munkalapnév (%1)").arg(sheetName));
        lxw_worksheet* sheet = workbook_add_worksheet(workbook.Get(), sheetNameUtf8.constData());
        if (sheet == nullptr)
            throw EKalvoError(QStringLiteral("A munkalap (%1) nem hozható létre.").arg(sheetName));

        lxw_format* bold = workbook_add_format(workbook.Get());
        format_set_bold(bold);
        lxw_format* text = workbook_add_format(workbook.Get());
        format_set_num_format(text, "@");
        lxw_format* date = workbook_add_format(workbook.Get());
        format_set_num_format(date, "yyyy.mm.dd");

        // The list starts with one entry per header; widen grows it when a row has more cells than
        // there are headers.
        QList<int> widths(headers.size(), 0);
        auto widen = [&widths](int column, int length) {
            if (column >= widths.size())
                widths.resize(column + 1, 0);
            widths[column] = std::max(widths[column], length);
        };

        for (int column = 0; column < headers.size(); ++column) {
            Check(worksheet_write_string(sheet, 0, lxw_col_t(column), headers[column].toUtf8().constData(), bold),
                  QStringLiteral("A fejléc (%1) nem írható").arg(headers[column]));
            // Bold letters are a little wider.
            widen(column, int(headers[column].size()) + 1);
        }
        for (int row = 0; row < rows.size(); ++row) {
            // Data rows start at sheet row 1 because row 0 holds the headers.
            const lxw_row_t sheetRow = lxw_row_t(row + 1);
            const TSheetRow& cells = rows[row];
            for (int column = 0; column < cells.size(); ++column) {
                const TSheetCell& cell = cells[column];
                const lxw_col_t sheetColumn = lxw_col_t(column);
                lxw_error error = LXW_NO_ERROR;
                switch (cell.CellKind()) {
                case TSheetCell::Kind::Text:
                    error = worksheet_write_string(sheet, sheetRow, sheetColumn, cell.TextValue().toUtf8().constData(),
                                                   text);
                    break;
                case TSheetCell::Kind::Number:
                    error = worksheet_write_number(sheet, sheetRow, sheetColumn, cell.NumberValue(), nullptr);
                    break;
                case TSheetCell::Kind::Date: {
                    lxw_datetime value = ToLxwDateTime(cell.DateValue());
                    error = worksheet_write_datetime(sheet, sheetRow, sheetColumn, &value, date);
                    break;
                }
                case TSheetCell::Kind::Empty:
                    break;
                }
                // The message counts rows from 1 with the header as row 1, so the first data row
                // is reported as row 2. An empty cell passes LXW_NO_ERROR here and is left
                // unwritten.
                Check(error, QStringLiteral("A(z) %1. sor %2. cellája nem írható").arg(row + 2).arg(column + 1));
                widen(column, DisplayLength(cell));
            }
        }
        for (int column = 0; column < widths.size(); ++column) {
            // A column whose width stayed 0 keeps the default width. Otherwise two characters of
            // padding are added: a widest length of 10 gives 12, and anything above 253 is capped
            // at 255.
            if (widths[column] > 0)
                Check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                                           std::min(MaxColumnWidth, widths[column] + 2), nullptr),
                      QStringLiteral("Oszlopszélesség"));
        }
        // The close is checked separately and raised as EFileError, because this is the step that
        // actually writes the file.
        const lxw_error closed = workbook.Close();
        if (closed != LXW_NO_ERROR)
            throw EFileError(QStringLiteral("A(z) %1 állomány nem írható: %2")
                                 .arg(fileName, QString::fromUtf8(lxw_strerror(closed))));
    }
    // Commit comes after the block, so the workbook is closed and its file complete before the
    // rename.
    target.Commit();
}
