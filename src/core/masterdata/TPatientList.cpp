#include "core/masterdata/TPatientList.h"

#include "core/business/TSortHelper.h"

#include <cmath>
#include <functional>

namespace {
// Two moments less than a millisecond apart are the same moment.
constexpr double DateTimeTolerance = 1.0 / (24.0 * 60.0 * 60.0 * 1000.0);

int CompareDateTime(TDateTime a, TDateTime b, bool descending) {
    if (std::abs(a.Days() - b.Days()) < DateTimeTolerance)
        return 0;
    return TSortHelper::CompareValues(a.Days(), b.Days(), descending);
}
} // namespace

void TPatientList::Sort(const TSortProperty& sortProperty) {
    const QString& name = sortProperty.PropertyName;
    const bool descending = sortProperty.Descending;
    const auto is = [&name](const char* property) {
        return name.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };

    std::function<int(const TPatient&, const TPatient&)> compare;
    if (is("Name")) {
        compare = [descending](const TPatient& a, const TPatient& b) {
            return TSortHelper::CompareText(a.Name, b.Name, descending);
        };
    } else if (is("TajFmt")) {
        compare = [descending](const TPatient& a, const TPatient& b) {
            return TSortHelper::CompareText(a.TajFmt(), b.TajFmt(), descending);
        };
    } else if (is("IdentityTypeName")) {
        compare = [descending](const TPatient& a, const TPatient& b) {
            return TSortHelper::CompareText(a.IdentityTypeName, b.IdentityTypeName, descending);
        };
    } else if (is("BirthDate")) {
        compare = [descending](const TPatient& a, const TPatient& b) {
            return CompareDateTime(a.BirthDate, b.BirthDate, descending);
        };
    } else {
        return;
    }
    // Typed lists hold only their own class.
    SortItems([&compare](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        return compare(static_cast<const TPatient&>(a), static_cast<const TPatient&>(b));
    });
}
