#pragma once

class IMaintenanceProgress;
class TDataAccess;

// The administrator's maintenance tasks on the database of the data folder.
class TMaintenanceService {
public:
    explicit TMaintenanceService(TDataAccess& dataAccess);

    // Rebuilds every index of every table, table by table, reporting each table before it starts. A table
    // another connection holds locked ends the run there with EDatabaseError; the tables before it stay rebuilt.
    void ReindexTables(IMaintenanceProgress& progress);

private:
    TDataAccess& m_dataAccess;
};
