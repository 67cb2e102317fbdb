#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TNameValueItem.h"
#include "core/business/TSortProperty.h"

// Code-table list, sortable by "Name" or "Id" (names matched without regard to case).
class TNameValueItemList : public TTypedList<TNameValueItem, TBaseBusinessList> {
public:
    // Any other property name leaves the list unsorted.
    void Sort(const TSortProperty& sortProperty);
};

using TCountryCodeList = TTypedList<TCountryCode, TNameValueItemList>;
using TNationalityList = TTypedList<TNationality, TNameValueItemList>;
using TIdentityTypeList = TTypedList<TIdentityType, TNameValueItemList>;
using TTransactionTypeList = TTypedList<TTransactionType, TNameValueItemList>;
