#pragma once

#include "core/persistence/TDatabase.h"
#include "core/persistence/TDocumentRepository.h"
#include "core/persistence/TMaintenanceRepository.h"
#include "core/persistence/TMedicineRepository.h"
#include "core/persistence/TPatientRepository.h"
#include "core/persistence/TReportRepository.h"
#include "core/persistence/TSequenceRepository.h"
#include "core/persistence/TSettingsRepository.h"
#include "core/persistence/TStockRepository.h"
#include "core/persistence/TUserRepository.h"

// The repositories of the table families that TDataAccess owns, each working on the one database. Kept out of
// TDataAccess.h, so that the many files that name TDataAccess do not see the repositories' declarations.
struct TRepositories {
    explicit TRepositories(TDatabase& database)
        : Users(database), Settings(database), Medicines(database), Sequences(database),
          Stock(database, Sequences, Medicines), Documents(database, Stock, Sequences), Patients(database),
          Reports(database), Maintenance(database) {}

    TUserRepository Users;
    TSettingsRepository Settings;
    TMedicineRepository Medicines;
    TSequenceRepository Sequences;
    TStockRepository Stock;
    TDocumentRepository Documents;
    TPatientRepository Patients;
    TReportRepository Reports;
    TMaintenanceRepository Maintenance;
};
