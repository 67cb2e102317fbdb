/*
 * Implements the picker rules on plain lists. ReadQuantity parses typed text and CheckQuantity
 * adds a range check on top of it. AddOldQuantities and FillEarliestExpiryFirst change the rows of
 * a TStockQuantityItemList in place, and QuantityText formats a quantity for display.
 */
#include "core/stock/TStockPickRules.h"

#include "core/base/TUiUtils.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <vector>

bool TStockPickRules::ReadQuantity(const QString& text, double* value) {
    // Accepts "12", "12,", "12,5", ",5" and "-3", but not "1.000,5", "1e3", "." or "--1".
    static const QRegularExpression pattern(QStringLiteral("^-?([0-9]+([.,][0-9]*)?|[.,][0-9]+)$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    // QString reads the point whatever the locale is.
    const double number = QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    if (value != nullptr)
        *value = number + 0.0; // "-0" is 0
    return true;
}

TStockPickRules::TQuantityCheck TStockPickRules::CheckQuantity(const QString& text, double availableQuantity,
                                                               double* value) {
    double number = 0.0;
    // The number is read before the range is checked. For example, "-1" is read here and then
    // fails the range; with 2.5 available the limit is 2, and with 3.5 it is 4.
    if (!ReadQuantity(text, &number))
        return qcNotANumber;
    // Rounded half to even, as the quantities were always rounded here.
    if (number < 0 || number > std::nearbyint(availableQuantity))
        return qcOutOfRange;
    if (value != nullptr)
        *value = number;
    return qcValid;
}

void TStockPickRules::AddOldQuantities(TStockQuantityItemList& rows, const TStockItemList& oldLines) {
    for (int i = 0; i < rows.Count(); ++i) {
        TStockQuantityItem* row = rows.GetItem(i);
        // Each call adds the old quantities again, so it belongs exactly once after the rows are
        // loaded.
        if (const TStockItem* line = oldLines.FindByTTTRefAndExpiration(row->TTTRef, row->ExpirationDate))
            row->AvailableQuantity += line->Quantity;
    }
}

double TStockPickRules::FillEarliestExpiryFirst(TStockQuantityItemList& rows, double requested) {
    std::vector<TStockQuantityItem*> order;
    for (int i = 0; i < rows.Count(); ++i)
        order.push_back(rows.GetItem(i));
    // Only the pointer vector is sorted; the list itself keeps its order.
    std::stable_sort(order.begin(), order.end(), [](const TStockQuantityItem* a, const TStockQuantityItem* b) {
        return a->ExpirationDate < b->ExpirationDate;
    });
    double remaining = std::max(requested, 0.0);
    double total = 0.0;
    for (TStockQuantityItem* row : order) {
        // For example, with 10 requested, a January row of 8 and a March row of 4, January takes
        // 8, March takes 2 and later rows take 0. A negative available quantity counts as 0.
        const double take = std::clamp(remaining, 0.0, std::max(row->AvailableQuantity, 0.0));
        row->SelectedQuantity = take;
        remaining -= take;
        total += take;
    }
    return total;
}

QString TStockPickRules::QuantityText(double quantity) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The default locale is Hungarian once THungarianLanguage has run, so 1.5 shows as "1,5";
    // adding 0.0 keeps a negative zero from showing as "-0".
    return locale.toString(quantity + 0.0, 'f', QLocale::FloatingPointShortest);
}
