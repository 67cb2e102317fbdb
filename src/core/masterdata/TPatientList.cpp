/*
 * Sorts patient lists by one of four properties through a three-way comparison per property.
 * Comparer maps a property name to an ascending comparison, or to null when the name is unknown.
 * Sort wraps that comparison for the base list's SortItems and swaps the operands for a descending
 * order. Birth dates compare with a tolerance, so moments less than a millisecond apart sort as
 * equal.
 */
#include "core/masterdata/TPatientList.h"

#include "core/business/TSortHelper.h"

#include <cmath>

namespace {
// Two moments less than a millisecond apart are the same moment.
constexpr double DateTimeTolerance = 1.0 / (24.0 * 60.0 * 60.0 * 1000.0);

// Days() counts in days, so the tolerance is one millisecond in days. Example: two birth dates
// that differ by half a millisecond give 0; a difference of one second gives -1 or 1 by which one
// is earlier.
int CompareDateTime(TDateTime a, TDateTime b) {
    if (std::abs(a.Days() - b.Days()) < DateTimeTolerance)
        return 0;
    return a.Days() < b.Days() ? -1 : 1;
}
} // namespace

// The name is matched without regard to case, so "birthdate" selects the same comparison as
// "BirthDate".
TPatientList::TCompare TPatientList::Comparer(const QString& propertyName) {
    const auto is = [&propertyName](const char* property) {
        return propertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    if (is("Name"))
        return [](const TPatient& a, const TPatient& b) { return TSortHelper::CompareText(a.Name, b.Name); };
    // Compares the formatted texts, so a Hungarian number with its dashes sorts against other
    // nationalities' unformatted numbers as plain text.
    if (is("TajFmt"))
        return [](const TPatient& a, const TPatient& b) { return TSortHelper::CompareText(a.TajFmt(), b.TajFmt()); };
    if (is("IdentityTypeName"))
        return [](const TPatient& a, const TPatient& b) {
            return TSortHelper::CompareText(a.IdentityTypeName, b.IdentityTypeName);
        };
    if (is("BirthDate"))
        return [](const TPatient& a, const TPatient& b) { return CompareDateTime(a.BirthDate, b.BirthDate); };
    return nullptr;
}

void TPatientList::Sort(const TSortProperty& sortProperty) {
    // An unknown property gives a null comparison and leaves the list as it was, with no error.
    const TCompare compare = Comparer(sortProperty.PropertyName);
    if (!compare)
        return;
    const bool descending = sortProperty.Descending;
    // Typed lists hold only their own class.
    SortItems([&compare, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        const auto& left = static_cast<const TPatient&>(a);
        const auto& right = static_cast<const TPatient&>(b);
        // A descending sort swaps the operands instead of negating the result, so equal patients
        // still compare as 0.
        return descending ? compare(right, left) : compare(left, right);
    });
}
