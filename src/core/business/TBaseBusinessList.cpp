/*
 * Stores the items as unique_ptrs in a vector, so indexes are positions in it. Callers get raw
 * pointers they do not own; a pointer stays valid until that item is deleted or the list is
 * cleared.
 */
#include "core/business/TBaseBusinessList.h"

#include "core/base/EKalvoError.h"

void TBaseBusinessList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EKalvoError(QStringLiteral("A lista indexe érvénytelen (%1)!").arg(index));
}

TBaseBusinessItem* TBaseBusinessList::GetItem(int index) const {
    CheckIndex(index);
    return m_items[static_cast<size_t>(index)].get();
}

// The base version creates a plain TBaseBusinessItem. Typed lists override it to create their own
// class.
TBaseBusinessItem* TBaseBusinessList::AddNew() {
    auto item = std::make_unique<TBaseBusinessItem>();
    TBaseBusinessItem* raw = item.get();
    // Add is virtual, so a derived list's checks apply here too.
    Add(std::move(item));
    return raw;
}

int TBaseBusinessList::Add(std::unique_ptr<TBaseBusinessItem> item) {
    m_items.push_back(std::move(item));
    // Add appends, so the new item's index is always the last one.
    return Count() - 1;
}

int TBaseBusinessList::IndexOf(const TBaseBusinessItem* item) const {
    if (item == nullptr)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == item)
            return i;
    return -1;
}

void TBaseBusinessList::Delete(int index) {
    CheckIndex(index);
    // Erasing frees the item and moves each later item down by one index.
    m_items.erase(m_items.begin() + index);
}

void TBaseBusinessList::SortItems(
    const std::function<int(const TBaseBusinessItem&, const TBaseBusinessItem&)>& compare) {
    // The three-way result becomes std::sort's "less" test by checking for a negative value. Items
    // that compare equal may end up in any order.
    std::sort(m_items.begin(), m_items.end(), [&compare](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
}
