#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <QString>
#include <cstdint>

// The quantity of one medicine with one expiry day (in the hand-over view: within one hand-over batch), summed
// from stock lines. Never stored; the stock-movement dialogs let the user pick a quantity of it.
class TStockQuantityItem : public TBaseIdentifiedBusinessItem {
public:
    TStockQuantityItem() = default;
    TStockQuantityItem(int32_t id, int32_t stockItemRef, int32_t batchId, int32_t tttRef, QString tttCode,
                       QString tttName, TDateTime expirationDate, double resumedQuantity, double deliveredQuantity,
                       double prescribedQuantity, double availableQuantity, double selectedQuantity);
    TStockQuantityItem(const TStockQuantityItem&) = default;
    TStockQuantityItem& operator=(const TStockQuantityItem&) = default;

    // What is still out at the other institution in the hand-over view: handed over, less taken back, less
    // redeemed on the other institution's prescriptions.
    double OutstandingQuantity() const { return DeliveredQuantity - ResumedQuantity - PrescribedQuantity; }

    int32_t StockItemRef = UndefinedId();
    int32_t BatchId = UndefinedId();
    int32_t TTTRef = UndefinedId();
    QString TTTCode;
    QString TTTName;
    TDateTime ExpirationDate;
    double ResumedQuantity = 0.0;
    double DeliveredQuantity = 0.0;
    double PrescribedQuantity = 0.0;
    double AvailableQuantity = 0.0;
    double SelectedQuantity = 0.0;
};
