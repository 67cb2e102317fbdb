/*
 * Gives identified records a text form and comparisons by their integer Id.
 */
#include "core/business/TBaseIdentifiedBusinessItem.h"

QString TBaseIdentifiedBusinessItem::ToString() const {
    return QStringLiteral("%1(%2)").arg(ClassName()).arg(Id);
}

int TBaseIdentifiedBusinessItem::CompareById(const TBaseIdentifiedBusinessItem& a,
                                             const TBaseIdentifiedBusinessItem& b) {
    // This compares instead of subtracting, so Ids near the int32 limits cannot overflow.
    return a.Id < b.Id ? -1 : (a.Id > b.Id ? 1 : 0);
}

int TBaseIdentifiedBusinessItem::CompareByIdDescending(const TBaseIdentifiedBusinessItem& a,
                                                       const TBaseIdentifiedBusinessItem& b) {
    // Swapping the arguments reverses the order.
    return CompareById(b, a);
}
