/*
 * Sorts doctor seals by name or seal number: Comparer yields the ascending comparison, and Sort
 * swaps its arguments for the descending direction.
 */
#include "core/masterdata/TDoctorSealList.h"

#include "core/business/TSortHelper.h"

TDoctorSealList::TCompare TDoctorSealList::Comparer(const QString& propertyName) {
    if (propertyName.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return [](const TDoctorSeal& a, const TDoctorSeal& b) { return TSortHelper::CompareText(a.Name, b.Name); };
    if (propertyName.compare(QLatin1String("SealNumber"), Qt::CaseInsensitive) == 0)
        return [](const TDoctorSeal& a, const TDoctorSeal& b) {
            // Seal numbers compare as text, so "10" sorts before "9".
            return TSortHelper::CompareText(a.SealNumber, b.SealNumber);
        };
    // Null tells the caller the name is not sortable; Sort then leaves the order as it is.
    return nullptr;
}

void TDoctorSealList::Sort(const TSortProperty& sortProperty) {
    const TCompare compare = Comparer(sortProperty.PropertyName);
    if (!compare)
        return;
    const bool descending = sortProperty.Descending;
    // Typed lists hold only their own class.
    SortItems([&compare, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        const auto& left = static_cast<const TDoctorSeal&>(a);
        const auto& right = static_cast<const TDoctorSeal&>(b);
        // Descending swaps the operands, so equal items still compare as 0.
        return descending ? compare(right, left) : compare(left, right);
    });
}
