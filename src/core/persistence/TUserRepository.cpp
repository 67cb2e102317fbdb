/*
 * Maps user accounts, login-failure counters and simple code tables between the SQL database and
 * the domain objects, through the base class's helpers (ReadList, ReadOne, Write, Run, HasRows,
 * InTransaction). Every user read goes through MapUserFromResultset, and every code list goes
 * through MapCode. Login loads all undeleted users with the given login name and checks the salted
 * hash in code. For the first match it stamps the last-login date and, for a legacy digest, stores
 * a new hash, both in one transaction. Users are soft-deleted through the IsDeleted flag.
 * Code-table statements put the table and column names of a TCodeTable straight into the SQL text.
 */
#include "core/persistence/TUserRepository.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TCodeTable.h"
#include "core/business/TLoginFailure.h"
#include "core/business/TUserList.h"

namespace {
// Column list for PutUser's insert. Its eleven names must stay in the same order as the eleven
// placeholders before :IsDeleted in that statement, because values are matched by position.
// IsDeleted is appended separately.
const QString kUserColumns = QStringLiteral("Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, "
                                            "IsClosedLogin, Rights, MustChangePassword, LastModifier, LastModified");

// Builds a code-list item from the two named columns plus IsActive. Every table read through this
// helper must therefore have an IsActive column, and TItem must be constructible from two texts.
template <class TItem> std::unique_ptr<TItem> MapCode(const QSqlQuery& query, const char* code, const char* name) {
    auto item = std::make_unique<TItem>(TDatabase::FieldText(query, code), TDatabase::FieldText(query, name));
    item->IsActive = TDatabase::FieldBool(query, "IsActive");
    return item;
}
} // namespace

// The single mapper behind every user read (Login, GetUserListFiltered, GetUserByLoginName,
// GetUser). A column added to Users and needed in TUser must be read here.
std::unique_ptr<TUser> TUserRepository::MapUserFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapUserFromResultset", ResultsetArgs());
    auto user = std::make_unique<TUser>(FieldInt(query, "Id"), FieldText(query, "Name"), FieldText(query, "LoginName"),
                                        FieldText(query, "PasswordHash"), FieldDateTime(query, "PasswordExpired"),
                                        FieldDateTime(query, "Created"), FieldDateTime(query, "LastLoginDate"),
                                        FieldBool(query, "IsClosedLogin"), FieldInt(query, "Rights"));
    // Set after construction because the TUser constructor takes no such argument. Without this
    // line every mapped user would keep the constructor's default.
    user->MustChangePassword = FieldBool(query, "MustChangePassword");
    trace.Result(user);
    return user;
}

// Returns null when no candidate's stored hash verifies the password. A user with IsClosedLogin
// set is still returned, unstamped, so the caller can tell a suspended account from a wrong
// password.
std::unique_ptr<TUser> TUserRepository::Login(const QString& loginName, const QString& password) {
    // The password is logged only as a secret marker, never as text.
    TTraceScope trace(TraceClass, "Login", {loginName, TLogArg::Secret()});
    // Stored hashes are salted: the password is checked here, not in the statement.
    auto candidates = ReadList<TUserList, TUser>("GetLoginCandidates", {loginName},
                                                 TSqlStatement(QStringLiteral("select * \n"
                                                                              "from Users\n"
                                                                              "where LoginName = :LoginName\n"
                                                                              "  and IsDeleted = False\n"
                                                                              "order by Id"))
                                                     .Bind(QStringLiteral(":LoginName"), loginName),
                                                 &TUserRepository::MapUserFromResultset);
    // Several undeleted rows may share a login name. They are tried in Id order, and the loop
    // condition stops at the first whose hash verifies. If Ids 3 and 7 both match, user 3 is
    // returned.
    std::unique_ptr<TUser> user;
    for (int i = 0; i < candidates->Count() && !user; ++i) {
        // Copied out of the candidate list, because that list and its items are released when
        // Login returns.
        if (TPasswordHash::Verify(candidates->GetItem(i)->PasswordHash, password))
            user = std::make_unique<TUser>(*candidates->GetItem(i));
    }
    // A suspended user is refused by the caller: such an attempt is not a login and stamps nothing.
    if (user && !user->IsClosedLogin) {
        // Set on the in-memory user first, so SetUserLastLogin writes this value and the returned
        // object carries it.
        user->LastLoginDate = Clock().Now();
        // The new hash is computed before the transaction opens, and only for a legacy digest. A
        // stored hash that is already current is left as it is.
        const bool rehash = TPasswordHash::IsLegacyDigest(user->PasswordHash);
        const QString newHash = rehash ? TPasswordHash::HashForStorage(password) : QString();
        // The last-login stamp and the hash replacement are grouped in one transaction.
        InTransaction([&] {
            SetUserLastLogin(*user);
            if (rehash) {
                Write("ReplaceLegacyPasswordHash", {user->Id, TLogArg::Secret()},
                      TSqlStatement(QStringLiteral("update Users\n"
                                                   "set\n"
                                                   "  PasswordHash = :PasswordHash\n"
                                                   "where Id = :Id"))
                          .Bind(QStringLiteral(":PasswordHash"), newHash)
                          .Bind(QStringLiteral(":Id"), user->Id));
                // Updated only after the write inside the transaction, so the returned user holds
                // the hash now stored in the row.
                user->PasswordHash = newHash;
            }
        });
    }
    trace.Result(user);
    return user;
}

