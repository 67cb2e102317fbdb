#include "core/services/TDoctorSealService.h"

#include "core/masterdata/TDoctorSeal.h"
#include "core/persistence/TDataAccess.h"

void TDoctorSealService::SaveDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal) {
    TTraceScope trace("TDoctorSealService", "SaveDoctorSeal", {&seal});
    if (dataAccess.IsSealNumberExists(seal.SealNumber))
        dataAccess.SetDoctorSeal(seal);
    else
        dataAccess.PutDoctorSeal(seal);
}
