#pragma once

#include <QString>
#include <cstdint>

// The sign with which the lines of an operation count in every stock sum.
struct TOperationDirection {
    // "Bevétel" for +1, "Kiadás" for -1, empty for 0.
    QString Name;
    int32_t Multiplier = 0;
};