// Soft-deleted users are always excluded. Each filter goes to AddContainsFilter with the column
// and parameter name it applies to.
std::unique_ptr<TUserList> TUserRepository::GetUserListFiltered(const QString& nameFilter,
                                                                const QString& loginNameFilter) {
    return ReadList<TUserList, TUser>(
        "GetUserListFiltered", {nameFilter, loginNameFilter},
        TSqlStatement(QStringLiteral("select *\nfrom Users\nwhere IsDeleted = False"))
            .AddContainsFilter(QStringLiteral("Name"), QStringLiteral("Name"), nameFilter, true)
            .AddContainsFilter(QStringLiteral("LoginName"), QStringLiteral("LoginName"), loginNameFilter, true),
        &TUserRepository::MapUserFromResultset);
}

// Compares upper-cased on both sides, unlike Login's plain equality. The order by Id puts the
// lowest Id first when undeleted rows differ only in case.
std::unique_ptr<TUser> TUserRepository::GetUserByLoginName(const QString& loginName) {
    return ReadOne<TUser>("GetUserByLoginName", {loginName},
                          TSqlStatement(QStringLiteral("select *\n"
                                                       "from Users\n"
                                                       "where upper(LoginName) = upper(:LoginName)\n"
                                                       "  and IsDeleted = False\n"
                                                       "order by Id"))
                              .Bind(QStringLiteral(":LoginName"), loginName),
                          &TUserRepository::MapUserFromResultset);
}

// Does not test IsDeleted, so a soft-deleted user can still be read by its Id.
std::unique_ptr<TUser> TUserRepository::GetUser(int32_t id) {
    return ReadOne<TUser>(
        "GetUser", {id},
        TSqlStatement(QStringLiteral("select *\nfrom Users\nwhere Id = :Id")).Bind(QStringLiteral(":Id"), id),
        &TUserRepository::MapUserFromResultset);
}

