// kalvoctl init: a new data folder.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TPostgresDialect.h"

#include <QCommandLineParser>
#include <QDir>

namespace {
// The administrator's first password: KALVO_PASSWORD, or asked twice on the terminal.
QString AskNewPassword(TCtlContext& context) {
    // Checked before reading: with the variable set, ReadSecret returns the same value both times,
    // so the second prompt is skipped and the repetition trivially matches.
    const bool fromEnvironment = qEnvironmentVariableIsSet("KALVO_PASSWORD");
    const QString first = context.ReadSecret("KALVO_PASSWORD", QStringLiteral("Az adminisztrátor jelszava: "));
    const QString second =
        fromEnvironment ? first : context.ReadSecret("KALVO_PASSWORD", QStringLiteral("A jelszó még egyszer: "));
    // Tested before the comparison, so an empty line or an empty KALVO_PASSWORD is refused with
    // its own message.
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

// The tables on the server; the data folder keeps the logs, documents and report files.
int RunOnServer(TCtlContext& context, const QString& owner) {
    TDatabaseSettings settings = context.Settings().Database();
    QString programRole;
    // Example: User=kalvo with --owner admin connects as admin and makes kalvo the program role;
    // --owner kalvo or no --owner leaves programRole empty.
    if (!owner.isEmpty() && owner != settings.User) {
        programRole = settings.User;
        settings.User = owner;
    }
    // Asked only after the settings are worked out, so a bad settings file fails before any
    // prompt.
    const QString password = AskNewPassword(context);
    TDatabaseCreator::CreateServerDatabase(settings, password, TClock().Now(), programRole);
    const QString dataPath = context.Settings().DataPath();
    // An empty data path skips folder creation; mkpath also returns true for a folder that already
    // exists.
    if (!dataPath.isEmpty() && !QDir().mkpath(dataPath))
        throw EKalvoError(QStringLiteral("Az adatmappa nem hozható létre: %1").arg(dataPath));
    context.Out() << QStringLiteral("Az adatbázis elkészült a kiszolgálón: %1\n")
                         .arg(TPostgresDialect(settings).TargetDescription(QString()));
    if (!programRole.isEmpty())
        context.Out() << QStringLiteral("A(z) %1 szerepkör adatokat olvashat és írhat, a táblákat nem módosíthatja.\n")
                             .arg(programRole);
    context.Out() << QStringLiteral("Bejelentkezés: Admin (az első belépéskor új jelszót kell megadni)\n");
    return 0;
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
    const QCommandLineOption owner(
        QStringLiteral("owner"),
        QStringLiteral("PostgreSQL-kiszolgálón: az adatbázis tulajdonosa, aki a táblákat létrehozza (alapértelmezés: "
                       "a beállítások User kulcsa). Ha eltér tőle, a User kulcs szerepköre csak adatokat olvashat és "
                       "írhat."),
        QStringLiteral("SZEREPKÖR"));
    parser.addOption(owner);
    if (const int exitCode = context.Parse(parser, QStringLiteral("init"), arguments); exitCode >= 0)
        return exitCode;

    // On a server the --data option is ignored; an unset --owner is passed as an empty string,
    // which keeps the User key as the owner.
    if (context.Settings().Database().IsPostgres())
        return RunOnServer(context, parser.isSet(owner) ? parser.value(owner) : QString());

    // --data overrides the Data key of the settings.
    const QString dataPath = parser.isSet(data) ? parser.value(data) : context.Settings().DataPath();
    if (dataPath.isEmpty())
        throw EKalvoError(QStringLiteral("Nincs megadva adatmappa (--data vagy a beállítások Data kulcsa)!"));
    const QString database = QDir(dataPath).filePath(QLatin1String(TDatabaseCreator::DatabaseFileName));
    // Checked before the password is asked, so an existing database is never touched and nobody
    // types a password for nothing.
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

const TCtlRegistration registration({"init", "init [--data MAPPA] [--owner SZEREPKÖR]",
                                     "új adatmappa létrehozása (séma, törzsadatok, adminisztrátor)", &Run});
} // namespace
