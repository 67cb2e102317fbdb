/*
 * Searches the list by Id. Items that are not identified records are skipped rather than treated
 * as errors.
 */
#include "core/business/TBusinessList.h"

int TBusinessList::IndexOfId(int32_t id) const {
    for (int i = Count() - 1; i >= 0; --i) {
        // dynamic_cast gives null for items without an Id, and those are passed over.
        const auto* item = dynamic_cast<const TBaseIdentifiedBusinessItem*>(GetItem(i));
        if (item != nullptr && item->Id == id)
            return i;
    }
    return -1;
}

TBaseIdentifiedBusinessItem* TBusinessList::FindById(int32_t id) const {
    const int index = IndexOfId(id);
    return index < 0 ? nullptr : dynamic_cast<TBaseIdentifiedBusinessItem*>(GetItem(index));
}
