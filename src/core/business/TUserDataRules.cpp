/*
 * Checks the user dialog's fields without the database: first which required ones are blank, then
 * whether the passwords agree, are long enough and use only characters the login can take. The
 * length limit and the character check come from TPasswordRules.
 */
#include "core/business/TUserDataRules.h"

#include "core/business/TPasswordRules.h"

QStringList TUserDataRules::MissingFields(const QString& name, const QString& loginName, const QString& password1,
                                          const QString& password2) {
    QStringList missing;
    // Trimming makes a field of blanks alone count as missing; all four checks run, so every empty
    // field gets its own message.
    if (name.trimmed().isEmpty())
        missing << QStringLiteral("A név megadása kötelező!");
    if (loginName.trimmed().isEmpty())
        missing << QStringLiteral("Az azonosító megadása kötelező!");
    if (password1.trimmed().isEmpty())
        missing << QStringLiteral("A jelszó megadása kötelező!");
    if (password2.trimmed().isEmpty())
        missing << QStringLiteral("A jelszó megerősítése kötelező!");
    return missing;
}

QString TUserDataRules::CheckPasswords(bool isNew, const QString& password1, const QString& password2) {
    if (isNew && password1 != password2)
        return QStringLiteral("A megadott jelszavak nem egyeznek!");
    // The length counts the untrimmed text, blanks included: with a minimum of 3, "ab " passes
    // here.
    if (password1.length() < TPasswordRules::MinimumLength)
        return QStringLiteral("A megadott jelszó túl rövid!");
    return isNew ? TPasswordRules::CheckCharacters(password1) : QString();
}
