#pragma once

#include "core/base/TDateTime.h"

class TDataAccess;
class TKalvoSettingsService;
class TStockItem;

// Storing opening stock the way the stock item dialog does it, each change in one transaction.
class TStockItemService {
public:
    TStockItemService() = delete;

    // Inserts a new opening-stock line dated on the opening-stock day (when one is given) and, while the
    // institution has recorded none, records that day as its opening-stock day. Either both are stored or
    // neither; on failure the line and the cached settings are as before.
    static void PutOpeningStock(TDataAccess& dataAccess, TKalvoSettingsService& settingsService, TStockItem& line,
                                TDateTime openingDay);
    // Corrects a stored opening-stock line: the stored row becomes a cancellation (it keeps its quantity but no
    // longer counts) and the edited line is inserted as a new row with the same StockItemRef and BatchId. Both
    // writes or neither: the old quantity is never cancelled without the new one in place.
    static void CorrectOpeningStock(TDataAccess& dataAccess, TStockItem& line);
};
