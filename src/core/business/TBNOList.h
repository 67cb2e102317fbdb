#pragma once

#include "core/business/TBNO.h"
#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"

// Disease code list, sortable by "Name" or "Code10" (names matched without regard to case).
class TBNOList : public TTypedList<TBNO, TBaseBusinessList> {
public:
    // Any other property name leaves the list unsorted.
    void Sort(const TSortProperty& sortProperty);
};
