#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TMedicine.h"

// The medicines of a query, owned by the list.
class TMedicineList : public TTypedList<TMedicine> {
public:
    TMedicine* FindById(int32_t id) const { return static_cast<TMedicine*>(TBusinessList::FindById(id)); }
    // "TTT" or "Name" (either case); any other property leaves the order as it is. Not stable.
    void Sort(const TSortProperty& sortProperty);
};
