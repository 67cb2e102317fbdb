#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TPatient.h"

#include <functional>

// List of patients, sortable by "Name", "TajFmt", "IdentityTypeName" and "BirthDate" (names matched without
// regard to case); any other name leaves the order unchanged.
class TPatientList : public TTypedList<TPatient, TBaseBusinessList> {
public:
    // Three-way comparison in ascending order: negative when a comes first.
    using TCompare = std::function<int(const TPatient&, const TPatient&)>;

    void Sort(const TSortProperty& sortProperty);
    // The ascending comparison of a sort property; null for a name the list does not sort by. List windows
    // sort their columns with it.
    static TCompare Comparer(const QString& propertyName);
};
