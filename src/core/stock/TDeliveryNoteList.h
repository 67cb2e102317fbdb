#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/stock/TDeliveryNote.h"

// Delivery notes, owned by the list. Sortable by "CompanyName" (the partner), "DeliveryNoteNumber",
// "DeliveryDate" and "RelatedOperationType" (the related operation's name), matched without regard to case and
// without a tie-break; any other name leaves the order.
class TDeliveryNoteList : public TTypedList<TDeliveryNote> {
public:
    TDeliveryNote* FindById(int32_t id) const { return static_cast<TDeliveryNote*>(TBusinessList::FindById(id)); }
    void Sort(const TSortProperty& sortProperty);
};
