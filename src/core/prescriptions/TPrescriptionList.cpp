/*
 * Copying and sorting of a prescription list. CopyFrom makes each copy through the TPrescription
 * copy constructor, so withItems decides for every copy whether its lines come along. Sort turns a
 * property name into a three-way comparison on one field and hands it to SortItems.
 */
#include "core/prescriptions/TPrescriptionList.h"

#include "core/business/TSortHelper.h"

#include <functional>

void TPrescriptionList::CopyFrom(const TPrescriptionList* other, bool withItems) {
    if (other == nullptr)
        return;
    // Counted once, so that copying a list into itself doubles it instead of running on.
    const int count = other->Count();
    for (int i = 0; i < count; ++i)
        Add(std::make_unique<TPrescription>(*other->GetItem(i), withItems));
}

void TPrescriptionList::Sort(const TSortProperty& sortProperty) {
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    // The text and date factories build a comparator from a pointer to member, so one lambda
    // serves every field of that type.
    const auto text = [](QString TPrescription::*field) {
        return [field](const TPrescription& a, const TPrescription& b) {
            return TSortHelper::CompareText(a.*field, b.*field);
        };
    };
    const auto date = [](TDateTime TPrescription::*field) {
        return [field](const TPrescription& a, const TPrescription& b) {
            return TSortHelper::CompareValues((a.*field).Days(), (b.*field).Days(), false);
        };
    };
    std::function<int(const TPrescription&, const TPrescription&)> key;
    // When two keys are equal, the order falls back to CompareById. The one exception is
    // PrescriptionId, where equal identifiers keep the result 0.
    bool byId = true;
    // A name that matches none of these returns before SortItems, so the list order stays
    // untouched.
    if (is("PrescriptionId")) {
        key = text(&TPrescription::PrescriptionId);
        byId = false;
    } else if (is("RedemptionDate"))
        key = date(&TPrescription::RedemptionDate);
    else if (is("PatientRef"))
        key = text(&TPrescription::PatientRef);
    else if (is("PatientName"))
        key = text(&TPrescription::PatientName);
    else if (is("CreationDate"))
        key = date(&TPrescription::CreationDate);
    else
        return;

    const bool descending = sortProperty.Descending;
    SortItems([&key, byId, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // Descending swaps the operands instead of negating the result, so the Id tie-break is
        // reversed too. Two equal dates with Ids 3 and 8 come out as 8 before 3.
        const auto& left = static_cast<const TPrescription&>(descending ? b : a);
        const auto& right = static_cast<const TPrescription&>(descending ? a : b);
        const int result = key(left, right);
        return result != 0 || !byId ? result : TBaseIdentifiedBusinessItem::CompareById(left, right);
    });
}
