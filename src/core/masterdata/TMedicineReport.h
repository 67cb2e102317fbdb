#pragma once

#include "core/base/TDateTime.h"
#include "core/masterdata/TMedicine.h"

// A medicine with its stock figure, as the stock report lists it.
class TMedicineReport : public TMedicine {
public:
    TMedicineReport() = default;
    // A copy of the medicine, Id included, with its stock level and latest stock day.
    TMedicineReport(const TMedicine& medicine, double quantity, TDateTime stockDate)
        : TMedicine(medicine), Quantity(quantity), StockDate(stockDate) {}

    // Sum of quantity times multiplier over the medicine's stock lines.
    double Quantity = 0.0;
    // The latest StockDate of those lines.
    TDateTime StockDate;
};
