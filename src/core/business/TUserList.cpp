/*
 * Sorts a user list by a property name matched without regard to case. It picks one three-way
 * comparison for that name and hands it to the base list's SortItems.
 */
#include "core/business/TUserList.h"

#include "core/business/TSortHelper.h"

void TUserList::Sort(const TSortProperty& sortProperty) {
    const QString& name = sortProperty.PropertyName;
    const bool descending = sortProperty.Descending;
    const auto is = [&name](const char* property) {
        return name.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };

    // The comparison is chosen once, before sorting, so the property name is not matched again for
    // every pair.
    std::function<int(const TUser&, const TUser&)> compare;
    if (is("Name")) {
        compare = [descending](const TUser& a, const TUser& b) {
            return TSortHelper::CompareText(a.Name, b.Name, descending);
        };
    } else if (is("LoginName")) {
        compare = [descending](const TUser& a, const TUser& b) {
            return TSortHelper::CompareText(a.LoginName, b.LoginName, descending);
        };
    } else if (is("IsClosedLogin")) {
        // The flag compares as the text of its integer value, -1 for true: suspended logins come first.
        compare = [descending](const TUser& a, const TUser& b) {
            // In Windows-1250 order '-' comes before '0', so "-1" compares lower than "0".
            const auto text = [](const TUser& u) { return QString::number(u.IsClosedLogin ? -1 : 0); };
            return TSortHelper::CompareText(text(a), text(b), descending);
        };
    } else {
        compare = [descending](const TUser& a, const TUser& b) {
            // Any unrecognised name, the empty one included, falls back to Id order through the
            // base class's comparisons.
            return descending ? TBaseIdentifiedBusinessItem::CompareByIdDescending(a, b)
                              : TBaseIdentifiedBusinessItem::CompareById(a, b);
        };
    }
    SortItems([&compare](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // The downcast relies on the typed list holding only TUser items.
        return compare(static_cast<const TUser&>(a), static_cast<const TUser&>(b));
    });
}
