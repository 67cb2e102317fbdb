#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"

#include <QString>
#include <cstdint>

// A delivery note: the document under which a consignment enters or leaves the stock. It owns its lines.
class TDeliveryNote : public TBaseIdentifiedBusinessItem {
public:
    TDeliveryNote() = default;
    TDeliveryNote(int32_t id, QString companyName, QString companyAddress, QString deliveryName,
                  QString deliveryAddress, QString deliveryNoteNumber, TDateTime deliveryDate, TDateTime tradeDate,
                  TDateTime resumeDate, QString deliveryReason);
    // A copy of the header; the lines are copied (Ids kept) only when asked.
    TDeliveryNote(const TDeliveryNote& other, bool withLines);

    QString ToString() const override;

    // The operation of the note as a whole: that of the line first by operation name (ties by Id), which is
    // the operation the note was first written with, since a family's base name is a prefix of its correction
    // and cancellation names. 0 without lines. Finding it leaves the note's lines sorted in that order.
    int32_t RelatedOperationType();
    // The supplier (CompanyName) on receipts, the receiver (DeliveryName) otherwise and on a note without lines.
    QString PartnerName();
    // True when a line has a valid operation whose kind is in the set (bit n = kind n).
    bool HasOperationType(TOperationSet kindSet) const;
    // The batch of the first line in list order; 0 without lines.
    int32_t FirstBatchId() const;

    // Prepares the saving of a corrected receipt. A stored line whose quantity the user changed is kept as a
    // cancellation (a copy under its own Id, relabelled) and the edited line becomes a new line of the correction
    // operation; stored lines removed from the note are kept as cancellations too. The cancellation is the one
    // of the correction's family. Raises EKalvoError for an operation that is not a receipt correction.
    void PrepareCorrection(const TStockItemList& storedLines, int32_t correctionOperation);

    QString CompanyName;
    QString CompanyAddress;
    QString DeliveryAddress;
    QString DeliveryName;
    QString DeliveryNoteNumber;
    TDateTime DeliveryDate;
    TDateTime TradeDate;
    TDateTime ResumeDate;
    QString DeliveryReason;
    TStockItemList StockItems;
};
