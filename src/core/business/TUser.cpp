/*
 * Builds a user record, either blank except for its creation moment or from every stored column,
 * and renders it as a trace line.
 */
#include "core/business/TUser.h"

#include "core/base/TUiUtils.h"

TUser::TUser(TDateTime created) : Created(created) {}

TUser::TUser(int32_t id, QString name, QString loginName, QString passwordHash, TDateTime passwordExpired,
             TDateTime created, TDateTime lastLoginDate, bool isClosedLogin, int32_t rights)
    : TBaseIdentifiedBusinessItem(id), Name(std::move(name)), LoginName(std::move(loginName)),
      PasswordHash(std::move(passwordHash)), PasswordExpired(passwordExpired), Created(created),
      LastLoginDate(lastLoginDate), IsClosedLogin(isClosedLogin), Rights(rights) {}

QString TUser::ToString() const {
    // Id and Rights get their own arg calls because the multi-argument arg takes only strings; the
    // digest is replaced by a fixed '***' before formatting.
    return QStringLiteral("%1(%2, '%3', '%4', '%5', %6, '%7', %8, %9, %10)")
        .arg(ClassName())
        .arg(Id)
        .arg(Name, LoginName, QStringLiteral("***"), DateTimeToIsoText(PasswordExpired), DateTimeToIsoText(Created),
             DateTimeToIsoText(LastLoginDate), IsClosedLogin ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(Rights);
}
