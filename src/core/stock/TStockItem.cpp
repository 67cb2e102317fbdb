/*
 * Implements one stock journal line: its constructors, a text form, and its sign and cancelled
 * state, which are looked up through TOperationTypes by OperationRef. The sign and the cancelled
 * state are not stored but derived on each call, so RelabelAsCancelled changes both at once.
 */
#include "core/stock/TStockItem.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TUiUtils.h"
#include "core/stock/TOperationTypes.h"

#include <QLocale>
#include <QStringList>

// Only CreationDate is set here, from the clock at construction, and every other field keeps the
// default from its declaration.
TStockItem::TStockItem() : CreationDate(TClock().Now()) {}

TStockItem::TStockItem(int32_t id, int32_t stockItemRef, int32_t batchId, int32_t operationRef, int32_t tttRef,
                       QString tttName, TDateTime expirationDate, int32_t deliveryNoteRef, int32_t prescriptionRef,
                       double quantity, TDateTime stockDate, TDateTime creationDate)
    : TBaseIdentifiedBusinessItem(id), StockItemRef(stockItemRef), BatchId(batchId), OperationRef(operationRef),
      TTTRef(tttRef), TTTName(std::move(tttName)), ExpirationDate(expirationDate), Quantity(quantity),
      DeliveryNoteRef(deliveryNoteRef), PrescriptionRef(prescriptionRef), StockDate(stockDate),
      CreationDate(creationDate) {}

QString TStockItem::ToString() const {
    // Joined rather than filled in with arg(), so that a "%1" inside a medicine name stays as it is.
    const QStringList parts = {QString::number(Id),
                               QString::number(StockItemRef),
                               QString::number(BatchId),
                               QString::number(OperationRef),
                               QString::number(TTTRef),
                               QLatin1Char('\'') + TTTName + QLatin1Char('\''),
                               DateTimeToIsoText(ExpirationDate),
                               QString::number(DeliveryNoteRef),
                               QString::number(PrescriptionRef),
                               QString::number(Quantity, 'g', QLocale::FloatingPointShortest),
                               DateTimeToIsoText(StockDate),
                               DateTimeToIsoText(CreationDate)};
    return ClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

int32_t TStockItem::Multiplier() const {
    return TOperationTypes::Multiplier(OperationRef);
}

double TStockItem::SignedQuantity() const {
    // For example 5 units on a prescription line (operation 16, multiplier -1) give -5. The same
    // line relabelled to 19 (multiplier 0) gives 0.
    return Quantity * Multiplier();
}

bool TStockItem::IsCancelled() const {
    return TOperationTypes::IsOperationInSet(OperationRef, TOperationTypes::CancellingOperations);
}

void TStockItem::RelabelAsCancelled() {
    const int32_t cancellation = TOperationTypes::GetCancellationOperation(OperationRef);
    // Throws before OperationRef changes, so a line without a stornó stays as it was. For example
    // 17 becomes 19, while 13 throws.
    if (cancellation == 0)
        throw EKalvoError(QStringLiteral("A tétel műveletéhez (%1) nem tartozik stornó!")
                              .arg(TOperationTypes::DisplayName(OperationRef)));
    OperationRef = cancellation;
}
