#pragma once

#include "core/base/TSheetCell.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The spreadsheet export the list windows share: asks for the target file, writes the sheet (.xlsx) and tells
// the user how it went. The caller gives the sheet name, the header texts and the rows in the list's order.
class TSpreadsheetExport {
public:
    TSpreadsheetExport() = delete;

    static constexpr const char* FileFilter = "Excel állomány (*.xlsx);;Összes állomány (*)";
    static constexpr const char* DefaultSuffix = "xlsx";

    // True when the file was written; false when the user cancelled or the export failed (the error shown).
    static bool Export(QWidget* owner, const QString& sheetName, const QStringList& headers,
                       const QList<TSheetRow>& rows);
    // The same with rows built only once the file is chosen: a failure while building them is shown as a failure
    // of writing the sheet.
    using TRowBuilder = std::function<QList<TSheetRow>()>;
    static bool Export(QWidget* owner, const QString& sheetName, const QStringList& headers,
                       const TRowBuilder& buildRows);

private:
    static bool Run(QWidget* owner, const QString& sheetName, const QStringList& headers, const TRowBuilder& buildRows);
};