// Stores a hash the caller has already made. MustChangePassword, LastModifier and LastModified are
// left untouched.
void TUserRepository::SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired) {
    Write("SetUserPassword", {userId, TLogArg::Secret(), passwordExpired},
          TSqlStatement(QStringLiteral("update Users\n"
                                       "set\n"
                                       "  PasswordHash = :PasswordHash,\n"
                                       "  PasswordExpired = :PasswordExpired\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":PasswordHash"), passwordHash)
              .Bind(QStringLiteral(":PasswordExpired"), DateTimeValue(passwordExpired))
              .Bind(QStringLiteral(":Id"), userId));
}

// Changes only the flag, with no modifier stamp.
void TUserRepository::SetUserMustChangePassword(int32_t userId, bool mustChangePassword) {
    Write("SetUserMustChangePassword", {userId, mustChangePassword},
          TSqlStatement(QStringLiteral("update Users\n"
                                       "set\n"
                                       "  MustChangePassword = :MustChangePassword\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":MustChangePassword"), mustChangePassword)
              .Bind(QStringLiteral(":Id"), userId));
}

// When no row exists for the login name, returns a default-constructed TLoginFailure. A login name
// that never failed and one whose row was deleted read the same.
TLoginFailure TUserRepository::GetLoginFailure(const QString& loginName) {
    TTraceScope trace(TraceClass, "GetLoginFailure", {loginName});
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select FailedCount, LastFailed\n"
                                                       "from LoginFailure\n"
                                                       "where LoginName = :LoginName"))
                              .Bind(QStringLiteral(":LoginName"), loginName));
    TLoginFailure failure;
    // At most the first row is read. The login name is expected to identify a single row.
    if (query.next()) {
        failure.FailedCount = FieldInt(query, "FailedCount");
        failure.LastFailed = FieldDateTime(query, "LastFailed");
    }
    trace.Result(failure.FailedCount);
    return failure;
}

// Stores the counter as an upsert: update the existing row, and insert one if nothing was updated.
void TUserRepository::SetLoginFailure(const QString& loginName, const TLoginFailure& failure) {
    TTraceScope trace(TraceClass, "SetLoginFailure", {loginName, failure.FailedCount, failure.LastFailed});
    // Captures the arguments by reference and runs immediately in this call, so the references
    // stay valid.
    const auto store = [&] {
        const int changed = Run(TSqlStatement(QStringLiteral("update LoginFailure\n"
                                                             "set\n"
                                                             "  FailedCount = :FailedCount,\n"
                                                             "  LastFailed = :LastFailed\n"
                                                             "where LoginName = :LoginName"))
                                    .Bind(QStringLiteral(":FailedCount"), failure.FailedCount)
                                    .Bind(QStringLiteral(":LastFailed"), DateTimeValue(failure.LastFailed))
                                    .Bind(QStringLiteral(":LoginName"), loginName))
                                .numRowsAffected();
        // numRowsAffected is 0 when no row exists yet, or -1 when the driver cannot report a
        // count. Both lead to the insert.
        if (changed <= 0)
            Run(TSqlStatement(QStringLiteral("insert into LoginFailure (LoginName, FailedCount, LastFailed)\n"
                                             "values (:LoginName, :FailedCount, :LastFailed)"))
                    .Bind(QStringLiteral(":LoginName"), loginName)
                    .Bind(QStringLiteral(":FailedCount"), failure.FailedCount)
                    .Bind(QStringLiteral(":LastFailed"), DateTimeValue(failure.LastFailed)));
    };
    // Inside a caller's transaction the upsert simply joins it. Otherwise it opens its own, so the
    // update and a possible insert run in one transaction.
    if (InTransaction())
        store();
    else
        InTransaction(store);
}

// Removes the whole counter row. A later GetLoginFailure then returns the default value.
void TUserRepository::DeleteLoginFailure(const QString& loginName) {
    Write("DeleteLoginFailure", {loginName},
          TSqlStatement(QStringLiteral("delete from LoginFailure\n"
                                       "where LoginName = :LoginName"))
              .Bind(QStringLiteral(":LoginName"), loginName));
}

// Rewrites every editable column except MustChangePassword and IsDeleted, which have their own
// statements. LastModifier and LastModified come from the session and the clock, not from the user
// object.
void TUserRepository::SetUser(const TUser& user) {
    Write("SetUser", {&user},
          TSqlStatement(QStringLiteral("update Users\n"
                                       "set\n"
                                       "  Name = :Name,\n"
                                       "  LoginName = :LoginName,\n"
                                       "  PasswordHash = :PasswordHash,\n"
                                       "  PasswordExpired = :PasswordExpired,\n"
                                       "  Created = :Created,\n"
                                       "  LastLoginDate = :LastLoginDate,\n"
                                       "  IsClosedLogin = :IsClosedLogin,\n"
                                       "  Rights = :Rights,\n"
                                       "  LastModifier = :LastModifier,\n"
                                       "  LastModified = :LastModified\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":Name"), user.Name)
              .Bind(QStringLiteral(":LoginName"), user.LoginName)
              .Bind(QStringLiteral(":PasswordHash"), user.PasswordHash)
              .Bind(QStringLiteral(":PasswordExpired"), DateTimeValue(user.PasswordExpired))
              .Bind(QStringLiteral(":Created"), DateTimeValue(user.Created))
              .Bind(QStringLiteral(":LastLoginDate"), DateTimeValue(user.LastLoginDate))
              .Bind(QStringLiteral(":IsClosedLogin"), user.IsClosedLogin)
              .Bind(QStringLiteral(":Rights"), user.Rights)
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":Id"), user.Id));
}

// Touches only LastLoginDate. A login therefore leaves LastModifier and LastModified as they were.
void TUserRepository::SetUserLastLogin(const TUser& user) {
    Write("SetUserLastLogin", {&user},
          TSqlStatement(QStringLiteral("update Users\n"
                                       "set\n"
                                       "  LastLoginDate = :LastLoginDate\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":LastLoginDate"), DateTimeValue(user.LastLoginDate))
              .Bind(QStringLiteral(":Id"), user.Id));
}

// user.Id is not read and no Id column is inserted. IsDeleted always starts false, and the
// modifier stamp comes from the session as in SetUser.
void TUserRepository::PutUser(const TUser& user) {
    Write(
        "PutUser", {&user},
        TSqlStatement(
            QStringLiteral("insert into Users\n"
                           "  (%1, IsDeleted)\n"
                           "values\n"
                           "  (:Name, :LoginName, :PasswordHash, :PasswordExpired, :Created, :LastLoginDate,\n"
                           "   :IsClosedLogin, :Rights, :MustChangePassword, :LastModifier, :LastModified, :IsDeleted)")
                .arg(kUserColumns))
            .Bind(QStringLiteral(":Name"), user.Name)
            .Bind(QStringLiteral(":LoginName"), user.LoginName)
            .Bind(QStringLiteral(":PasswordHash"), user.PasswordHash)
            .Bind(QStringLiteral(":PasswordExpired"), DateTimeValue(user.PasswordExpired))
            .Bind(QStringLiteral(":Created"), DateTimeValue(user.Created))
            .Bind(QStringLiteral(":LastLoginDate"), DateTimeValue(user.LastLoginDate))
            .Bind(QStringLiteral(":IsClosedLogin"), user.IsClosedLogin)
            .Bind(QStringLiteral(":Rights"), user.Rights)
            .Bind(QStringLiteral(":MustChangePassword"), user.MustChangePassword)
            .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
            .Bind(QStringLiteral(":LastModified"), NowValue())
            .Bind(QStringLiteral(":IsDeleted"), false));
}

// A soft delete: the row stays. Login, GetUserByLoginName and GetUserListFiltered stop finding it,
// while GetUser by Id still returns it.
void TUserRepository::DeleteUser(const TUser& user) {
    Write("DeleteUser", {&user},
          TSqlStatement(QStringLiteral("update Users \n"
                                       "set\n"
                                       "  IsDeleted = :IsDeleted\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":IsDeleted"), true)
              .Bind(QStringLiteral(":Id"), user.Id));
}

// Unlike SetUserMustChangePassword, this flag change is stamped with the current user and time.
void TUserRepository::SetUserClosedLogin(int32_t userId, bool isClosedLogin) {
    Write("SetUserClosedLogin", {userId, isClosedLogin},
          TSqlStatement(QStringLiteral("update Users\n"
                                       "set\n"
                                       "  IsClosedLogin = :IsClosedLogin,\n"
                                       "  LastModifier = :LastModifier,\n"
                                       "  LastModified = :LastModified\n"
                                       "where Id = :Id"))
              .Bind(QStringLiteral(":IsClosedLogin"), isClosedLogin)
              .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
              .Bind(QStringLiteral(":LastModified"), NowValue())
              .Bind(QStringLiteral(":Id"), userId));
}

// Reads the whole table with no order and no IsActive filter, so inactive codes are included.
std::unique_ptr<TCountryCodeList> TUserRepository::GetCountryCodeList() {
    return ReadList<TCountryCodeList, TCountryCode>("GetCountryCodeList", {},
                                                    TSqlStatement(QStringLiteral("select * \nfrom MEGYEK")),
                                                    &TUserRepository::MapCountryCodeFromResultset);
}

// Whole table, unordered, inactive rows included, mapped through the KOD and NEV columns.
std::unique_ptr<TNationalityList> TUserRepository::GetNationalityList() {
    return ReadList<TNationalityList, TNationality>("GetNationalityList", {},
                                                    TSqlStatement(QStringLiteral("select * \nfrom ORSZAG")),
                                                    &TUserRepository::MapNationalityFromResultset);
}

// Whole table, unordered, inactive rows included, mapped through the Id and Name columns.
std::unique_ptr<TIdentityTypeList> TUserRepository::GetIdentityTypeList() {
    return ReadList<TIdentityTypeList, TIdentityType>("GetIdentityTypeList", {},
                                                      TSqlStatement(QStringLiteral("select * \nfrom IdentityType")),
                                                      &TUserRepository::MapIdentityTypeFromResultset);
}

// Same pattern as GetIdentityTypeList, reading the TransactionType table.
std::unique_ptr<TTransactionTypeList> TUserRepository::GetTransactionTypeList() {
    return ReadList<TTransactionTypeList, TTransactionType>(
        "GetTransactionTypeList", {}, TSqlStatement(QStringLiteral("select * \nfrom TransactionType")),
        &TUserRepository::MapTransactionTypeFromResultset);
}

// Each table keeps its own code and name columns. Only these pairs differ between the four
// mappers.
std::unique_ptr<TCountryCode> TUserRepository::MapCountryCodeFromResultset(const QSqlQuery& query) {
    return MapCode<TCountryCode>(query, "MEGYEKOD", "MEGYENEV");
}
std::unique_ptr<TNationality> TUserRepository::MapNationalityFromResultset(const QSqlQuery& query) {
    return MapCode<TNationality>(query, "KOD", "NEV");
}
std::unique_ptr<TIdentityType> TUserRepository::MapIdentityTypeFromResultset(const QSqlQuery& query) {
    return MapCode<TIdentityType>(query, "Id", "Name");
}
std::unique_ptr<TTransactionType> TUserRepository::MapTransactionTypeFromResultset(const QSqlQuery& query) {
    return MapCode<TTransactionType>(query, "Id", "Name");
}

// Table and column names are spliced into the text, since SQL cannot bind identifiers. The aliases
// Code and Name let one mapping serve every table. For a table ORSZAG with columns KOD and NEV,
// both %1 become KOD: select KOD as Code, NEV as Name, IsActive from ORSZAG order by KOD.
std::unique_ptr<TNameValueItemList> TUserRepository::GetCodeTableRows(const TCodeTable& table) {
    TTraceScope trace(TraceClass, "GetCodeTableRows", {table.TableName});
    auto list = std::make_unique<TNameValueItemList>();
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select %1 as Code, %2 as Name, IsActive\nfrom %3\norder by %1")
                                            .arg(table.CodeColumn, table.NameColumn, table.TableName)));
    // Inactive codes are listed too, with IsActive false, so a caller can show or filter them.
    while (query.next()) {
        auto item = std::make_unique<TNameValueItem>(FieldText(query, "Code"), FieldText(query, "Name"));
        item->IsActive = FieldBool(query, "IsActive");
        list->Add(std::move(item));
    }
    trace.Result(list);
    return list;
}

// True when at least one row has exactly this code, active or not.
bool TUserRepository::IsCodeExists(const TCodeTable& table, const QString& code) {
    return HasRows(
        TSqlStatement(QStringLiteral("select %1 from %2 where %1 = :Code").arg(table.CodeColumn, table.TableName))
            .Bind(QStringLiteral(":Code"), code));
}

// New codes always start active. The statement itself does not check for an existing code.
void TUserRepository::PutCode(const TCodeTable& table, const QString& code, const QString& name) {
    Write("PutCode", {table.TableName, code, name},
          TSqlStatement(QStringLiteral("insert into %1 (%2, %3, IsActive) values (:Code, :Name, :IsActive)")
                            .arg(table.TableName, table.CodeColumn, table.NameColumn))
              .Bind(QStringLiteral(":Code"), code)
              .Bind(QStringLiteral(":Name"), name)
              .Bind(QStringLiteral(":IsActive"), true));
}

// Deactivating keeps the row, and GetCodeTableRows still lists it with IsActive false. The result
// is passed on from Write.
int TUserRepository::SetCodeActive(const TCodeTable& table, const QString& code, bool active) {
    return Write("SetCodeActive", {table.TableName, code, active},
                 TSqlStatement(QStringLiteral("update %1 set IsActive = :IsActive where %2 = :Code")
                                   .arg(table.TableName, table.CodeColumn))
                     .Bind(QStringLiteral(":IsActive"), active)
                     .Bind(QStringLiteral(":Code"), code));
}
