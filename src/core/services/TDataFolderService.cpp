#include "core/services/TDataFolderService.h"

#include "core/base/TSettings.h"
#include "core/persistence/TDatabaseCreator.h"

#include <QDir>
#include <QFileInfo>

QString TDataFolderService::DatabasePath(const TSettings& settings) {
    return QDir(settings.DataPath()).filePath(QLatin1String(TDatabaseCreator::DatabaseFileName));
}

bool TDataFolderService::NeedsFirstRun(const TSettings& settings) {
    // A server database is made by its owner with kalvoctl init, never by a workstation's first start.
    if (settings.DataPath().isEmpty() || !settings.InitialAdminPassword().isEmpty() || settings.Database().IsPostgres())
        return false;
    // A dangling symbolic link counts as there: the opening refuses it with its own message.
    const QFileInfo database(DatabasePath(settings));
    return !database.exists() && !database.isSymLink();
}

void TDataFolderService::Create(const TSettings& settings, const QString& adminPassword, TDateTime now) {
    TDatabaseCreator::CreateDataFolder(settings.DataPath(), adminPassword, now);
}

bool TDataFolderService::NeedsServerPassword(const TSettings& settings) {
    if (!settings.Database().IsPostgres() || !settings.Database().Password.isEmpty() ||
        !qEnvironmentVariable("PGPASSWORD").isEmpty())
        return false;
    // libpq reads the password file itself; without one the password can only come from the user.
    const QString passwordFile = qEnvironmentVariableIsSet("PGPASSFILE")
                                     ? qEnvironmentVariable("PGPASSFILE")
                                     : QDir::home().filePath(QStringLiteral(".pgpass"));
    return !QFileInfo::exists(passwordFile);
}
