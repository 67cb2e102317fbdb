// kalvoctl init: a new data folder.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/persistence/TDatabaseCreator.h"

#include <QCommandLineParser>
#include <QDir>

namespace {
// The administrator's first password: KALVO_PASSWORD, or asked twice on the terminal.
QString AskNewPassword(TCtlContext& context) {
    const bool fromEnvironment = qEnvironmentVariableIsSet("KALVO_PASSWORD");
    const QString first = context.ReadSecret("KALVO_PASSWORD", QStringLiteral("Az adminisztrátor jelszava: "));
    const QString second =
        fromEnvironment ? first : context.ReadSecret("KALVO_PASSWORD", QStringLiteral("A jelszó még egyszer: "));
    if (first.isEmpty())
        throw EKalvoError(QStringLiteral("A jelszó megadása kötelező!"));
    if (first != second)
        throw EKalvoError(QStringLiteral("A két jelszó nem egyezik!"));
    // The rules of the password dialog, as for kalvoctl passwd.
    const QString refused = TPasswordRules::ValidateChange(false, QString(), QString(), first, second);
    if (!refused.isEmpty())
        throw EKalvoError(refused);
    return first;
}

int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Új adatmappát hoz létre: az adatbázist a táblákkal és a törzsadatokkal, valamint az \"Admin\" "
        "felhasználót minden joggal.\nA jelszót a KALVO_PASSWORD környezeti változóból veszi, vagy kétszer "
        "bekéri a terminálon. Létező adatbázist nem ír felül."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Az adatmappa (alapértelmezés: a beállítások Data kulcsa)."),
                                  QStringLiteral("MAPPA"));
    parser.addOption(data);
    if (const int exitCode = context.Parse(parser, QStringLiteral("init"), arguments); exitCode >= 0)
        return exitCode;

    const QString dataPath = parser.isSet(data) ? parser.value(data) : context.Settings().DataPath();
    if (dataPath.isEmpty())
        throw EKalvoError(QStringLiteral("Nincs megadva adatmappa (--data vagy a beállítások Data kulcsa)!"));
    const QString database = QDir(dataPath).filePath(QLatin1String(TDatabaseCreator::DatabaseFileName));
    if (QFileInfo::exists(database))
        throw EKalvoError(
            QStringLiteral("Az adatbázis már létezik: %1. Meglévő adatbázist a parancs nem ír felül.").arg(database));

    const QString password = AskNewPassword(context);
    TDatabaseCreator::CreateDataFolder(dataPath, password, TClock().Now());
    context.Out() << QStringLiteral("Az adatbázis elkészült: %1\nBejelentkezés: Admin (az első belépéskor új jelszót "
                                    "kell megadni)\n")
                         .arg(database);
    return 0;
}

const TCtlRegistration registration({"init", "init [--data MAPPA]",
                                     "új adatmappa létrehozása (séma, törzsadatok, adminisztrátor)", &Run});
} // namespace
