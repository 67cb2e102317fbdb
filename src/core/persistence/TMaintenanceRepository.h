#pragma once

#include "core/persistence/TRepository.h"

#include <QStringList>

class IMaintenanceProgress;

// The maintenance of the database as a whole: its table list and the rebuilding of its indexes.
class TMaintenanceRepository : public TRepository {
public:
    explicit TMaintenanceRepository(TDatabase& database) : TRepository(database) {}

    // Clears the list and fills it with the names of the tables of the database, in the catalogue's order.
    void GetTableNames(QStringList& list);
    // Rebuilds every index of every table, table by table, each in an exclusive transaction, reporting
    // (count, position from 1, table name) before each table. A table another connection holds locked ends the
    // run there with EDatabaseError; the tables before it stay rebuilt.
    void ReindexTables(IMaintenanceProgress& progress);
};
