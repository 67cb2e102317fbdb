#pragma once

#include "core/base/EKalvoError.h"
#include "core/business/TBaseBusinessList.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

// A list of identified items, searchable by Id.
class TBusinessList : public TBaseBusinessList {
public:
    // Searches from the last item to the first, so with duplicate Ids the highest index wins; -1 if none.
    int IndexOfId(int32_t id) const;
    TBaseIdentifiedBusinessItem* FindById(int32_t id) const;
};

// A list whose items are all of one class: adding an item of another class raises EKalvoError,
// and AddNew creates an item of the list's class.
template <class TItem, class TBase = TBusinessList> class TTypedList : public TBase {
public:
    TItem* AddNew() override {
        auto item = std::make_unique<TItem>();
        TItem* raw = item.get();
        Add(std::move(item));
        return raw;
    }
    int Add(std::unique_ptr<TBaseBusinessItem> item) override {
        if (dynamic_cast<TItem*>(item.get()) == nullptr)
            throw EKalvoError(QStringLiteral("Ebbe a listába nem tehető %1 elem!")
                                  .arg(item ? item->ClassName() : QStringLiteral("üres")));
        return TBase::Add(std::move(item));
    }
    int Add(std::unique_ptr<TItem> item) { return TBase::Add(std::unique_ptr<TBaseBusinessItem>(std::move(item))); }
    TItem* GetItem(int index) const { return static_cast<TItem*>(TBase::GetItem(index)); }
};
