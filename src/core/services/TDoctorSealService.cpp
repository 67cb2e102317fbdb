/*
 * Service calls on doctor seals that pass straight through to the data access. Only the save adds
 * logic: it chooses between update and insert by whether the seal number is already stored, and
 * the in-transaction variant wraps that same choice.
 */
#include "core/services/TDoctorSealService.h"

#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/persistence/TDataAccess.h"

void TDoctorSealService::SaveDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal) {
    TTraceScope trace("TDoctorSealService", "SaveDoctorSeal", {&seal});
    // The existence check also sees deleted seals, so saving under a deleted seal's number updates
    // that row rather than inserting a second one with the same number.
    if (dataAccess.IsSealNumberExists(seal.SealNumber))
        dataAccess.SetDoctorSeal(seal);
    else
        dataAccess.PutDoctorSeal(seal);
}

void TDoctorSealService::SaveDoctorSealInTransaction(TDataAccess& dataAccess, const TDoctorSeal& seal) {
    // The check and the write run together in a transaction of their own, whereas SaveDoctorSeal
    // alone relies on whatever transaction the caller has open.
    dataAccess.InTransaction([&] { SaveDoctorSeal(dataAccess, seal); });
}

std::unique_ptr<TDoctorSeal> TDoctorSealService::GetDoctorSeal(TDataAccess& dataAccess, const QString& sealNumber) {
    return dataAccess.GetDoctorSeal(sealNumber);
}

std::unique_ptr<TDoctorSealList> TDoctorSealService::GetDoctorSealListFiltered(TDataAccess& dataAccess,
                                                                               const QString& nameFilter,
                                                                               const QString& sealNumberFilter) {
    return dataAccess.GetDoctorSealListFiltered(nameFilter, sealNumberFilter);
}

bool TDoctorSealService::IsSealNumberExists(TDataAccess& dataAccess, const QString& sealNumber) {
    return dataAccess.IsSealNumberExists(sealNumber);
}

bool TDoctorSealService::IsLiveSealNumberExists(TDataAccess& dataAccess, const QString& sealNumber) {
    return dataAccess.IsLiveSealNumberExists(sealNumber);
}

void TDoctorSealService::DeleteDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal) {
    dataAccess.DeleteDoctorSeal(seal);
}
