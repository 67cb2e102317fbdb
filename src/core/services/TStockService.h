#pragma once

#include "core/base/TDateTime.h"
#include "core/stock/TExpirationFilter.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class TDataAccess;
class TListPortionReader;
class TMedicineReportList;
class TStockItem;
class TStockItemList;
class TStockOfOtherInstituteViewItemList;
class TStockQuantityItemList;
struct TStockLevelPoint;

// The stock as the windows read it: the stock lines, the levels per medicine and expiry day, the hand-overs to
// other institutions still out, and the start-up warnings about them.
class TStockService {
public:
    TStockService() = delete;

    // The expiry choice of the stock views, in the order of their expiry chooser; any other code filters nothing.
    static constexpr int32_t ExpirationFilterAll = TExpirationFilter::All;
    static constexpr int32_t ExpirationFilterNotExpired = TExpirationFilter::NotExpired;
    static constexpr int32_t ExpirationFilterExpiring = TExpirationFilter::Expiring;
    static constexpr int32_t ExpirationFilterExpired = TExpirationFilter::Expired;

    // The line of that Id, or null.
    static std::unique_ptr<TStockItem> GetStockItem(TDataAccess& dataAccess, int32_t id);
    // Lines summed per operation, delivery note, medicine and expiry (tttRef <= 0: every medicine), newest group
    // last, read into the list a portion at a time.
    static std::unique_ptr<TListPortionReader> OpenStockItemListForView(TDataAccess& dataAccess, int32_t tttRef,
                                                                        TStockItemList& into);
    // The stock level per medicine and expiry day as of the stock day, in order of expiry, read into the list a
    // portion at a time.
    static std::unique_ptr<TListPortionReader> OpenActualStockListForView(TDataAccess& dataAccess, int32_t tttRef,
                                                                          bool onlyPositive, TDateTime stockDate,
                                                                          int32_t expirationFilter,
                                                                          TStockItemList& into);
    // The stock level of one medicine per expiry day.
    static std::unique_ptr<TStockQuantityItemList> GetAvailableStockQuantityItemList(TDataAccess& dataAccess,
                                                                                     int32_t tttRef, bool onlyPositive,
                                                                                     int32_t expirationFilter);
    // Stock level of the medicine for one expiry day; 0 without lines.
    static double GetAvailableStock(TDataAccess& dataAccess, int32_t tttRef, TDateTime expirationDate);
    // The stock level of the medicine at the end of every day on which it moved, oldest first.
    static QList<TStockLevelPoint> GetStockLevelHistory(TDataAccess& dataAccess, int32_t tttRef);
    // Stock per medicine up to the stock day (zero date: today), with the medicine's catalogue row; tttRef <= 0:
    // all. onlyPositive leaves out levels not above 0, onlyExpired medicines whose earliest expiry is after today.
    static std::unique_ptr<TMedicineReportList> GetMedicineReportList(TDataAccess& dataAccess, int32_t tttRef,
                                                                      bool onlyPositive, bool onlyExpired,
                                                                      TDateTime stockDate);
    // Whether any medicine and expiry day expires within the warning months (onlyPositive: with a level above 0).
    static bool CheckExpiredStockExists(TDataAccess& dataAccess, bool onlyPositive);
    // Whether a hand-over to another institution is not yet redeemed in full within the days allowed for it.
    static bool CheckUnprescriptedStockExists(TDataAccess& dataAccess, bool onlyOutstanding);

    // Hand-overs to other institutions per batch and medicine, read into the list a portion at a time; both
    // texts filter by "contains", onlyOutstanding keeps what is still out.
    static std::unique_ptr<TListPortionReader>
    OpenStockListOfOtherInstituteItems(TDataAccess& dataAccess, int32_t tttRef, const QString& deliveryNameFilter,
                                       const QString& deliveryNoteNumberFilter, bool onlyOutstanding,
                                       TStockOfOtherInstituteViewItemList& into);
    // One hand-over batch per medicine (tttRef <= 0: all) and expiry day: handed over, taken back, redeemed,
    // still out.
    static std::unique_ptr<TStockQuantityItemList>
    GetQuantityListOfStocksDeliveredFotOtherInstitute(TDataAccess& dataAccess, int32_t batchId, int32_t tttRef,
                                                      bool onlyOutstanding);
};
