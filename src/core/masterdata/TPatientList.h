#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TPatient.h"

// List of patients, sortable by "Name", "TajFmt", "IdentityTypeName" and "BirthDate" (names matched without
// regard to case); any other name leaves the order unchanged.
class TPatientList : public TTypedList<TPatient, TBaseBusinessList> {
public:
    void Sort(const TSortProperty& sortProperty);
};
