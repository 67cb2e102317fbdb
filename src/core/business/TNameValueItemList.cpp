/*
 * Sorts code-table entries by name or code, and this covers the county, nationality, identity-type
 * and transaction-type lists.
 */
#include "core/business/TNameValueItemList.h"

#include "core/business/TSortHelper.h"

// Each of those typed lists inherits this sort.
void TNameValueItemList::Sort(const TSortProperty& sortProperty) {
    const QString name = sortProperty.PropertyName;
    const bool descending = sortProperty.Descending;
    const bool byName = name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    const bool byId = name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0;
    if (!byName && !byId)
        return;
    SortItems([byName, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // Typed lists hold only their own class.
        const auto key = [byName](const TBaseBusinessItem& item) {
            // The static_cast is valid for every subclass too, since they all derive from
            // TNameValueItem.
            const auto& entry = static_cast<const TNameValueItem&>(item);
            return byName ? entry.Name : entry.Id;
        };
        return TSortHelper::CompareText(key(a), key(b), descending);
    });
}
