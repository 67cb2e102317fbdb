#pragma once

#include <QString>
#include <QStringList>

// The checks of the user dialog that need no database, in the dialog's order.
class TUserDataRules {
public:
    TUserDataRules() = delete;

    // The required fields left empty (blanks only count as empty), one message each, in field order.
    static QStringList MissingFields(const QString& name, const QString& loginName, const QString& password1,
                                     const QString& password2);
    // For a new user: the passwords differ; then for everyone: the first one is too short; then, for a new
    // password, a character the login cannot take. Empty when all hold.
    static QString CheckPasswords(bool isNew, const QString& password1, const QString& password2);
};
