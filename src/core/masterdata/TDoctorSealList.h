#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TDoctorSeal.h"

// List of doctor seals, sortable by "Name" and "SealNumber" (names matched without regard to case); any other
// name leaves the order unchanged.
class TDoctorSealList : public TTypedList<TDoctorSeal, TBaseBusinessList> {
public:
    void Sort(const TSortProperty& sortProperty);
};
