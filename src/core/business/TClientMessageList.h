#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TClientMessageItem.h"

// The translation table held in memory.
class TClientMessageList : public TTypedList<TClientMessageItem, TBaseBusinessList> {
public:
    // The first item whose three keys equal the arguments exactly (letter case counts), or null.
    const TClientMessageItem* Find(const QString& messageType, const QString& language,
                                   const QString& componentText) const {
        for (int i = 0; i < Count(); ++i) {
            const TClientMessageItem* item = GetItem(i);
            if (item->MessageType == messageType && item->Language == language && item->ComponentText == componentText)
                return item;
        }
        return nullptr;
    }
};
