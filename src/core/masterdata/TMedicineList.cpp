#include "core/masterdata/TMedicineList.h"

#include "core/business/TSortHelper.h"

void TMedicineList::Sort(const TSortProperty& sortProperty) {
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    QString TMedicine::*key = nullptr;
    if (is("TTT"))
        key = &TMedicine::TTT;
    else if (is("Name"))
        key = &TMedicine::Name;
    else
        return;

    const bool descending = sortProperty.Descending;
    SortItems([key, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        return TSortHelper::CompareText(static_cast<const TMedicine&>(a).*key, static_cast<const TMedicine&>(b).*key,
                                        descending);
    });
}
