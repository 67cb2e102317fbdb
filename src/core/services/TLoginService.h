#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <memory>

class TClock;
class TDataAccess;
class TUser;

// Who may work with the program: the checks of a login and the storing of a new password, shared by the
// login dialog, the password dialog, Kestro and kalvoctl.
class TLoginService {
public:
    TLoginService(TDataAccess& dataAccess, const TClock& clock);

    // The user logged in by name and password. Raises EAuthenticationError with AuthenticationFailedText for
    // a wrong name or password or a deleted user (not told apart), with SuspendedText for a suspended one.
    // Every failure is counted under the name as typed (kept in the database, so a restart does not forget
    // it); until the wait that follows it is over (TLoginThrottle) an attempt under that name is refused with
    // WaitText before the password is even looked at. A successful login forgets the failures.
    std::unique_ptr<TUser> Authenticate(const QString& loginName, const QString& password);
    // True when the user's password is due for change today.
    bool IsPasswordExpired(const TUser& user) const;
    // Stores the new password (Argon2id) of the user, due again after the interval from today; the object
    // gets the new hash and expiry. The caller has checked the rules (TPasswordRules). A password the user
    // sets for himself ends the duty to change a given one; one that an administrator sets for another user
    // leaves that duty as it was.
    void ChangePassword(TUser& user, const QString& newPassword, int passwordExpirationInterval,
                        bool setByTheUser = true);
    // The text of a refused early attempt: the seconds still to wait.
    static QString WaitText(int seconds);

    static const QString AuthenticationFailedText;
    static const QString SuspendedText;
    static const QString ExpiredText;
    static const QString MustChangeText;

private:
    TDataAccess& m_dataAccess;
    const TClock& m_clock;
};
