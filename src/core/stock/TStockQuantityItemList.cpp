/*
 * Sums the selected quantities, and finds a row by medicine and exact expiry moment, each in one
 * linear pass in list order.
 */
#include "core/stock/TStockQuantityItemList.h"

double TStockQuantityItemList::SelectedTotal() const {
    double total = 0.0;
    for (int i = 0; i < Count(); ++i)
        total += GetItem(i)->SelectedQuantity;
    return total;
}

TStockQuantityItem* TStockQuantityItemList::FindByTTTRefAndExpiration(int32_t tttRef, TDateTime expirationDate) const {
    for (int i = 0; i < Count(); ++i) {
        TStockQuantityItem* item = GetItem(i);
        if (item->TTTRef == tttRef && item->ExpirationDate == expirationDate)
            return item;
    }
    return nullptr;
}
