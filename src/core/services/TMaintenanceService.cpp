/*
 * Hands the administrator's maintenance tasks to the data access: reindexing passes straight
 * through, and the integrity check runs a repository built on the same connection.
 */
#include "core/services/TMaintenanceService.h"

#include "core/persistence/TDataAccess.h"
#include "core/persistence/TIntegrityRepository.h"

TMaintenanceService::TMaintenanceService(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

void TMaintenanceService::ReindexTables(IMaintenanceProgress& progress) {
    m_dataAccess.ReindexTables(progress);
}

TIntegrityFindingList TMaintenanceService::CheckIntegrity() {
    return TIntegrityRepository(m_dataAccess).Check();
}
