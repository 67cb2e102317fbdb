/*
 * Passes the stock windows' reads straight to the data access. Each method forwards its arguments
 * unchanged and returns the data access's result. The list openers also wrap the returned list
 * reader in a TListPortionReader, so the caller's list is filled a portion at a time. No method
 * adds checks, transactions or caching of its own.
 */
#include "core/services/TStockService.h"

#include "core/masterdata/TMedicineReportList.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TListReader.h"
#include "core/services/TListPortionReader.h"
#include "core/stock/TStockItem.h"
#include "core/stock/TStockLevelPoint.h"
#include "core/stock/TStockQuantityItemList.h"

std::unique_ptr<TStockItem> TStockService::GetStockItem(TDataAccess& dataAccess, int32_t id) {
    // The result is handed to the caller as a unique pointer.
    return dataAccess.GetStockItem(id);
}

std::unique_ptr<TListPortionReader> TStockService::OpenStockItemListForView(TDataAccess& dataAccess, int32_t tttRef,
                                                                            TStockItemList& into) {
    // The caller's list is the one the reader fills.
    return std::make_unique<TListPortionReader>(dataAccess.OpenStockItemListForView(tttRef, into));
}

std::unique_ptr<TListPortionReader> TStockService::OpenActualStockListForView(TDataAccess& dataAccess, int32_t tttRef,
                                                                              bool onlyPositive, TDateTime stockDate,
                                                                              int32_t expirationFilter,
                                                                              TStockItemList& into) {
    // All filters go to the data access unchanged; their meaning is decided by its query.
    return std::make_unique<TListPortionReader>(
        dataAccess.OpenActualStockListForView(tttRef, onlyPositive, stockDate, expirationFilter, into));
}

std::unique_ptr<TStockQuantityItemList> TStockService::GetAvailableStockQuantityItemList(TDataAccess& dataAccess,
                                                                                         int32_t tttRef,
                                                                                         bool onlyPositive,
                                                                                         int32_t expirationFilter) {
    // Unlike the list openers, this returns the whole list at once, owned by the caller.
    return dataAccess.GetAvailableStockQuantityItemList(tttRef, onlyPositive, expirationFilter);
}

double TStockService::GetAvailableStock(TDataAccess& dataAccess, int32_t tttRef, TDateTime expirationDate) {
    // The level of one medicine on one expiry day, the value the prescription checks also read.
    return dataAccess.GetAvailableStock(tttRef, expirationDate);
}

QList<TStockLevelPoint> TStockService::GetStockLevelHistory(TDataAccess& dataAccess, int32_t tttRef) {
    return dataAccess.GetStockLevelHistory(tttRef);
}

std::unique_ptr<TMedicineReportList> TStockService::GetMedicineReportList(TDataAccess& dataAccess, int32_t tttRef,
                                                                          bool onlyPositive, bool onlyExpired,
                                                                          TDateTime stockDate) {
    // With onlyPositive and onlyExpired both false, medicines at any level are listed, as the
    // stock report's reading asks for.
    return dataAccess.GetMedicineReportList(tttRef, onlyPositive, onlyExpired, stockDate);
}

bool TStockService::CheckExpiredStockExists(TDataAccess& dataAccess, bool onlyPositive) {
    // Only a yes-or-no answer comes back, no list.
    return dataAccess.CheckExpiredStockExists(onlyPositive);
}

bool TStockService::CheckUnprescriptedStockExists(TDataAccess& dataAccess, bool onlyOutstanding) {
    return dataAccess.CheckUnprescriptedStockExists(onlyOutstanding);
}

std::unique_ptr<TListPortionReader> TStockService::OpenStockListOfOtherInstituteItems(
    TDataAccess& dataAccess, int32_t tttRef, const QString& deliveryNameFilter, const QString& deliveryNoteNumberFilter,
    bool onlyOutstanding, TStockOfOtherInstituteViewItemList& into) {
    // The caller's list is filled by the returned reader; the filters are passed on as given.
    return std::make_unique<TListPortionReader>(dataAccess.OpenStockListOfOtherInstituteItems(
        tttRef, deliveryNameFilter, deliveryNoteNumberFilter, onlyOutstanding, into));
}

std::unique_ptr<TStockQuantityItemList>
TStockService::GetQuantityListOfStocksDeliveredFotOtherInstitute(TDataAccess& dataAccess, int32_t batchId,
                                                                 int32_t tttRef, bool onlyOutstanding) {
    // The same read the prescription checks use to find what is still out from one hand-over
    // batch.
    return dataAccess.GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, tttRef, onlyOutstanding);
}
