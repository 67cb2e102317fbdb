#pragma once

#include "core/base/TDatabaseSettings.h"
#include "core/base/TDateTime.h"

#include <QString>
#include <functional>

// Makes a new data folder: the database with every table, the reference rows and one administrator
// ("Admin", all rights) whose first password comes from the person who creates the folder.
class TDatabaseCreator {
public:
    TDatabaseCreator() = delete;

    // The database file inside the data folder.
    static constexpr const char* DatabaseFileName = "Kalvo.db";

    // Creates the folder (with its parents) when missing and Kalvo.db in it, stamped with the given moment.
    // The database is built in a temporary file and moved to Kalvo.db only when complete, by a move that
    // never replaces an existing file, so neither a failure nor a second creator running at the same time
    // leaves a half-made database or replaces a finished one. Raises EDatabaseError with a Hungarian message
    // when Kalvo.db already exists (also as a symbolic link, dangling or not), when companion files of a
    // database (Kalvo.db-wal, -shm, -journal) lie there without it, when the password is empty or cannot be
    // stored, the folder cannot be made or written, or the database cannot be built.
    static void CreateDataFolder(const QString& dataPath, const QString& adminPassword, TDateTime now);

    // Creates the tables, reference rows and administrator in an empty database on a PostgreSQL server, in one
    // transaction, connected as the settings say (run by the database's owner). A non-empty programRole is
    // granted what the program needs and no more: reading and writing rows, taking keys, rebuilding indexes.
    // Raises EDatabaseError with a Hungarian message when the database already holds Kalvo tables.
    static void CreateServerDatabase(const TDatabaseSettings& settings, const QString& adminPassword, TDateTime now,
                                     const QString& programRole);

    // Runs just before the finished database is moved to its name (null: nothing); lets a test play a second
    // creator that finishes first.
    static void SetBeforeFinalMove(std::function<void()> hook);

    // The administrator of a new data folder.
    static constexpr const char* AdminName = "Adminisztrátor";
    static constexpr const char* AdminLoginName = "Admin";
};
