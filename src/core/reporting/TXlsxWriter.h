#pragma once

#include "core/base/TSheetCell.h"

#include <QString>
#include <QStringList>

// Writes one worksheet as an .xlsx file: a bold header row, then the rows in the given order; text cells
// formatted as text, numbers as numbers, dates as dates shown "yyyy.mm.dd"; every column as wide as its
// longest content. The file is written under a temporary name and moved over the target when complete.
class TXlsxWriter {
public:
    TXlsxWriter() = delete;

    // Throws EFileError when the file cannot be created or written, EKalvoError when the content cannot
    // be put into a sheet (an invalid sheet name, a text too long for a cell).
    static void Write(const QString& fileName, const QString& sheetName, const QStringList& headers,
                      const QList<TSheetRow>& rows);

    // Display width of a cell's content in characters, as the column sizing counts it.
    static int DisplayLength(const TSheetCell& cell);
};
