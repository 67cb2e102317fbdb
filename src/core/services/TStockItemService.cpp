/*
 * Stores opening-stock lines through the data access, each change in one transaction. Both methods
 * work on a copy of the line and write it back to the caller only after the transaction returned,
 * so a failure leaves the caller's line unchanged.
 */
#include "core/services/TStockItemService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"

namespace {
constexpr const char* TraceClass = "TStockItemService";
}

void TStockItemService::PutOpeningStock(TDataAccess& dataAccess, TKalvoSettingsService& settingsService,
                                        TStockItem& line, TDateTime openingDay) {
    TTraceScope trace(TraceClass, "PutOpeningStock", {&line, openingDay});
    TStockItem work(line);
    // A day of 0 or less keeps the line's own stock date.
    if (openingDay.Days() > 0)
        work.StockDate = openingDay;
    try {
        dataAccess.InTransaction([&] {
            dataAccess.InternalPutStockItem(work);
            TKalvoSettings& settings = settingsService.GetSettings();
            // Only the first opening-stock day is recorded; later calls leave the settings as they
            // are.
            if (settings.StockOpenDate.IsZero()) {
                settings.StockOpenDate = openingDay;
                settingsService.SaveSettings();
            }
        });
    } catch (...) {
        // The cached record may hold a day the database never got.
        settingsService.ReleaseSettings();
        // The exception is passed on unchanged after the cache is released.
        throw;
    }
    line = work;
}

void TStockItemService::CorrectOpeningStock(TDataAccess& dataAccess, TStockItem& line) {
    TTraceScope trace(TraceClass, "CorrectOpeningStock", {&line});
    TStockItem work(line);
    dataAccess.InTransaction([&] {
        // When no row is stored under the Id, nothing is cancelled and only the new row is
        // inserted.
        if (std::unique_ptr<TStockItem> stored = dataAccess.GetStockItem(work.Id)) {
            stored->OperationRef = TOperationTypes::OpeningStockStorno;
            dataAccess.InternalSetStockItem(*stored);
        }
        dataAccess.InternalPutStockItem(work);
    });
    // Runs only after both writes succeeded.
    line = work;
}
