#pragma once

#include "core/business/TBaseBusinessItem.h"

#include <cstdint>

// A record with a 32-bit integer key; UndefinedId() marks one not yet stored.
class TBaseIdentifiedBusinessItem : public TBaseBusinessItem {
public:
    static constexpr int32_t UndefinedId() { return -1; }

    TBaseIdentifiedBusinessItem() = default;
    explicit TBaseIdentifiedBusinessItem(int32_t id) : Id(id) {}

    QString ToString() const override;
    bool IsIdUndefined() const { return Id == UndefinedId(); }
    bool IsSame(const TBaseIdentifiedBusinessItem& other) const { return Id == other.Id; }

    static void ResetId(TBaseIdentifiedBusinessItem& item) { item.Id = UndefinedId(); }
    // -1, 0 or 1 by the numeric Id; the second form with the sign reversed.
    static int CompareById(const TBaseIdentifiedBusinessItem& a, const TBaseIdentifiedBusinessItem& b);
    static int CompareByIdDescending(const TBaseIdentifiedBusinessItem& a, const TBaseIdentifiedBusinessItem& b);

    int32_t Id = UndefinedId();
};
