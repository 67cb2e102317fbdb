/*
 * Passes each user query and change straight to the data access object it is given, with no
 * checks, no transaction and no ordering of its own. What a lookup returns when nothing matches,
 * and what a change does with a missing user, depend entirely on TDataAccess. The service keeps no
 * state between calls, so every call needs a data access object from its caller.
 */
#include "core/services/TUserService.h"

#include "core/business/TUser.h"
#include "core/business/TUserList.h"
#include "core/persistence/TDataAccess.h"

std::unique_ptr<TUserList> TUserService::GetUserListFiltered(TDataAccess& dataAccess, const QString& nameFilter,
                                                             const QString& loginNameFilter) {
    return dataAccess.GetUserListFiltered(nameFilter, loginNameFilter);
}

std::unique_ptr<TUser> TUserService::GetUserByLoginName(TDataAccess& dataAccess, const QString& loginName) {
    return dataAccess.GetUserByLoginName(loginName);
}

std::unique_ptr<TUser> TUserService::GetUser(TDataAccess& dataAccess, int32_t id) {
    return dataAccess.GetUser(id);
}

void TUserService::PutUser(TDataAccess& dataAccess, const TUser& user) {
    dataAccess.PutUser(user);
}

void TUserService::SetUser(TDataAccess& dataAccess, const TUser& user) {
    dataAccess.SetUser(user);
}

void TUserService::DeleteUser(TDataAccess& dataAccess, const TUser& user) {
    dataAccess.DeleteUser(user);
}

void TUserService::SetUserClosedLogin(TDataAccess& dataAccess, int32_t userId, bool isClosedLogin) {
    dataAccess.SetUserClosedLogin(userId, isClosedLogin);
}
