#include "core/services/TStockReportService.h"

#include "core/masterdata/TMedicineReportList.h"
#include "core/persistence/TDataAccess.h"

std::unique_ptr<TMedicineReportList> TStockReportService::LoadList(TDataAccess& dataAccess, int32_t tttRef,
                                                                   TDateTime stockDate) {
    // Neither switch: medicines whose stock fell to 0 or below are listed too.
    return dataAccess.GetMedicineReportList(tttRef, false, false, stockDate);
}
