#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class TDataAccess;
class TUser;
class TUserList;

// The users as the administration windows read and store them.
class TUserService {
public:
    TUserService() = delete;

    // Non-deleted users whose Name and LoginName contain the filters, letter case ignored; empty: no filter.
    static std::unique_ptr<TUserList> GetUserListFiltered(TDataAccess& dataAccess, const QString& nameFilter,
                                                          const QString& loginNameFilter);
    // The non-deleted user whose LoginName equals the argument without regard to case; null when none.
    static std::unique_ptr<TUser> GetUserByLoginName(TDataAccess& dataAccess, const QString& loginName);
    // The user of that Id (deleted or not); null when none.
    static std::unique_ptr<TUser> GetUser(TDataAccess& dataAccess, int32_t id);
    // Inserts a new user.
    static void PutUser(TDataAccess& dataAccess, const TUser& user);
    // Updates a stored user.
    static void SetUser(TDataAccess& dataAccess, const TUser& user);
    static void DeleteUser(TDataAccess& dataAccess, const TUser& user);
    // Suspends (true) or re-admits (false) the user's logins.
    static void SetUserClosedLogin(TDataAccess& dataAccess, int32_t userId, bool isClosedLogin);
};
