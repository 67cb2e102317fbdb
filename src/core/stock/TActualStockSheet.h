#pragma once

#include "core/base/TDateTime.h"
#include "core/base/TSheetCell.h"

#include <QStringList>

class TKalvoSettings;
class TMedicineList;
class TStockItemList;

// The sheet of the current-stock export: one row per medicine and expiry day of the list, in its order, with
// the institution's codes and the medicine's catalogue data.
class TActualStockSheet {
public:
    TActualStockSheet() = delete;

    static constexpr const char* SheetName = "Készlet kimutatás";
    static QStringList Headers();
    // Raises EKalvoError for a line whose medicine is not among the given medicines (no longer valid today).
    static QList<TSheetRow> Rows(const TStockItemList& list, const TMedicineList& medicines,
                                 const TKalvoSettings& settings, TDateTime today);
};
