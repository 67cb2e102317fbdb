#pragma once

#include "core/base/TDateTime.h"

#include <QString>

class TSettings;

// The data folder of the settings before the program opens it: whether this machine has a database yet, and a
// new one made from the first-run dialog.
class TDataFolderService {
public:
    TDataFolderService() = delete;

    // The database file of the settings' data folder.
    static QString DatabasePath(const TSettings& settings);
    // True when the data folder has no database yet and the settings name no first password to make it with: the
    // user is to be asked for the administrator's first password. A folder that is not named is left to the
    // opening, which says so.
    static bool NeedsFirstRun(const TSettings& settings);
    // True when the database is on a server and no password reaches libpq (none given, no PGPASSWORD, no
    // password file): the user is to be asked for it at start-up.
    static bool NeedsServerPassword(const TSettings& settings);
    // A new data folder with its database and the Admin user, as kalvoctl init makes it.
    static void Create(const TSettings& settings, const QString& adminPassword, TDateTime now);
};
