/*
 * Applies the taking-back rules to a delivery note's operations and to a proposed taking-back day.
 */
#include "core/stock/TResumeDeliveryRules.h"

#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"

bool TResumeDeliveryRules::IsResumable(const TDeliveryNote& note) {
    return note.HasOperationType(TOperationTypes::ResumableDeliveryKinds);
}

QStringList TResumeDeliveryRules::DateMessages(TDateTime resumeDay, TDateTime tradeDate, TDateTime previousResumeDate,
                                               TDateTime today) {
    // Only the date parts are compared, so time of day never triggers a message, and both messages
    // can be returned together.
    const QDate day = resumeDay.ToDate();
    QStringList messages;
    if (day > today.ToDate())
        messages << QString::fromUtf8(MsgResumeAfterToday);
    // Without an earlier taking back its day is the zero date, which every day follows.
    if (day < tradeDate.ToDate() || day < previousResumeDate.ToDate())
        messages << QString::fromUtf8(MsgResumeTooEarly);
    return messages;
}
