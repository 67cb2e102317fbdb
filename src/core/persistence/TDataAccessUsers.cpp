/*
 * Inserts a new user row. The audit columns are not taken from the user: LastModifier is the
 * current user, LastModified the clock's present moment, and IsDeleted is false. Date fields are
 * written as storage text through DateTimeValue.
 */
#include "core/persistence/TDataAccess.h"

#include "core/business/TUser.h"

void TDataAccess::PutUser(const TUser& user) {
    // The insert gives no Id, so the statement never sets one; PasswordHash is stored as the user
    // already holds it.
    Write(
        "PutUser", {&user},
        TSqlStatement(
            QStringLiteral("insert into Users\n"
                           "  (Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, IsClosedLogin,\n"
                           "   Rights, LastModifier, LastModified, IsDeleted)\n"
                           "values\n"
                           "  (:Name, :LoginName, :PasswordHash, :PasswordExpired, :Created, :LastLoginDate,\n"
                           "   :IsClosedLogin, :Rights, :LastModifier, :LastModified, :IsDeleted)"))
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
            .Bind(QStringLiteral(":IsDeleted"), false));
}
