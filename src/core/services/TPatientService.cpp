#include "core/services/TPatientService.h"

#include "core/masterdata/TPatient.h"
#include "core/persistence/TDataAccess.h"

void TPatientService::SavePatient(TDataAccess& dataAccess, const TPatient& patient) {
    TTraceScope trace("TPatientService", "SavePatient", {&patient});
    if (dataAccess.IsPatientIdExists(patient.Id))
        dataAccess.SetPatient(patient);
    else
        dataAccess.PutPatient(patient);
}
