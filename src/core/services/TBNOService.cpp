/*
 * Thin static forwarders that pass the disease-code queries straight to the data access layer,
 * which does all the filtering and returns an owned list.
 */
#include "core/services/TBNOService.h"

#include "core/business/TBNOList.h"
#include "core/persistence/TDataAccess.h"

std::unique_ptr<TBNOList> TBNOService::GetActualBNOList(TDataAccess& dataAccess, const QString& codeFilter,
                                                        const QString& nameFilter) {
    return dataAccess.GetActualBNOList(codeFilter, nameFilter);
}

std::unique_ptr<TBNOList> TBNOService::GetBNOList(TDataAccess& dataAccess, const QString& codeList) {
    return dataAccess.GetBNOList(codeList);
}
