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
    };

    static constexpr const char* MsgNoIdentityType = "Az azonosító típus megadása kötelező!";
    static constexpr const char* MsgNoNationality = "Állampolgárság megadása kötelező!";
    static constexpr const char* MsgNoName = "A Páciens neve nincs megadva!";
    static constexpr const char* MsgNoGender = "A Páciens neme nincs megadva!";
    static constexpr const char* MsgBadBirthDate = "A megadott születési dátum érvénytelen!";
    static constexpr const char* MsgHungarianNeedsTaj = "Magyar állampolgár esetén csak TAJ fogadható el!";
    static constexpr const char* MsgBadTaj = "Érvénytelen TAJ!";

    // The messages about the fields, in the order they are shown; empty when the fields are valid. The
    // nationality rule speaks only when every field is filled in right.
    static QStringList FieldMessages(const TEntry& entry, TDateTime today);
    // False only for a TAJ number that fails its check; other identity numbers are not checked (not even
    // an empty one).
    static bool IsIdNumberValid(const TEntry& entry);
};
