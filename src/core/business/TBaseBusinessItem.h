#pragma once

#include "core/base/TExtendedObject.h"

// Base of every record that travels between the database and the windows.
class TBaseBusinessItem : public TExtendedObject {
public:
    TBaseBusinessItem() = default;
    TBaseBusinessItem(const TBaseBusinessItem&) = default;
    TBaseBusinessItem& operator=(const TBaseBusinessItem&) = default;
};
