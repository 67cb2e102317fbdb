/*
 * Sorts the hand-over rows by one named view column. The name picks a three-way comparator, and
 * SortItems receives a wrapper that applies the direction and breaks ties by Id. An unknown name
 * returns before SortItems is called, so the list keeps its order.
 */
#include "core/stock/TStockOfOtherInstituteViewItemList.h"

#include "core/business/TSortHelper.h"

#include <functional>

void TStockOfOtherInstituteViewItemList::Sort(const TSortProperty& sortProperty) {
    using TItem = TStockOfOtherInstituteViewItem;
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    // Builds a comparator for any QString member, so each plain text column needs only its member
    // pointer.
    const auto text = [](QString TItem::*field) {
        return [field](const TItem& a, const TItem& b) { return TSortHelper::CompareText(a.*field, b.*field); };
    };
    std::function<int(const TItem&, const TItem&)> key;
    if (is("TTTName"))
        key = [](const TItem& a, const TItem& b) { return TSortHelper::CompareName(a.TTTName, b.TTTName); };
    else if (is("DeliveryNoteNumber"))
        key = text(&TItem::DeliveryNoteNumber);
    else if (is("DeliveryName"))
        key = text(&TItem::DeliveryName);
    else if (is("TradeDate"))
        key = [](const TItem& a, const TItem& b) {
            // Only the day counts, so two trades on one day tie and fall back to the Id.
            return TSortHelper::CompareValues(a.TradeDate.Days(), b.TradeDate.Days(), false);
        };
    else if (is("DeliveredQuantity"))
        key = [](const TItem& a, const TItem& b) {
            return TSortHelper::CompareValues(a.DeliveredQuantity, b.DeliveredQuantity, false);
        };
    // The view names its prescribed-quantity column so.
    else if (is("PrescriptedQuantity"))
        key = [](const TItem& a, const TItem& b) {
            return TSortHelper::CompareValues(a.PrescribedQuantity, b.PrescribedQuantity, false);
        };
    else
        return;

    const bool descending = sortProperty.Descending;
    SortItems([&key, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // Descending swaps the operands, and that reverses the Id tie-break as well: equal names
        // then come in falling Id order.
        const auto& left = static_cast<const TItem&>(descending ? b : a);
        const auto& right = static_cast<const TItem&>(descending ? a : b);
        const int result = key(left, right);
        return result != 0 ? result : TBaseIdentifiedBusinessItem::CompareById(left, right);
    });
}
