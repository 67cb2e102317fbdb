#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <cstdint>

// One row of the medicine database's product-and-frame join: a product of GYOGYSZ with one of its
// special financing frames of KULONKERET. NULL texts read as empty, NULL numbers as 0, NULL dates as day 0.
struct TTesselSourceRow {
    int32_t Id = 0;
    QString TTT;
    TDateTime ValidFrom;
    TDateTime ValidTo;
    QString Name;
    QString KSZ;
    QString TK;
    QString AFA;
    double FAB = 0.0;
    double TAB = 0.0;
    QString KKIndication;
    QString KKBNOCodes;
};
