/*
 * Sorts the disease code list by its name or its code through the base list's three-way comparison
 * sort.
 */
#include "core/business/TBNOList.h"

#include "core/business/TSortHelper.h"

void TBNOList::Sort(const TSortProperty& sortProperty) {
    // Only the property name's case is ignored; the keys themselves are compared by TSortHelper.
    const bool byName = sortProperty.PropertyName.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    const bool byCode = sortProperty.PropertyName.compare(QLatin1String("Code10"), Qt::CaseInsensitive) == 0;
    if (!byName && !byCode)
        return;
    const bool descending = sortProperty.Descending;
    // The flags are captured by value because the lambda is stored in a std::function.
    SortItems([byName, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // Typed lists hold only their own class.
        const auto key = [byName](const TBaseBusinessItem& item) {
            const auto& entry = static_cast<const TBNO&>(item);
            return byName ? entry.Name : entry.Code10;
        };
        return TSortHelper::CompareText(key(a), key(b), descending);
    });
}
