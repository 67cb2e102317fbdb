#include "core/services/TMaintenanceService.h"

#include "core/persistence/TDataAccess.h"

TMaintenanceService::TMaintenanceService(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

void TMaintenanceService::ReindexTables(IMaintenanceProgress& progress) {
    m_dataAccess.ReindexTables(progress);
}
