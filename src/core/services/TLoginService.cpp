#include "core/services/TLoginService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"

const QString TLoginService::AuthenticationFailedText =
    QStringLiteral("Azonosítási hiba! A megadott felhasználónév vagy jelszó nem megfelelő!");
const QString TLoginService::SuspendedText =
    QStringLiteral("A felhasználó belépése le van tiltva! Kérem, forduljon a rendszergazdához!");
const QString TLoginService::ExpiredText = QStringLiteral(
    "A jelszó lejárt! Kérem, állítson be új jelszót (a programban vagy a „kalvoctl passwd” paranccsal)!");

TLoginService::TLoginService(TDataAccess& dataAccess, const TClock& clock) : m_dataAccess(dataAccess), m_clock(clock) {}

std::unique_ptr<TUser> TLoginService::Authenticate(const QString& loginName, const QString& password) {
    TTraceScope trace("TLoginService", "Authenticate", {loginName, TLogArg::Secret()});
    std::unique_ptr<TUser> user = m_dataAccess.Login(loginName, password);
    if (!user)
        throw EAuthenticationError(AuthenticationFailedText);
    if (user->IsClosedLogin)
        throw EAuthenticationError(SuspendedText);
    trace.Result(user);
    return user;
}

bool TLoginService::IsPasswordExpired(const TUser& user) const {
    return TPasswordRules::IsExpired(user.PasswordExpired, m_clock.Today());
}

void TLoginService::ChangePassword(TUser& user, const QString& newPassword, int passwordExpirationInterval) {
    TTraceScope trace("TLoginService", "ChangePassword", {user.Id, TLogArg::Secret()});
    const QString hash = TPasswordHash::HashForStorage(newPassword);
    const TDateTime expiry = TPasswordRules::NewExpiry(m_clock.Today(), passwordExpirationInterval);
    m_dataAccess.SetUserPassword(user.Id, hash, expiry);
    user.PasswordHash = hash;
    user.PasswordExpired = expiry;
}
