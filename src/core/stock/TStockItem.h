#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <QString>
#include <cstdint>

// One stock line of the journal: one row of StockItem. Quantities are never negative; the sign of a movement
// comes from the multiplier of its operation.
class TStockItem : public TBaseIdentifiedBusinessItem {
public:
    // A new line: every reference -1, operation 0, no dates, created now.
    TStockItem();
    TStockItem(int32_t id, int32_t stockItemRef, int32_t batchId, int32_t operationRef, int32_t tttRef, QString tttName,
               TDateTime expirationDate, int32_t deliveryNoteRef, int32_t prescriptionRef, double quantity,
               TDateTime stockDate, TDateTime creationDate);
    TStockItem(const TStockItem&) = default;
    TStockItem& operator=(const TStockItem&) = default;

    QString ToString() const override;

    // +1, -1 or 0 by the operation; 0 for a number outside the operation table.
    int32_t Multiplier() const;
    // What the line adds to the stock level: Quantity times the operation's multiplier.
    double SignedQuantity() const;
    // Whether the line's operation is one of the cancellations that the line views leave out.
    bool IsCancelled() const;
    // Relabels a stored line with the cancellation of its operation's family: it keeps its quantity and
    // every reference but no longer counts. Raises EKalvoError for an operation that has no cancellation.
    void RelabelAsCancelled();

    int32_t StockItemRef = UndefinedId();
    int32_t BatchId = UndefinedId();
    int32_t OperationRef = 0;
    int32_t TTTRef = UndefinedId();
    QString TTTName;
    TDateTime ExpirationDate;
    double Quantity = 0.0;
    int32_t DeliveryNoteRef = UndefinedId();
    int32_t PrescriptionRef = UndefinedId();
    TDateTime StockDate;
    TDateTime CreationDate;
};
