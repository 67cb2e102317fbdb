/*
 * Holds the constructor and the trace text of a hand-over batch row. ToString lists the
 * identifying fields, the delivered and prescribed quantities, the delivery note and the four
 * dates in a fixed order, with texts in single quotes and quantities in their shortest form.
 */
#include "core/stock/TStockOfOtherInstituteViewItem.h"

#include "core/base/TUiUtils.h"

#include <QLocale>
#include <QStringList>

// The parameters take the four quantities before the delivery note, while the members are declared
// with the delivery note first; the initializer list follows the declaration order, which is the
// order C++ always runs it in.
TStockOfOtherInstituteViewItem::TStockOfOtherInstituteViewItem(
    int32_t id, int32_t batchId, int32_t tttRef, QString tttName, TDateTime expirationDate, int32_t operationRef,
    double resumedQuantity, double deliveredQuantity, double prescribedQuantity, double availableQuantity,
    int32_t deliveryNoteRef, QString deliveryNoteNumber, QString deliveryName, QString deliveryAddress,
    TDateTime deliveryDate, TDateTime tradeDate, TDateTime resumeDate, TDateTime creationDate)
    : TBaseIdentifiedBusinessItem(id), BatchId(batchId), TTTRef(tttRef), TTTName(std::move(tttName)),
      ExpirationDate(expirationDate), OperationRef(operationRef), DeliveryNoteRef(deliveryNoteRef),
      DeliveryNoteNumber(std::move(deliveryNoteNumber)), DeliveryName(std::move(deliveryName)),
      DeliveryAddress(std::move(deliveryAddress)), ResumedQuantity(resumedQuantity),
      DeliveredQuantity(deliveredQuantity), PrescribedQuantity(prescribedQuantity),
      AvailableQuantity(availableQuantity), DeliveryDate(deliveryDate), TradeDate(tradeDate), ResumeDate(resumeDate),
      CreationDate(creationDate) {}

QString TStockOfOtherInstituteViewItem::ToString() const {
    // QString::number ignores the locale, so 1.5 gives "1.5" and 2.0 gives "2" whatever the user's
    // language is.
    const auto number = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    const auto quoted = [](const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); };
    // Joined rather than filled in with arg(), so that a "%1" inside a name stays as it is. The taken-back
    // and still-available quantities are left out, as the trace lines have always shown it.
    const QStringList parts = {QString::number(Id),
                               QString::number(BatchId),
                               QString::number(TTTRef),
                               quoted(TTTName),
                               DateTimeToIsoText(ExpirationDate),
                               QString::number(OperationRef),
                               number(DeliveredQuantity),
                               number(PrescribedQuantity),
                               QString::number(DeliveryNoteRef),
                               quoted(DeliveryNoteNumber),
                               quoted(DeliveryName),
                               quoted(DeliveryAddress),
                               DateTimeToIsoText(DeliveryDate),
                               DateTimeToIsoText(TradeDate),
                               DateTimeToIsoText(ResumeDate),
                               DateTimeToIsoText(CreationDate)};
    // The result is the class name with sixteen parts in parentheses, separated by a comma and a
    // space.
    return ClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
