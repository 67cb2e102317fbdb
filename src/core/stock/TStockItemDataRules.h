#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The rules of the editor of one receipt or opening-stock line, by the kind of the line's operation.
class TStockItemDataRules {
public:
    TStockItemDataRules() = delete;

    // What the editor holds when it is checked.
    struct TEntry {
        int Kind = 0;
        bool HasMedicine = false;
        // The value of the quantity's up-down control, and whether the text typed there reads as that whole
        // number (a text that does not is refused, never read as another quantity).
        int Quantity = 0;
        bool QuantityReadable = true;
        bool StockOpenDateEnabled = false;
        // The day in the opening-stock field (shown or not).
        TDateTime StockOpenDate;
        TDateTime ExpirationDate;
        // Whether the user chooses the expiry day (a correction keeps the stored line's).
        bool ExpirationDateEnabled = true;
    };

    static constexpr const char* MsgNoMedicine = "A gyógyszer nincs megadva!";
    static constexpr const char* MsgBadQuantity = "A megadott mennyiség érvénytelen!";
    static constexpr const char* MsgNoQuantity = "A mennyiség nincs megadva!";
    static constexpr const char* MsgBadStockOpenDate = "A nyitókészlet dátuma érvénytelen!";
    static constexpr const char* MsgBadExpirationDate = "A lejárat dátuma érvénytelen!";
    static constexpr const char* MsgBelowUsedQuantity = "Nem lehet a rendelkezésre álló készlet alá korrigálni!";

    static constexpr int MaxQuantity = 32767;
    // How far ahead an expiry day may lie.
    static constexpr int MaxExpirationYears = 10;

    // A modification or correction of a line that already names a medicine keeps its medicine (and expiry).
    static bool IsMedicineChooserEnabled(int kind, int32_t tttRef);
    // The expiry field belongs to the receipt kinds.
    static bool IsExpirationDateShown(int kind);
    // The opening-stock day belongs to the opening-stock kinds.
    static bool IsStockOpenDateShown(int kind) { return kind < 3; }
    // Only the very first opening-stock entry chooses the day; afterwards every entry uses the recorded one.
    static bool IsStockOpenDateEnabled(int kind, TDateTime stockOpenDate) {
        return stockOpenDate.IsZero() && kind == 0;
    }
    // The corrections that may keep a zero quantity and that must not fall below what was used up.
    static bool IsOpeningStockCorrection(int kind) { return kind == 1 || kind == 2; }

    // The messages in the order they are shown; empty when the entry is right. Dates compare as days.
    static QStringList FieldMessages(const TEntry& entry, TDateTime today);
    // A correction may not go below the part of the old quantity already used up (old quantity less what of it
    // is still in stock).
    static bool IsBelowUsedQuantity(double oldQuantity, double stillInStock, double newQuantity) {
        return oldQuantity - stillInStock > newQuantity;
    }
};
