#pragma once

#include "core/stock/TOperationDirection.h"

#include <QString>
#include <cstdint>

// One row of the fixed operation table; copied whole wherever it is passed or kept.
struct TOperationType {
    // Caption of the dialog that performs it and the text of every operation column.
    QString Name;
    // Code that branches on groups of operations tests the kind, never the name. Operations 22 and 23 share
    // kind 19 with operation 20.
    uint8_t Kind = 0;
    // The operation number stored in StockItem.OperationRef, 1 to 25.
    int32_t Id = 0;
    TOperationDirection Direction;
};
