#pragma once

#include "core/base/TDateTime.h"

#include <QString>

// The rules a new password must meet, shared by the password dialog, the user dialog and kalvoctl.
class TPasswordRules {
public:
    TPasswordRules() = delete;

    static constexpr int MinimumLength = 3;
    static constexpr int MaximumLength = 50;

    // The first rule of a password change that fails, in this order: the old password (only when it must be
    // typed) does not match the stored hash; a new one is empty; the two differ; it is too short; it holds a
    // character the login cannot take. Empty when all hold.
    static QString ValidateChange(bool checkOldPassword, const QString& oldPassword, const QString& storedHash,
                                  const QString& newPassword1, const QString& newPassword2);
    // Empty, or the message naming the characters of the password the login cannot take (passwords are
    // digested over their Windows-1250 bytes, so a character outside that code page can never be typed back).
    static QString CheckCharacters(const QString& password);
    // A password set today is due for change after the interval (days from today's date, time of day dropped).
    static TDateTime NewExpiry(TDateTime today, int passwordExpirationInterval);
    // Due once today's date is later than the expiry date.
    static bool IsExpired(TDateTime passwordExpired, TDateTime today);
};
