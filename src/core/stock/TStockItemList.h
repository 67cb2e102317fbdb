#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/stock/TStockItem.h"

#include <functional>

// Stock lines, owned by the list. Sortable by "StockOperationType", "TTTName", "ExpirationDate", "Quantity" and
// "CreationDate" (names matched without regard to case, ties broken by Id); any other name leaves the order.
class TStockItemList : public TTypedList<TStockItem> {
public:
    // Three-way comparison in ascending order, tie-break included: negative when a comes first.
    using TCompare = std::function<int(const TStockItem&, const TStockItem&)>;

    TStockItem* FindById(int32_t id) const { return static_cast<TStockItem*>(TBusinessList::FindById(id)); }
    // The first line in list order of the medicine, or null.
    TStockItem* FindByTTTRef(int32_t tttRef) const;
    // The first line in list order of the medicine with exactly that expiry moment (time of day included).
    TStockItem* FindByTTTRefAndExpiration(int32_t tttRef, TDateTime expirationDate) const;
    // Appends a copy of each line of the other list, Ids kept; nothing for null.
    virtual void CopyFrom(const TStockItemList* other);

    void Sort(const TSortProperty& sortProperty);
    // The ascending comparison of a property name; null for a name the list does not sort by.
    static TCompare Comparer(const QString& propertyName);

    // The stock level of a medicine over the lines of the list: the sum of their signed quantities.
    double StockLevel(int32_t tttRef) const;
    // The sum of the quantities of all lines, whatever their operation.
    double TotalQuantity() const;
};
