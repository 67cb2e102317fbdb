#pragma once

#include "core/base/TDateTime.h"
#include "core/base/TSheetCell.h"
#include "core/reporting/TOfficeHelper.h"

#include <QList>
#include <QString>
#include <QStringList>

class TKalvoSettings;
class TMedicineReport;
class TMedicineReportList;

// What the stock report holds, for the window and for kalvoctl alike: the stock per medicine on a day (as
// TStockReportService reads it), the spreadsheet of it and the values of the "StockReport" template. The entries
// are printed in the order given.
class TStockReportContent {
public:
    TStockReportContent() = delete;

    using TEntries = QList<const TMedicineReport*>;

    static constexpr const char* SheetName = "Készlet kimutatás";
    static constexpr const char* TemplateName = "StockReport";

    // The list's entries in list order.
    static TEntries Entries(const TMedicineReportList& list);

    // The Orvan's identifier: county, partner and dealer codes joined.
    static QString OrvanId(const TKalvoSettings& settings);

    static QStringList SheetHeaders();
    // One row per entry: the Orvan's identifier and name, the product code, name and packaging as text, the
    // stock level as a number, the day of the last stock change and the day of the report as dates.
    static QList<TSheetRow> SheetRows(const TEntries& entries, const TKalvoSettings& settings, TDateTime today);

    // Four lines per entry (code, name, packaging, grouped quantity), each ended by CR LF, and an empty line.
    static QString MedicineListText(const TEntries& entries);
    // The placeholders of the "StockReport" template, in the order they are filled.
    static TPlaceholders Placeholders(const TEntries& entries, const TKalvoSettings& settings, TDateTime today);

    // The report as an .xlsx file (TXlsxWriter's failures).
    static void WriteSpreadsheet(const QString& fileName, const TEntries& entries, const TKalvoSettings& settings,
                                 TDateTime today);
    // The report as an .odt text made from the template (TTemplateDocument's failures).
    static void WriteDocument(const QString& templateFileName, const QString& fileName, const TEntries& entries,
                              const TKalvoSettings& settings, TDateTime today);
};
