#pragma once

#include <QString>

class TStockItemList;
class TStockQuantityItemList;

// The rules of the stock pickers that need no window: reading a typed quantity, re-using what a corrected
// document took before, and filling a requested total earliest expiry first.
class TStockPickRules {
public:
    TStockPickRules() = delete;

    enum TQuantityCheck {
        qcValid,
        // The text does not read as a number.
        qcNotANumber,
        // Below 0 or above the available quantity rounded to a whole number.
        qcOutOfRange,
    };

    // Reads a quantity as the user types it: digits with at most one decimal separator, the Hungarian comma or
    // the point, whatever the locale, an optional leading minus and blanks around it. Nothing else is a quantity
    // (no group separators, exponents, letters), so that no typed text is read as a number of another
    // magnitude. False, value untouched, when the text is not one.
    static bool ReadQuantity(const QString& text, double* value);

    // Checks a quantity typed into a pick row (as ReadQuantity reads it); the number is written to value when it
    // is valid.
    static TQuantityCheck CheckQuantity(const QString& text, double availableQuantity, double* value);

    // Adds to each row the quantity of the first line of the same medicine with exactly the same expiry moment:
    // what the corrected document took before may be taken again.
    static void AddOldQuantities(TStockQuantityItemList& rows, const TStockItemList& oldLines);

    // Sets the selected quantities so that they add up to the requested total, taking the rows earliest expiry
    // first (rows of one expiry day in list order), none above its available quantity; the other rows get 0.
    // Returns the total selected, less than requested when the stock does not suffice.
    static double FillEarliestExpiryFirst(TStockQuantityItemList& rows, double requested);

    // A quantity in its shortest decimal form with the user's decimal separator, without group separators.
    static QString QuantityText(double quantity);
};
