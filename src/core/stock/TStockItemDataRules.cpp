#include "core/stock/TStockItemDataRules.h"

#include <algorithm>

namespace {
QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

double Day(TDateTime value) {
    return value.DateOnly().Days();
}
} // namespace

bool TStockItemDataRules::IsMedicineChooserEnabled(int kind, int32_t tttRef) {
    const bool modification = kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 9 || kind == 10;
    return !(modification && tttRef > 0);
}

bool TStockItemDataRules::IsExpirationDateShown(int kind) {
    return kind >= 0 && kind <= 12;
}

QStringList TStockItemDataRules::FieldMessages(const TEntry& entry, TDateTime today) {
    QStringList messages;
    if (!entry.HasMedicine)
        messages << Msg(MsgNoMedicine);
    if (!entry.QuantityReadable || entry.Quantity < 0)
        messages << Msg(MsgBadQuantity);
    else if (entry.Quantity == 0 && !IsOpeningStockCorrection(entry.Kind))
        messages << Msg(MsgNoQuantity);
    const QDate todayDate = today.ToDate();
    if (entry.StockOpenDateEnabled && Day(entry.StockOpenDate) < Day(TDateTime::FromYmd(todayDate.year(), 1, 1)))
        messages << Msg(MsgBadStockOpenDate);
    double earliest = entry.Kind >= 0 && entry.Kind <= 7 ? Day(entry.StockOpenDate) : Day(today) + 1;
    // A receipt brings in no stock that has already expired: the opening-stock day may lie long ago, or not be
    // recorded at all, which would let the untouched 1900.01.01 through. A correction keeps its stored day.
    if (entry.ExpirationDateEnabled && entry.Kind >= 3 && entry.Kind <= 7)
        earliest = std::max(earliest, Day(today));
    const double latest = Day(TDateTime::FromDate(todayDate.addYears(MaxExpirationYears)));
    const double expiry = Day(entry.ExpirationDate);
    if (expiry < earliest || expiry > latest)
        messages << Msg(MsgBadExpirationDate);
    return messages;
}
