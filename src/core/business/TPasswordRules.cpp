/*
 * Checks a password change and works out expiry dates. An empty result text means the change is
 * acceptable; otherwise the text is the first failure found.
 */
#include "core/business/TPasswordRules.h"

#include "core/base/TPasswordHash.h"

#include <QStringEncoder>

// The checks run in order: the old password (only when requested), then emptiness, equality,
// minimum length and characters. So a wrong old password is reported even when the new ones are
// empty.
QString TPasswordRules::ValidateChange(bool checkOldPassword, const QString& oldPassword, const QString& storedHash,
                                       const QString& newPassword1, const QString& newPassword2) {
    if (checkOldPassword && !TPasswordHash::Verify(storedHash, oldPassword))
        return QStringLiteral("A megadott jelszó hibás!");
    if (newPassword1.isEmpty() || newPassword2.isEmpty())
        return QStringLiteral("A jelszó megadása szükséges!");
    if (newPassword1 != newPassword2)
        return QStringLiteral("A megadott jelszavak nem egyeznek!");
    if (newPassword1.length() < MinimumLength)
        return QStringLiteral("A megadott jelszó túl rövid!");
    return CheckCharacters(newPassword1);
}

QString TPasswordRules::CheckCharacters(const QString& password) {
    QString refused;
    for (const QChar c : password) {
        // A new encoder for each character means hasError reports only that character, since an
        // encoder keeps its error state.
        QStringEncoder encoder("windows-1250");
        const QByteArray encoded = encoder.encode(QString(c));
        Q_UNUSED(encoded);
        const bool control = c.category() == QChar::Other_Control;
        // Each half of a surrogate pair is refused separately and shown as U+ followed by four hex
        // digits, for example U+d83d. A character refused before is not listed again.
        if ((encoder.hasError() || control || c.isSurrogate()) && !refused.contains(c))
            refused += c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (refused.isEmpty())
        return QString();
    return QStringLiteral("A jelszó olyan karaktert tartalmaz, amelyet a program nem tud tárolni: %1. Kérem, "
                          "csak a magyar billentyűzeten található betűket, számokat és jeleket használjon!")
        .arg(refused);
}

// The time of day is dropped first. For example, today plus an interval of 90 gives midnight 90
// days later.
TDateTime TPasswordRules::NewExpiry(TDateTime today, int passwordExpirationInterval) {
    return TDateTime(today.DateOnly().Days() + passwordExpirationInterval);
}

bool TPasswordRules::IsExpired(TDateTime passwordExpired, TDateTime today) {
    // Only the dates are compared, so the password is still valid on its expiry day and expires
    // the day after.
    return today.DateOnly().Days() > passwordExpired.DateOnly().Days();
}
