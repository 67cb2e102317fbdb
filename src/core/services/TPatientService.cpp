/*
 * Thin static wrappers that pass patient reads and writes to TDataAccess. Only SavePatient adds
 * logic: it chooses between update and insert by whether the identity number already exists.
 * SavePatientInTransaction runs that check and the write inside one InTransaction call.
 */
#include "core/services/TPatientService.h"

#include "core/masterdata/TPatient.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDataAccess.h"

void TPatientService::SavePatient(TDataAccess& dataAccess, const TPatient& patient) {
    TTraceScope trace("TPatientService", "SavePatient", {&patient});
    // IsPatientIdExists counts deleted rows too, so a deleted patient's number leads to
    // SetPatient, never to a second insert under the same number.
    if (dataAccess.IsPatientIdExists(patient.Id))
        dataAccess.SetPatient(patient);
    else
        dataAccess.PutPatient(patient);
}

void TPatientService::SavePatientInTransaction(TDataAccess& dataAccess, const TPatient& patient) {
    // The existence check and the write share this transaction, so no other write on this
    // connection falls between them.
    dataAccess.InTransaction([&] { SavePatient(dataAccess, patient); });
}

std::unique_ptr<TPatient> TPatientService::GetPatient(TDataAccess& dataAccess, const QString& id) {
    return dataAccess.GetPatient(id);
}

std::unique_ptr<TPatientList>
TPatientService::GetPatientListFiltered(TDataAccess& dataAccess, const QString& nameFilter, const QString& idFilter) {
    return dataAccess.GetPatientListFiltered(nameFilter, idFilter);
}

bool TPatientService::IsPatientIdExists(TDataAccess& dataAccess, const QString& id) {
    return dataAccess.IsPatientIdExists(id);
}

bool TPatientService::IsLivePatientIdExists(TDataAccess& dataAccess, const QString& id) {
    return dataAccess.IsLivePatientIdExists(id);
}

void TPatientService::DeletePatient(TDataAccess& dataAccess, const TPatient& patient) {
    dataAccess.DeletePatient(patient);
}
