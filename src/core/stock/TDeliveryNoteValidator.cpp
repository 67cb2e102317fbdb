/*
 * Checks the dialog's fields in a fixed order and collects a message for each failed check, so all
 * the errors can be shown at once. ComparableNumber gives the form of a number used when it is
 * compared with the stored ones.
 */
#include "core/stock/TDeliveryNoteValidator.h"

#include "core/stock/TDeliveryNoteMode.h"

namespace {
// The messages hold accented letters, so they are decoded as UTF-8.
void AddIf(QStringList& messages, bool failed, const char* message) {
    if (failed)
        messages << QString::fromUtf8(message);
}
} // namespace

QStringList TDeliveryNoteValidator::FieldMessages(const TEntry& entry, TDateTime today) {
    const TDeliveryNoteMode mode(entry.Kind);
    // Dates become days, so a time of day on either side changes no result.
    const QDate day = today.ToDate();
    const QDate deliveryDay = entry.DeliveryDate.ToDate();
    const QDate tradeDay = entry.TradeDate.ToDate();
    QStringList messages;
    AddIf(messages, entry.SourceName.trimmed().isEmpty(), MsgNoSourceName);
    AddIf(messages, entry.SourceAddress.trimmed().isEmpty(), MsgNoSourceAddress);
    AddIf(messages, entry.DeliveryNoteNumber.trimmed().isEmpty(), MsgNoNumber);
    // The receiver's name is not required.
    AddIf(messages, entry.DeliveryAddress.trimmed().isEmpty(), MsgNoDeliveryAddress);
    // A date equal to today passes; only a later day fails.
    AddIf(messages, deliveryDay > day, MsgBadDeliveryDate);
    AddIf(messages, tradeDay > day, MsgBadTradeDate);
    // addMonths clamps to the month's end: a delivery on a 31st whose third month after has 30
    // days allows performance up to that 30th.
    AddIf(messages,
          mode.LimitsTradeDateAfterDeliveryDate() && tradeDay > deliveryDay.addMonths(MaxMonthsFromDeliveryToTrade),
          MsgTradeDateTooLate);
    AddIf(messages, entry.LineCount == 0, MsgNoLines);
    AddIf(messages, mode.IsWithdrawal() && entry.ReasonDetailsEnabled && entry.ReasonDetails.isEmpty(), MsgNoReason);
    return messages;
}

// Only ordinary spaces are removed, so "AB 12 3" becomes "AB123".
QString TDeliveryNoteValidator::ComparableNumber(const QString& deliveryNoteNumber) {
    QString number = deliveryNoteNumber;
    number.remove(QLatin1Char(' '));
    return number;
}
