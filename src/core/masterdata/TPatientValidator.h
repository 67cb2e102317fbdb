#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <QStringList>

// The rules the patient dialog checks before it saves.
class TPatientValidator {
public:
    TPatientValidator() = delete;

    // What the dialog holds when OK is pressed.
    struct TEntry {
        // Codes of the selected entries; empty when none is selected.
        QString IdentityTypeRef;
        QString NationalityRef;
        QString Name;
        bool GenderChosen = false;
        TDateTime BirthDate;
        // The identity number as the field gives it.
        QString IdNumber;
        // An existing patient's number, which the dialog cannot change: it is not asked for again.
        bool IdNumberFixed = false;
    };

    static constexpr const char* MsgNoIdentityType = "Az azonosító típus megadása kötelező!";
    static constexpr const char* MsgNoIdNumber = "Az azonosító megadása kötelező!";
    static constexpr const char* MsgNoNationality = "Állampolgárság megadása kötelező!";
    static constexpr const char* MsgNoName = "A Páciens neve nincs megadva!";
    static constexpr const char* MsgNoGender = "A Páciens neme nincs megadva!";
    static constexpr const char* MsgBadBirthDate = "A megadott születési dátum érvénytelen!";
    static constexpr const char* MsgHungarianNeedsTaj = "Magyar állampolgár esetén csak TAJ fogadható el!";
    static constexpr const char* MsgBadTaj = "Érvénytelen TAJ!";
    static constexpr const char* MsgIdNumberTaken =
        "A megadott azonosítóval már van páciens a nyilvántartásban: %1 (%2).\nMegnyitja a meglévő páciens adatait?";

    // The messages about the fields, in the order they are shown; empty when the fields are valid. The
    // nationality rule speaks only when every field is filled in right. A new patient needs an identity number
    // of every identity type: the number is the patient's key, so patients without one would all share the
    // empty key and each would overwrite the one before.
    static QStringList FieldMessages(const TEntry& entry, TDateTime today);
    // False only for a TAJ number that fails its check; other identity numbers are not checked (not even
    // an empty one).
    static bool IsIdNumberValid(const TEntry& entry);
};
