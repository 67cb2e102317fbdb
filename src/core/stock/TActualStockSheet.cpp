/*
 * Builds the current-stock export as a header row and data rows whose cells follow the same column
 * order. Each stock line is joined to its medicine by TTTRef through an index of the given
 * medicines. The institution cells and the request date are made once and repeated on every row.
 */
#include "core/stock/TActualStockSheet.h"

#include "core/base/EKalvoError.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineIndex.h"
#include "core/masterdata/TMedicineList.h"
#include "core/stock/TStockItemList.h"

// Nine titles; the cells appended in Rows must keep this order, or columns would be mislabelled.
QStringList TActualStockSheet::Headers() {
    return {QStringLiteral("Felhasználó Orvan kódja"),
            QStringLiteral("Felhasználó Orvan neve"),
            QStringLiteral("TTT"),
            QStringLiteral("Gyógyszer megnevezés"),
            QStringLiteral("Kiszerelés"),
            QStringLiteral("Készleten lévő mennyiség"),
            QStringLiteral("Lejárat"),
            QStringLiteral("Utolsó készletváltozás dátuma"),
            QStringLiteral("Kimutatás lekérésének dátuma")};
}

QList<TSheetRow> TActualStockSheet::Rows(const TStockItemList& list, const TMedicineList& medicines,
                                         const TKalvoSettings& settings, TDateTime today) {
    // Built once so every stock line is looked up by its TTTRef in the same index.
    const TMedicineIndex byId(medicines);
    // The three codes are joined with no separator, for example "A", "12" and "7" give "A127".
    const TSheetCell institutionCode =
        TSheetCell::Text(settings.CountryCode + settings.PartnerCode + settings.DealerCode);
    const TSheetCell institutionName = TSheetCell::Text(settings.PartnerName);
    const TSheetCell requested = TSheetCell::Date(today);

    QList<TSheetRow> rows;
    rows.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TStockItem& item = *list.GetItem(i);
        const TMedicine* medicine = byId.Find(item.TTTRef);
        // The first unknown medicine aborts the whole sheet, so no partial list of rows is
        // returned.
        if (medicine == nullptr)
            throw EKalvoError(QStringLiteral("A(z) \"%1\" gyógyszer (azonosító: %2) nem szerepel a ma érvényes "
                                             "gyógyszerek listájában!")
                                  .arg(item.TTTName)
                                  .arg(item.TTTRef));
        // The two institution cells and the request date are the shared cells made above the loop.
        rows.append({institutionCode, institutionName, TSheetCell::Text(medicine->TTT),
                     TSheetCell::Text(medicine->Name), TSheetCell::Text(medicine->KSZ),
                     TSheetCell::Number(item.Quantity), TSheetCell::Date(item.ExpirationDate),
                     TSheetCell::Date(item.StockDate), requested});
    }
    return rows;
}
