/*
 * Sorts a medicine list by product code or by name. One member pointer picks the field, so one
 * lambda serves both. The field also decides the comparison: names use CompareName and codes use
 * CompareText.
 */
#include "core/masterdata/TMedicineList.h"

#include "core/business/TSortHelper.h"

void TMedicineList::Sort(const TSortProperty& sortProperty) {
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    // Stays null only until a known property sets it; an unknown one returns before the pointer is
    // ever used.
    QString TMedicine::*key = nullptr;
    if (is("TTT"))
        key = &TMedicine::TTT;
    else if (is("Name"))
        key = &TMedicine::Name;
    else
        return;

    const bool descending = sortProperty.Descending;
    const bool byName = key == &TMedicine::Name;
    SortItems([key, descending, byName](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // For a descending sort the operands are swapped rather than the result inverted, so the
        // same comparison simply runs reversed.
        const QString& left = static_cast<const TMedicine&>(descending ? b : a).*key;
        const QString& right = static_cast<const TMedicine&>(descending ? a : b).*key;
        return byName ? TSortHelper::CompareName(left, right) : TSortHelper::CompareText(left, right);
    });
}
