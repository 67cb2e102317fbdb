/*
 * Prints ClassName('Id', 'Name') with the dynamic class name.
 */
#include "core/business/TNameValueItem.h"

QString TNameValueItem::ToString() const {
    return QStringLiteral("%1('%2', '%3')").arg(ClassName(), Id, Name);
}
