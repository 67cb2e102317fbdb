/*
 * Builds the stock report's content from medicine report entries and the institution settings, in
 * two forms: spreadsheet rows handed to TXlsxWriter and template placeholders handed to
 * TTemplateDocument. Entries gathers pointers to the list's items, and every later method reads
 * those pointers, so the items must stay alive while the entries are used. Values shared by all
 * rows, the Orvan identifier, name and report day, are built once per call. Both outputs keep the
 * entries in the order given.
 */
#include "core/reporting/TStockReportContent.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/reporting/TReportFormat.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/reporting/TXlsxWriter.h"

namespace {
// Every line of the medicine list text ends in CR LF, whatever the platform.
const QString LineEnd = QStringLiteral("\r\n");
} // namespace

TStockReportContent::TEntries TStockReportContent::Entries(const TMedicineReportList& list) {
    TEntries entries;
    // Holds the pointers GetItem returns, not copies of the entries.
    entries.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        entries.append(list.GetItem(i));
    return entries;
}

QString TStockReportContent::OrvanId(const TKalvoSettings& settings) {
    // Plain concatenation without padding or cutting, unlike the report records: county "05",
    // partner "1234" and dealer "0001" give "0512340001", so the length follows the settings.
    return settings.CountryCode + settings.PartnerCode + settings.DealerCode;
}

QStringList TStockReportContent::SheetHeaders() {
    return {QStringLiteral("Felhasználó Orvan kódja"),
            QStringLiteral("Felhasználó Orvan neve"),
            QStringLiteral("TTT"),
            QStringLiteral("Gyógyszer megnevezés"),
            QStringLiteral("Kiszerelés"),
            QStringLiteral("Készleten lévő mennyiség"),
            QStringLiteral("Utolsó készletváltozás dátuma"),
            QStringLiteral("Kimutatás lekérésének dátuma")};
}

QList<TSheetRow> TStockReportContent::SheetRows(const TEntries& entries, const TKalvoSettings& settings,
                                                TDateTime today) {
    const TSheetCell orvanId = TSheetCell::Text(OrvanId(settings));
    const TSheetCell orvanName = TSheetCell::Text(settings.PartnerName);
    // Cut to its day so the sheet shows the report date without a time of day.
    const TSheetCell reportDay = TSheetCell::Date(today.DateOnly());
    QList<TSheetRow> rows;
    rows.reserve(entries.size());
    for (const TMedicineReport* entry : entries) {
        // Cell order must match SheetHeaders; the quantity stays an unrounded number cell, unlike
        // the grouped text of MedicineListText.
        rows.append({orvanId, orvanName, TSheetCell::Text(entry->TTT), TSheetCell::Text(entry->Name),
                     TSheetCell::Text(entry->KSZ), TSheetCell::Number(entry->Quantity),
                     TSheetCell::Date(entry->StockDate), reportDay});
    }
    return rows;
}

QString TStockReportContent::MedicineListText(const TEntries& entries) {
    QString text;
    for (const TMedicineReport* entry : entries) {
        text += QStringLiteral("Készítmény TTT: ") + entry->TTT + LineEnd;
        text += QStringLiteral("Készítmény neve: ") + entry->Name + LineEnd;
        text += QStringLiteral("Kiszerelése: ") + entry->KSZ + LineEnd;
        text +=
            QStringLiteral("Készleten lévő mennyiség: ") + TReportFormat::GroupedQuantity(entry->Quantity) + LineEnd;
        // Separates entries; no entries give an empty text.
        text += LineEnd;
    }
    return text;
}

TPlaceholders TStockReportContent::Placeholders(const TEntries& entries, const TKalvoSettings& settings,
                                                TDateTime today) {
    // Keys must match the template's placeholder names; a zero StockOpenDate prints as 1899.12.30.
    return {
        {QStringLiteral("CountyCode"), settings.CountryCode},
        {QStringLiteral("OrvanCode"), settings.PartnerCode},
        {QStringLiteral("DealerCode"), settings.DealerCode},
        {QStringLiteral("OrvanId"), OrvanId(settings)},
        {QStringLiteral("OrvanName"), settings.PartnerName},
        {QStringLiteral("OrvanAddress"), settings.DealerAddress},
        {QStringLiteral("WorkStationId"), settings.WorkStationIDText()},
        {QStringLiteral("StockOpenDate"), TReportFormat::Date(settings.StockOpenDate)},
        {QStringLiteral("ReportDate"), TReportFormat::Date(today)},
        {QStringLiteral("MedicineList"), MedicineListText(entries)},
    };
}

void TStockReportContent::WriteSpreadsheet(const QString& fileName, const TEntries& entries,
                                           const TKalvoSettings& settings, TDateTime today) {
    TTraceScope trace("TStockReportContent", "WriteSpreadsheet", {fileName, int(entries.size())});
    // SheetName is a UTF-8 literal, hence fromUtf8.
    TXlsxWriter::Write(fileName, QString::fromUtf8(SheetName), SheetHeaders(), SheetRows(entries, settings, today));
}

void TStockReportContent::WriteDocument(const QString& templateFileName, const QString& fileName,
                                        const TEntries& entries, const TKalvoSettings& settings, TDateTime today) {
    TTraceScope trace("TStockReportContent", "WriteDocument", {templateFileName, fileName, int(entries.size())});
    // All placeholder values are built before the template is opened; its failures propagate to
    // the caller.
    TTemplateDocument::Create(templateFileName, Placeholders(entries, settings, today), fileName);
}
