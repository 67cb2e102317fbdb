#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/stock/TStockOfOtherInstituteViewItem.h"

// The hand-over batches of the tracking views, owned by the list. Sortable by the column names of its view:
// "TTTName", "DeliveryNoteNumber", "TradeDate", "DeliveredQuantity", "PrescriptedQuantity", "DeliveryName"
// (matched without regard to case, ties broken by Id); any other name leaves the order of the query.
class TStockOfOtherInstituteViewItemList : public TTypedList<TStockOfOtherInstituteViewItem> {
public:
    TStockOfOtherInstituteViewItem* FindById(int32_t id) const {
        return static_cast<TStockOfOtherInstituteViewItem*>(TBusinessList::FindById(id));
    }
    void Sort(const TSortProperty& sortProperty);
};
