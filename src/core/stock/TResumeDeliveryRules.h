#pragma once

#include "core/base/TDateTime.h"

#include <QStringList>

class TDeliveryNote;

// The rules of taking back stock handed over to another institution.
class TResumeDeliveryRules {
public:
    TResumeDeliveryRules() = delete;

    static constexpr const char* MsgResumeAfterToday = "A visszahozatal dátuma nem lehet nagyobb a napi dátumnál!";
    static constexpr const char* MsgResumeTooEarly =
        "A visszahozatal dátuma nem lehet kisebb a kiadás vagy az előző visszahozatal dátumánál!";
    // The two texts of a quantity typed into a row; shown as they stand (spelling included), not translated.
    static constexpr const char* MsgBadQuantity = "Érvénytelen menyiség érték!";
    static constexpr const char* MsgQuantityOutOfRange =
        "A visszavételezendő mennyiségnek pozitívnak kell lennie és nem lehet nagyobb a rendelkezésre állónál!";

    // A note may be taken back from when it holds a hand-over to another institution, a taking back or a
    // prescription line of another institution.
    static bool IsResumable(const TDeliveryNote& note);

    // The messages about the taking-back day, in the order they are shown: not after today, and neither
    // before the hand-over's performance day nor before the previous taking back (0: none). Compared as days.
    static QStringList DateMessages(TDateTime resumeDay, TDateTime tradeDate, TDateTime previousResumeDate,
                                    TDateTime today);
};
