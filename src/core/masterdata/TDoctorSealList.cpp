#include "core/masterdata/TDoctorSealList.h"

#include "core/business/TSortHelper.h"

void TDoctorSealList::Sort(const TSortProperty& sortProperty) {
    const QString& name = sortProperty.PropertyName;
    const bool byName = name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    const bool bySealNumber = name.compare(QLatin1String("SealNumber"), Qt::CaseInsensitive) == 0;
    if (!byName && !bySealNumber)
        return;
    const bool descending = sortProperty.Descending;
    SortItems([byName, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        // Typed lists hold only their own class.
        const auto key = [byName](const TBaseBusinessItem& item) {
            const auto& seal = static_cast<const TDoctorSeal&>(item);
            return byName ? seal.Name : seal.SealNumber;
        };
        return TSortHelper::CompareText(key(a), key(b), descending);
    });
}
