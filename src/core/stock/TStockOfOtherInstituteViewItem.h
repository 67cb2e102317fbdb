/*
 * A copyable row of public fields that describes one hand-over batch of a medicine: its batch,
 * medicine and expiry, the operation, the delivery note and the recipient, four quantities and
 * four dates. A default-constructed row has undefined references and zero quantities, and ToString
 * turns most of the fields into a trace text.
 */
#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <QString>
#include <cstdint>

// One hand-over batch of one medicine to another institution, with what became of it.
class TStockOfOtherInstituteViewItem : public TBaseIdentifiedBusinessItem {
public:
    TStockOfOtherInstituteViewItem() = default;
    TStockOfOtherInstituteViewItem(int32_t id, int32_t batchId, int32_t tttRef, QString tttName,
                                   TDateTime expirationDate, int32_t operationRef, double resumedQuantity,
                                   double deliveredQuantity, double prescribedQuantity, double availableQuantity,
                                   int32_t deliveryNoteRef, QString deliveryNoteNumber, QString deliveryName,
                                   QString deliveryAddress, TDateTime deliveryDate, TDateTime tradeDate,
                                   TDateTime resumeDate, TDateTime creationDate);
    TStockOfOtherInstituteViewItem(const TStockOfOtherInstituteViewItem&) = default;
    TStockOfOtherInstituteViewItem& operator=(const TStockOfOtherInstituteViewItem&) = default;

    QString ToString() const override;

    // BatchId and TTTRef start undefined, while OperationRef and DeliveryNoteRef start at 0.
    int32_t BatchId = UndefinedId();
    int32_t TTTRef = UndefinedId();
    QString TTTName;
    TDateTime ExpirationDate;
    int32_t OperationRef = 0;
    int32_t DeliveryNoteRef = 0;
    QString DeliveryNoteNumber;
    QString DeliveryName;
    QString DeliveryAddress;
    double ResumedQuantity = 0.0;
    double DeliveredQuantity = 0.0;
    double PrescribedQuantity = 0.0;
    double AvailableQuantity = 0.0;
    TDateTime DeliveryDate;
    TDateTime TradeDate;
    TDateTime ResumeDate;
    TDateTime CreationDate;
};
