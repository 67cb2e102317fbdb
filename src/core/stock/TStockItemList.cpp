/*
 * A list of stock lines with linear lookups, copying, sorting and sums. Sort takes its comparison
 * from Comparer. For the two text properties it instead precomputes one byte-array sort key per
 * line and compares those keys, with the same Id tie-break. Descending order swaps the operands of
 * the whole comparison, so the tie-break reverses too.
 */
#include "core/stock/TStockItemList.h"

#include "core/business/TSortHelper.h"
#include "core/stock/TOperationTypes.h"

#include <unordered_map>

// A linear scan, so the first match in list order wins.
TStockItem* TStockItemList::FindByTTTRef(int32_t tttRef) const {
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->TTTRef == tttRef)
            return GetItem(i);
    return nullptr;
}

TStockItem* TStockItemList::FindByTTTRefAndExpiration(int32_t tttRef, TDateTime expirationDate) const {
    for (int i = 0; i < Count(); ++i) {
        TStockItem* item = GetItem(i);
        // The expiry is compared with ==, so a line whose expiry differs only in time of day is
        // not found.
        if (item->TTTRef == tttRef && item->ExpirationDate == expirationDate)
            return item;
    }
    return nullptr;
}

void TStockItemList::CopyFrom(const TStockItemList* other) {
    if (other == nullptr)
        return;
    // Counted once, so that copying a list into itself doubles it instead of running on.
    const int count = other->Count();
    for (int i = 0; i < count; ++i)
        Add(std::make_unique<TStockItem>(*other->GetItem(i)));
}

TStockItemList::TCompare TStockItemList::Comparer(const QString& propertyName) {
    const auto is = [&propertyName](const char* property) {
        return propertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    TCompare key;
    if (is("StockOperationType"))
        key = [](const TStockItem& a, const TStockItem& b) {
            return TSortHelper::CompareText(TOperationTypes::SortName(a.OperationRef),
                                            TOperationTypes::SortName(b.OperationRef));
        };
    else if (is("TTTName"))
        key = [](const TStockItem& a, const TStockItem& b) { return TSortHelper::CompareName(a.TTTName, b.TTTName); };
    else if (is("ExpirationDate"))
        key = [](const TStockItem& a, const TStockItem& b) {
            return TSortHelper::CompareValues(a.ExpirationDate.Days(), b.ExpirationDate.Days(), false);
        };
    else if (is("Quantity"))
        key = [](const TStockItem& a, const TStockItem& b) {
            return TSortHelper::CompareValues(a.Quantity, b.Quantity, false);
        };
    else if (is("CreationDate"))
        key = [](const TStockItem& a, const TStockItem& b) {
            return TSortHelper::CompareValues(a.CreationDate.Days(), b.CreationDate.Days(), false);
        };
    else
        return nullptr;
    // The key is captured by value, so the returned comparison outlives this call. Equal keys fall
    // back to CompareById.
    return [key](const TStockItem& a, const TStockItem& b) {
        const int result = key(a, b);
        return result != 0 ? result : TBaseIdentifiedBusinessItem::CompareById(a, b);
    };
}

void TStockItemList::Sort(const TSortProperty& sortProperty) {
    const TCompare compare = Comparer(sortProperty.PropertyName);
    if (!compare)
        return;
    const bool descending = sortProperty.Descending;
    // Text keys are made once per line, not twice per comparison: the stock window sorts hundreds of thousands.
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    if (is("TTTName") || is("StockOperationType")) {
        const bool byName = is("TTTName");
        // Each key is looked up by the address of the item passed to the comparison, with one
        // entry per line.
        std::unordered_map<const TBaseBusinessItem*, QByteArray> keys;
        keys.reserve(static_cast<size_t>(Count()));
        for (int i = 0; i < Count(); ++i) {
            const TStockItem* item = GetItem(i);
            keys.emplace(item, byName ? TSortHelper::NameSortKey(item->TTTName)
                                      : TSortHelper::SortKey(TOperationTypes::SortName(item->OperationRef)));
        }
        SortItems([&keys, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
            // Swapping the operands reverses the key comparison and the Id tie-break together.
            const TBaseBusinessItem& left = descending ? b : a;
            const TBaseBusinessItem& right = descending ? a : b;
            const int result = keys.at(&left).compare(keys.at(&right));
            return result != 0 ? result
                               : TBaseIdentifiedBusinessItem::CompareById(static_cast<const TStockItem&>(left),
                                                                          static_cast<const TStockItem&>(right));
        });
        return;
    }
    // compare is captured by reference, which holds because it lives until Sort returns.
    SortItems([&compare, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        const auto& left = static_cast<const TStockItem&>(a);
        const auto& right = static_cast<const TStockItem&>(b);
        return descending ? compare(right, left) : compare(left, right);
    });
}

double TStockItemList::StockLevel(int32_t tttRef) const {
    double level = 0.0;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->TTTRef == tttRef)
            level += GetItem(i)->SignedQuantity();
    return level;
}

double TStockItemList::TotalQuantity() const {
    double total = 0.0;
    // Unsigned: issued and cancelled lines add their quantity just as receipts do.
    for (int i = 0; i < Count(); ++i)
        total += GetItem(i)->Quantity;
    return total;
}
