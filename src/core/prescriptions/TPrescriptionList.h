#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/prescriptions/TPrescription.h"

// Prescriptions, owned by the list. Sortable by "PrescriptionId", "RedemptionDate", "PatientRef",
// "PatientName" and "CreationDate" (names matched without regard to case; all but the first broken by Id);
// any other name leaves the order.
class TPrescriptionList : public TTypedList<TPrescription> {
public:
    TPrescription* FindById(int32_t id) const { return static_cast<TPrescription*>(TBusinessList::FindById(id)); }
    // Appends a copy of each prescription of the other list, passing the with-items flag on; nothing for null.
    virtual void CopyFrom(const TPrescriptionList* other, bool withItems);
    void Sort(const TSortProperty& sortProperty);
};
