#pragma once

#include "core/persistence/TIntegrityFinding.h"

class IMaintenanceProgress;
class TDataAccess;

// The administrator's maintenance tasks on the database of the data folder.
class TMaintenanceService {
public:
    explicit TMaintenanceService(TDataAccess& dataAccess);

    // Rebuilds every index of every table, table by table, reporting each table before it starts. A table
    // another connection holds locked ends the run there with EDatabaseError; the tables before it stay rebuilt.
    void ReindexTables(IMaintenanceProgress& progress);
    // The read-only integrity check (TIntegrityRepository); an empty list means the database is sound. Repairs
    // nothing.
    TIntegrityFindingList CheckIntegrity();

private:
    TDataAccess& m_dataAccess;
};
