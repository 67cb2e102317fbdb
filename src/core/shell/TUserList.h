#pragma once

#include "TUser.h"
#include "business/TBusinessList.h"
#include "business/TSortProperty.h"

// List of users, sortable by "Name", "LoginName" and "IsClosedLogin"; any other name sorts by Id.
class TUserList : public TTypedList<TUser> {
public:
    void Sort(const TSortProperty& sortProperty);
};
