#pragma once

#include "core/business/TBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/business/TUser.h"

// List of users, sortable by "Name", "LoginName" and "IsClosedLogin"; any other name sorts by Id.
class TUserList : public TTypedList<TUser> {
public:
    void Sort(const TSortProperty& sortProperty);
};
