#pragma once

#include "core/base/TDateTime.h"

// The stock level of one medicine at the end of a day on which it moved.
struct TStockLevelPoint {
    TDateTime Day;
    double Level = 0.0;
};
