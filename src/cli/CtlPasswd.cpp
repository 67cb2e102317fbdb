// kalvoctl passwd: the logged-in user sets a new password, also when the current one has expired.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "core/services/TLoginService.h"

#include <QCommandLineParser>

namespace {
// Logs in even with an expired or must-change password, reads the new password twice, validates
// it, stores it with the settings' expiry interval and prints the login name and the new expiry
// date.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A --user felhasználó új jelszót állít be magának, lejárt jelszó esetén is.\nA jelenlegi jelszót a "
        "KALVO_PASSWORD, az újat a KALVO_NEW_PASSWORD környezeti változóból veszi, vagy bekéri a terminálon "
        "(az újat kétszer). Az új jelszó legalább 3 karakter; lejárata a mai nap és a beállítások "
        "PasswordExpirationInterval értéke."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("passwd"), arguments); exitCode >= 0)
        return exitCode;

    // allowExpired=true skips only the must-change and expiry checks of Login; the user name,
    // password and required right are still checked.
    TUser& user = context.Login(QStringLiteral("passwd"), true);
    // Read before the first ReadSecret: a set KALVO_NEW_PASSWORD is used as both entries, so no
    // second prompt appears.
    const bool fromEnvironment = qEnvironmentVariableIsSet("KALVO_NEW_PASSWORD");
    const QString first = context.ReadSecret("KALVO_NEW_PASSWORD", QStringLiteral("Új jelszó: "));
    const QString second =
        fromEnvironment ? first : context.ReadSecret("KALVO_NEW_PASSWORD", QStringLiteral("Új jelszó még egyszer: "));
    // The current password was checked by the login.
    const QString refused = TPasswordRules::ValidateChange(false, QString(), QString(), first, second);
    if (!refused.isEmpty())
        throw EKalvoError(refused);

    // The expiry date printed below is read from user after this call.
    TLoginService(context.DataAccess(), TAppContext::Clock())
        .ChangePassword(user, first, context.Settings().PasswordExpirationInterval());
    context.Out() << QStringLiteral("A jelszó beállítva (%1); lejárata: %2\n")
                         .arg(user.LoginName, user.PasswordExpired.ToDate().toString(QStringLiteral("yyyy.MM.dd")));
    return 0;
}

const TCtlRegistration registration({"passwd", "passwd", "a bejelentkezett felhasználó új jelszót állít be", &Run});
} // namespace
