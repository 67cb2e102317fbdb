#pragma once

#include "core/base/TDateTime.h"

#include <QSqlDatabase>
#include <QStringList>

// The tables of the data folder, built and upgraded by numbered migration steps. Each step that has run
// leaves its number in table SchemaVersion, so a data folder made by an older release is upgraded in place
// and one made by a newer release is recognised.
class TDatabaseSchema {
public:
    TDatabaseSchema() = delete;

    // The number of the last migration step this program knows.
    static int LatestVersion();
    // The highest step recorded in the database; -1 when it has no SchemaVersion table (not a Kalvo database),
    // 0 when the table is empty.
    static int StoredVersion(QSqlDatabase& db);
    // Runs every step after fromVersion and records each; the caller holds the write transaction, so an
    // upgrade that fails leaves the database as it was.
    static void Upgrade(QSqlDatabase& db, int fromVersion, TDateTime now);
    // The statements that sum the kept stock levels and stock-line sums afresh from the lines, replacing what the
    // tables hold (the last step runs them once; a bulk load without the triggers runs them after the lines).
    static QStringList RefillKeptStockTables();
};
