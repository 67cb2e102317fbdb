#pragma once

#include <QString>

// Makes a new data folder: the database with every table, the reference rows and one administrator
// ("Admin", all rights) whose first password comes from the person who creates the folder.
class TDatabaseCreator {
public:
    TDatabaseCreator() = delete;

    // Creates the folder (with its parents) when missing and Kalvo.db in it. The database is built in a
    // temporary file and renamed to Kalvo.db only when complete, so a failure never leaves a half-made
    // database behind. Raises EDatabaseError with a Hungarian message when Kalvo.db already exists, the
    // password is empty, the folder cannot be made or written, or the database cannot be built.
    static void CreateDataFolder(const QString& dataPath, const QString& adminPassword);

    // The administrator of a new data folder.
    static constexpr const char* AdminName = "Adminisztrátor";
    static constexpr const char* AdminLoginName = "Admin";
};
