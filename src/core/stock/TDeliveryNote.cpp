/*
 * Implements the delivery note's construction, its text form, the values it derives from its
 * lines, and the preparation of a corrected receipt for saving. RelatedOperationType sorts the
 * lines by operation name and takes the first; PartnerName and the list's sorting build on it, so
 * calling them reorders StockItems as a side effect. PrepareCorrection rewrites the edited lines
 * in place and appends cancellation copies of stored lines, so it has to run on the edited note
 * before that note is stored.
 */
#include "core/stock/TDeliveryNote.h"

#include "core/base/EKalvoError.h"
#include "core/base/TUiUtils.h"
#include "core/business/TSortHelper.h"

#include <QStringList>

TDeliveryNote::TDeliveryNote(int32_t id, QString companyName, QString companyAddress, QString deliveryName,
                             QString deliveryAddress, QString deliveryNoteNumber, TDateTime deliveryDate,
                             TDateTime tradeDate, TDateTime resumeDate, QString deliveryReason)
    : TBaseIdentifiedBusinessItem(id), CompanyName(std::move(companyName)), CompanyAddress(std::move(companyAddress)),
      DeliveryAddress(std::move(deliveryAddress)), DeliveryName(std::move(deliveryName)),
      DeliveryNoteNumber(std::move(deliveryNoteNumber)), DeliveryDate(deliveryDate), TradeDate(tradeDate),
      ResumeDate(resumeDate), DeliveryReason(std::move(deliveryReason)) {}

// Without withLines, StockItems stays as default-constructed and the copy has no lines.
TDeliveryNote::TDeliveryNote(const TDeliveryNote& other, bool withLines)
    : TBaseIdentifiedBusinessItem(other.Id), CompanyName(other.CompanyName), CompanyAddress(other.CompanyAddress),
      DeliveryAddress(other.DeliveryAddress), DeliveryName(other.DeliveryName),
      DeliveryNoteNumber(other.DeliveryNoteNumber), DeliveryDate(other.DeliveryDate), TradeDate(other.TradeDate),
      ResumeDate(other.ResumeDate), DeliveryReason(other.DeliveryReason) {
    if (withLines)
        StockItems.CopyFrom(&other.StockItems);
}

// For example, a note with Id 5 and two lines gives the class name followed by "(5, 'name', ...,
// 2)". DeliveryReason is not part of the text.
QString TDeliveryNote::ToString() const {
    const auto quoted = [](const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); };
    // Joined rather than filled in with arg(), so that a "%1" inside a name stays as it is.
    const QStringList parts = {QString::number(Id),
                               quoted(CompanyName),
                               quoted(CompanyAddress),
                               quoted(DeliveryName),
                               quoted(DeliveryAddress),
                               quoted(DeliveryNoteNumber),
                               DateTimeToIsoText(DeliveryDate),
                               DateTimeToIsoText(TradeDate),
                               DateTimeToIsoText(ResumeDate),
                               QString::number(StockItems.Count())};
    return ClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

int32_t TDeliveryNote::RelatedOperationType() {
    if (StockItems.Count() == 0)
        return 0;
    // This sort is kept on the note, so FirstBatchId and any index into StockItems read the lines
    // in operation-name order after this call.
    StockItems.Sort(TSortProperty{QStringLiteral("StockOperationType"), false});
    return StockItems.GetItem(0)->OperationRef;
}

// Not const, because finding the related operation sorts the lines.
QString TDeliveryNote::PartnerName() {
    return TOperationTypes::IsOperationOfKind(RelatedOperationType(), TOperationTypes::ReceiptKinds) ? CompanyName
                                                                                                     : DeliveryName;
}

// Stops at the first line of a matching kind; the order of the lines does not matter here.
bool TDeliveryNote::HasOperationType(TOperationSet kindSet) const {
    for (int i = 0; i < StockItems.Count(); ++i)
        if (TOperationTypes::IsOperationOfKind(StockItems.GetItem(i)->OperationRef, kindSet))
            return true;
    return false;
}

int32_t TDeliveryNote::FirstBatchId() const {
    return StockItems.Count() == 0 ? 0 : StockItems.GetItem(0)->BatchId;
}

void TDeliveryNote::PrepareCorrection(const TStockItemList& storedLines, int32_t correctionOperation) {
    // Checked before any line is touched, so a wrong operation leaves the note unchanged.
    if (correctionOperation != TOperationTypes::DeliveryNoteReceiptCorrection &&
        correctionOperation != TOperationTypes::OtherOrvanReceiptCorrection)
        throw EKalvoError(QStringLiteral("A \"forásművelet\" (%1) nem megfelelő!!")
                              .arg(TOperationTypes::DisplayName(correctionOperation)));
    // The cancellation operation is fixed per call and given to every copy appended below.
    const int32_t cancellation = TOperationTypes::GetCancellationOperation(correctionOperation);
    // The copy keeps the stored line's Id and quantity, and only its operation and note reference
    // change.
    const auto appendCancelled = [this, cancellation](const TStockItem& stored) {
        auto copy = std::make_unique<TStockItem>(stored);
        copy->OperationRef = cancellation;
        copy->DeliveryNoteRef = Id;
        StockItems.Add(std::move(copy));
    };

    // Only the lines the user left in the note are visited, not the cancellations appended here.
    const int editedCount = StockItems.Count();
    for (int i = 0; i < editedCount; ++i) {
        TStockItem* edited = StockItems.GetItem(i);
        // Matched by Id: a line added during the correction (Id -1) replaces nothing, and of two stored lines
        // of one medicine and expiry day only the edited one is cancelled. Matching by medicine and expiry
        // would cancel the first of them, while it also stays in the note under the same Id.
        const TStockItem* stored = edited->IsIdUndefined() ? nullptr : storedLines.FindById(edited->Id);
        // A line whose quantity is unchanged keeps its Id and operation and stays in the note as
        // it was stored.
        if (stored == nullptr || stored->Quantity == edited->Quantity)
            continue;
        appendCancelled(*stored);
        // With its Id cleared, the edited line is stored as a new line, while the cancellation
        // copy now carries the old Id.
        edited->Id = UndefinedId();
        edited->OperationRef = correctionOperation;
    }
    for (int i = 0; i < storedLines.Count(); ++i) {
        const TStockItem* stored = storedLines.GetItem(i);
        if (StockItems.FindById(stored->Id) == nullptr)
            appendCancelled(*stored);
    }
}
