/*
 * Signs users in and changes their passwords, taking every time from the injected clock.
 * Authenticate reads the name's failure record and refuses while the throttle still makes the name
 * wait. It adds a wrong password to that record, refuses a suspended user, and clears the record
 * once the sign-in succeeds. ChangePassword stores the hash and the new expiry, then copies them
 * into the caller's user.
 */
#include "core/services/TLoginService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TLoginFailure.h"
#include "core/business/TLoginThrottle.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"

const QString TLoginService::AuthenticationFailedText =
    QStringLiteral("Azonosítási hiba! A megadott felhasználónév vagy jelszó nem megfelelő!");
const QString TLoginService::SuspendedText =
    QStringLiteral("A felhasználó belépése le van tiltva! Kérem, forduljon a rendszergazdához!");
const QString TLoginService::ExpiredText = QStringLiteral(
    "A jelszó lejárt! Kérem, állítson be új jelszót (a programban vagy a „kalvoctl passwd” paranccsal)!");

const QString TLoginService::MustChangeText =
    QStringLiteral("A jelszót a rendszergazda adta meg, az első belépéskor meg kell változtatni! Kérem, állítson be "
                   "új jelszót (a programban vagy a „kalvoctl passwd” paranccsal)!");

QString TLoginService::WaitText(int seconds) {
    return QStringLiteral("Túl sok sikertelen bejelentkezési kísérlet! Kérem, várjon %1 másodpercet, mielőtt újra "
                          "próbálkozik!")
        .arg(seconds);
}

TLoginService::TLoginService(TDataAccess& dataAccess, const TClock& clock) : m_dataAccess(dataAccess), m_clock(clock) {}

std::unique_ptr<TUser> TLoginService::Authenticate(const QString& loginName, const QString& password) {
    TTraceScope trace("TLoginService", "Authenticate", {loginName, TLogArg::Secret()});
    TLoginFailure failure = m_dataAccess.GetLoginFailure(loginName);
    const TDateTime now = m_clock.Now();
    // The password is not tried while the name rests: an early attempt tells nothing, right or wrong.
    if (const int wait = TLoginThrottle::RemainingSeconds(failure, now); wait > 0)
        throw EAuthenticationError(WaitText(wait));
    std::unique_ptr<TUser> user = m_dataAccess.Login(loginName, password);
    // A wrong password or an unknown name counts against the name: the count grows and the time is
    // stored, and the throttle reads both on the next attempt.
    if (!user) {
        failure.FailedCount += 1;
        failure.LastFailed = now;
        m_dataAccess.SetLoginFailure(loginName, failure);
        throw EAuthenticationError(AuthenticationFailedText);
    }
    // This is checked only after the password matched, so a suspended account answers like a wrong
    // password to anyone who lacks the password. Its failure record is left as it was.
    if (user->IsClosedLogin)
        throw EAuthenticationError(SuspendedText);
    // The delete is skipped when no failure is recorded.
    if (failure.FailedCount > 0)
        m_dataAccess.DeleteLoginFailure(loginName);
    trace.Result(user);
    return user;
}

bool TLoginService::IsPasswordExpired(const TUser& user) const {
    return TPasswordRules::IsExpired(user.PasswordExpired, m_clock.Today());
}

void TLoginService::ChangePassword(TUser& user, const QString& newPassword, int passwordExpirationInterval,
                                   bool setByTheUser) {
    TTraceScope trace("TLoginService", "ChangePassword", {user.Id, TLogArg::Secret(), setByTheUser});
    const QString hash = TPasswordHash::HashForStorage(newPassword);
    const TDateTime expiry = TPasswordRules::NewExpiry(m_clock.Today(), passwordExpirationInterval);
    const auto store = [&] {
        m_dataAccess.SetUserPassword(user.Id, hash, expiry);
        if (setByTheUser)
            m_dataAccess.SetUserMustChangePassword(user.Id, false);
    };
    // The method joins a transaction the caller already has open and otherwise opens its own, so
    // the hash and the must-change flag are written together.
    if (m_dataAccess.InTransaction())
        store();
    else
        m_dataAccess.InTransaction(store);
    // The in-memory user changes only after the store has returned, so a write that throws leaves
    // it matching the database.
    user.PasswordHash = hash;
    user.PasswordExpired = expiry;
    if (setByTheUser)
        user.MustChangePassword = false;
}
