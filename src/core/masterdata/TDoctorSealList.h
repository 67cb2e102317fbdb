#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TDoctorSeal.h"

#include <functional>

// List of doctor seals, sortable by "Name" and "SealNumber" (names matched without regard to case); any other
// name leaves the order unchanged.
class TDoctorSealList : public TTypedList<TDoctorSeal, TBaseBusinessList> {
public:
    // Three-way comparison in ascending order: negative when a comes first.
    using TCompare = std::function<int(const TDoctorSeal&, const TDoctorSeal&)>;

    void Sort(const TSortProperty& sortProperty);
    // The ascending comparison of a sort property; null for a name the list does not sort by. List windows
    // sort their columns with it.
    static TCompare Comparer(const QString& propertyName);
};
