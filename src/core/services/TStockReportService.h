#pragma once

#include "core/base/TDateTime.h"

#include <cstdint>
#include <memory>

class TDataAccess;
class TMedicineReportList;

// The reading of the stock report, for the window and for kalvoctl alike; TStockReportContent makes the
// spreadsheet and the document of what it read.
class TStockReportService {
public:
    TStockReportService() = delete;

    // Every medicine with stock lines up to the day (0: today), or only the one medicine (tttRef > 0), whatever
    // its level; in the order of the medicines' keys.
    static std::unique_ptr<TMedicineReportList> LoadList(TDataAccess& dataAccess, int32_t tttRef, TDateTime stockDate);
};
