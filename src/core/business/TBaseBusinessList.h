#pragma once

#include "core/business/TBaseBusinessItem.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// An owning list of business items: adding transfers the item to the list, Delete and Clear free
// the removed items, and freeing the list frees all of them.
class TBaseBusinessList : public TExtendedObject {
public:
    TBaseBusinessList() = default;
    TBaseBusinessList(const TBaseBusinessList&) = delete;
    TBaseBusinessList& operator=(const TBaseBusinessList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // The item at a zero-based index; an index outside the list raises EKalvoError.
    TBaseBusinessItem* GetItem(int index) const;

    virtual TBaseBusinessItem* AddNew();
    virtual int Add(std::unique_ptr<TBaseBusinessItem> item);
    virtual void Clear() { m_items.clear(); }
    // Index of that very object (identity, not equality); -1 for null or when absent.
    virtual int IndexOf(const TBaseBusinessItem* item) const;
    virtual void Delete(int index);

protected:
    // Unstable sort by a three-way comparison of two items (negative: a before b).
    void SortItems(const std::function<int(const TBaseBusinessItem&, const TBaseBusinessItem&)>& compare);

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TBaseBusinessItem>> m_items;
};
