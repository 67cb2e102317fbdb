#pragma once

#include "core/business/TBusinessList.h"
#include "core/stock/TStockQuantityItem.h"

// The quantities a stock-movement dialog offers, owned by the list.
class TStockQuantityItemList : public TTypedList<TStockQuantityItem> {
public:
    // The sum of the picked quantities; 0 for an empty list. The dialogs enable OK on it.
    double SelectedTotal() const;
    // The first item of the medicine with exactly that expiry moment, or null.
    TStockQuantityItem* FindByTTTRefAndExpiration(int32_t tttRef, TDateTime expirationDate) const;
};
