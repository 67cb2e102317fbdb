#pragma once

#include "core/business/TNameValueItemList.h"
#include "core/persistence/TRepository.h"

#include <QSqlQuery>
#include <QString>
#include <cstdint>
#include <memory>

class TCodeTable;
struct TLoginFailure;
class TUser;
class TUserList;

// Tables Users and LoginFailure, and the code tables (CountryCode, Nationality, IdentityType, TransactionType).
class TUserRepository : public TRepository {
public:
    explicit TUserRepository(TDatabase& database) : TRepository(database) {}

    std::unique_ptr<TUser> MapUserFromResultset(const QSqlQuery& query);
    // The non-deleted user of that login name (as typed: no trimming, no case change) whose stored password
    // matches, or null. On success, in one transaction: LastLoginDate := now, and a legacy MD5 digest is
    // replaced by an Argon2id hash of the same password. A suspended user (IsClosedLogin) is returned as found,
    // nothing stamped: refusing it is the caller's part.
    std::unique_ptr<TUser> Login(const QString& loginName, const QString& password);
    // Non-deleted users whose Name and LoginName contain the filters, letter case ignored; empty: no filter.
    std::unique_ptr<TUserList> GetUserListFiltered(const QString& nameFilter, const QString& loginNameFilter);
    // The non-deleted user whose LoginName equals the argument without regard to case; null when none.
    std::unique_ptr<TUser> GetUserByLoginName(const QString& loginName);
    // The user of that Id (deleted or not); null when none.
    std::unique_ptr<TUser> GetUser(int32_t id);
    void SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired);
    // Whether the user must set an own password at the next login.
    void SetUserMustChangePassword(int32_t userId, bool mustChangePassword);
    // The failed logins under a login name (as typed, known user or not) since its last successful one; none
    // (count 0) when there is no row.
    TLoginFailure GetLoginFailure(const QString& loginName);
    // Stores the failures of the login name, inserting its row when it has none.
    void SetLoginFailure(const QString& loginName, const TLoginFailure& failure);
    // Forgets the failures of the login name (after a successful login).
    void DeleteLoginFailure(const QString& loginName);
    void SetUser(const TUser& user);
    void SetUserLastLogin(const TUser& user);
    void PutUser(const TUser& user);
    void DeleteUser(const TUser& user);
    // Suspends (true) or re-admits (false) the user's logins; audit columns stamped.
    void SetUserClosedLogin(int32_t userId, bool isClosedLogin);

    // Code tables, in the store's order; every code, disabled ones with IsActive false (the windows offer only
    // the active ones for new entries and still show a stored disabled one).
    std::unique_ptr<TCountryCodeList> GetCountryCodeList();
    std::unique_ptr<TNationalityList> GetNationalityList();
    std::unique_ptr<TIdentityTypeList> GetIdentityTypeList();
    std::unique_ptr<TTransactionTypeList> GetTransactionTypeList();
    std::unique_ptr<TCountryCode> MapCountryCodeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TNationality> MapNationalityFromResultset(const QSqlQuery& query);
    std::unique_ptr<TIdentityType> MapIdentityTypeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TTransactionType> MapTransactionTypeFromResultset(const QSqlQuery& query);
    // Maintenance of a code table (table and columns from the fixed TCodeTable descriptions, never typed):
    // every code ordered by code; whether the code is stored; a new active code; enabling or disabling one
    // (the number of rows changed).
    std::unique_ptr<TNameValueItemList> GetCodeTableRows(const class TCodeTable& table);
    bool IsCodeExists(const class TCodeTable& table, const QString& code);
    void PutCode(const class TCodeTable& table, const QString& code, const QString& name);
    int SetCodeActive(const class TCodeTable& table, const QString& code, bool active);
};
