#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The SQLite side of the data folder: what every connection to Kalvo.db needs before the first statement,
// and statement helpers for the schema code that runs without a TDataAccess.
class TSqliteSupport {
public:
    TSqliteSupport() = delete;

    // Name of the Qt SQL driver of the data folder.
    static constexpr const char* DriverName = "QSQLITE";
    // How long a statement waits for the write lock of another program on this workstation (Kalvo, kalvoctl,
    // Kestro share the data folder; it is never shared between workstations) before it fails.
    static constexpr int BusyTimeoutMs = 10000;

    // Registers the Unicode-aware upper() on the open connection; SQLite's own folds only ASCII, and the
    // search filters compare upper(column) with an upper-cased text ("á" must find "Á").
    static void RegisterUnicodeUpper(QSqlDatabase& db);
    // Runs one statement without parameters; a failure raises EDatabaseError with the engine's text.
    static void Exec(QSqlDatabase& db, const QString& statement);
    // The engine's own words for a failure, for the end of a Hungarian message.
    static QString EngineText(const QSqlError& error);
    // True when the failure means the file is not an SQLite database at all.
    static bool IsNotADatabase(const QSqlError& error);
};
