/*
 * Sorts the notes by one of four named properties. A text key is chosen per property, computed
 * once for each note and then compared; the delivery date is compared directly.
 */
#include "core/stock/TDeliveryNoteList.h"

#include "core/business/TSortHelper.h"

#include <QHash>
#include <functional>

void TDeliveryNoteList::Sort(const TSortProperty& sortProperty) {
    // Property names are matched case-insensitively, so "companyname" selects the same key as
    // "CompanyName".
    const auto is = [&sortProperty](const char* property) {
        return sortProperty.PropertyName.compare(QLatin1String(property), Qt::CaseInsensitive) == 0;
    };
    // The partner and the related operation come from the lines, which finding them re-sorts; so the keys are
    // taken once, before the notes are moved about.
    std::function<QString(TDeliveryNote&)> textKey;
    if (is("CompanyName"))
        textKey = [](TDeliveryNote& note) { return note.PartnerName(); };
    else if (is("DeliveryNoteNumber"))
        textKey = [](TDeliveryNote& note) { return note.DeliveryNoteNumber; };
    else if (is("RelatedOperationType"))
        textKey = [](TDeliveryNote& note) { return TOperationTypes::SortName(note.RelatedOperationType()); };
    else if (!is("DeliveryDate"))
        return;

    const bool descending = sortProperty.Descending;
    // Delivery dates are compared as whole days, so the time of day does not affect the order.
    if (!textKey) {
        SortItems([descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
            return TSortHelper::CompareValues(static_cast<const TDeliveryNote&>(a).DeliveryDate.Days(),
                                              static_cast<const TDeliveryNote&>(b).DeliveryDate.Days(), descending);
        });
        return;
    }
    // Computing these keys re-sorts the lines of every note as a side effect. The keys are looked
    // up by each note's address.
    QHash<const TBaseBusinessItem*, QString> keys;
    for (int i = 0; i < Count(); ++i)
        keys.insert(GetItem(i), textKey(*GetItem(i)));
    SortItems([&keys, descending](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
        return TSortHelper::CompareText(keys.value(&a), keys.value(&b), descending);
    });
}
