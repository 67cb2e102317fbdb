#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <QStringList>

// The rules the delivery note dialog checks before it saves, in the order it reports them.
class TDeliveryNoteValidator {
public:
    TDeliveryNoteValidator() = delete;

    // What the dialog holds when OK is pressed.
    struct TEntry {
        int Kind = 0;
        QString SourceName;
        QString SourceAddress;
        QString DeliveryNoteNumber;
        QString DeliveryAddress;
        TDateTime DeliveryDate;
        TDateTime TradeDate;
        int LineCount = 0;
        // The withdrawal's own reason: whether its field is open ("Egyéb" chosen) and what it holds.
        bool ReasonDetailsEnabled = false;
        QString ReasonDetails;
    };

    static constexpr const char* MsgNoSourceName = "A szállító cég nevének megadása kötelező!";
    static constexpr const char* MsgNoSourceAddress = "A szállító cég címének megadása kötelező!";
    static constexpr const char* MsgNoNumber = "A szállítólevél számának kitöltése kötelező!";
    static constexpr const char* MsgNoDeliveryAddress = "A szállítási cím megadása kötelező!";
    static constexpr const char* MsgBadDeliveryDate = "Érvénytelen szállítási dátum!";
    static constexpr const char* MsgBadTradeDate = "Érvénytelen teljesítési dátum!";
    static constexpr const char* MsgTradeDateTooLate =
        "A szállítás dátuma legfeljebb három hónappal előzheti meg a teljesítés dátumát!";
    static constexpr const char* MsgNoLines = "A tétel lista üres!";
    static constexpr const char* MsgNoReason = "Kérem adja meg a selejtezés indoklását!";
    // The checks against the stored data, made once the fields are right.
    static constexpr const char* MsgQuantityNotAvailable = "A megadott mennyiség a raktárkészlet szerint nem kiadható!";
    static constexpr const char* MsgNumberNotUnique = "A szállítólevél számának egyedinek kell lennie!";
    // A receipt correction that would leave less than what was already issued from the line: the medicine, its
    // expiry day and the quantity already used take the places %1, %2 and %3.
    static constexpr const char* MsgCorrectionBelowUsed =
        "Nem lehet a rendelkezésre álló készlet alá korrigálni! %1 (lejárat: %2): már felhasznált mennyiség: %3.";

    // How long a receipt's performance may follow its issue.
    static constexpr int MaxMonthsFromDeliveryToTrade = 3;

    // The messages about the fields, in the order they are shown; empty when the fields are right. Dates are
    // compared as days.
    static QStringList FieldMessages(const TEntry& entry, TDateTime today);
    // The number as it is compared with the stored ones: blanks do not tell two numbers apart.
    static QString ComparableNumber(const QString& deliveryNoteNumber);
};
