#pragma once

#include "core/base/TDateTime.h"

#include <QString>
#include <QStringList>

// The rules the redemption dialog checks before it saves, in the order it reports them.
class TPrescriptionValidator {
public:
    TPrescriptionValidator() = delete;

    // What the dialog holds when OK is pressed. Codes are empty when nothing is selected.
    struct TEntry {
        QString PrescriptionId;
        QString TransactionTypeRef;
        TDateTime PrescriptionDate;
        TDateTime RedemptionDate;
        TDateTime AttendanceDate;
        TDateTime BirthDate;
        QString JurnalNumber;
        QString RegistryNumber;
        QString PatientName;
        bool GenderChosen = false;
        QString IdentityTypeRef;
        QString NationalityRef;
        // The patient identifier as typed, the separators of the TAJ mask left out.
        QString PatientId;
        QString BNORef;
        // Whether medicine was picked (the pick list exists, even when empty).
        bool HasPickList = false;
        // The quantity field's text.
        QString Quantity;
        QString DoctorName;
        QString SealNumber;
    };

    static constexpr const char* MsgEmptyPrescriptionId = "A vényazonosító üres!";
    static constexpr const char* MsgBadPrescriptionId = "A vényazonosító nem megfelelő!";
    static constexpr const char* MsgBadTransactionType = "Érvénytelen jogcím kód!";
    static constexpr const char* MsgBadPrescriptionDate = "A vény dátuma érvénytelen!";
    static constexpr const char* MsgRedemptionBeforePrescription =
        "A beváltás dátuma nem lehet kisebb, mint a felírás dátuma!";
    static constexpr const char* MsgAttendanceBeforeRedemption =
        "A kezelés dátuma nem lehet kisebb, mint a beváltás dátuma!";
    static constexpr const char* MsgRedemptionTooLate = "A felírás és a beváltás között maximum 90 nap telhet el!";
    static constexpr const char* MsgBadAttendanceDate = "A kezelés dátuma érvénytelen!";
    static constexpr const char* MsgBadBirthDate = "A megadott születési dátum érvénytelen!";
    static constexpr const char* MsgBirthAfterDates =
        "A vényen szereplő dátumoknak nagyobbaknak kell lenniük, mint a születési dátum!";
    static constexpr const char* MsgNoJurnalOrRegistry =
        "Az ambuláns napló száma és/vagy kórházi törzsszám megadása kötelező!";
    static constexpr const char* MsgBadJurnalNumber = "A megadott ambuláns napló szám nem megfelelő!";
    static constexpr const char* MsgBadRegistryNumber = "A megadott kórházi törzsszám nem megfelelő!";
    static constexpr const char* MsgNoPatientName = "A páciens neve nincs megadva!";
    static constexpr const char* MsgNoGender = "A pácien neme nincs megadva!";
    static constexpr const char* MsgNoIdentityType = "Az azonosító típus megadása kötelező!";
    static constexpr const char* MsgNoNationality = "Az állampolgárság megadása kötelező!";
    static constexpr const char* MsgHungarianNeedsTaj = "Magyar állampolgár esetén csak TAJ fogadható el!";
    static constexpr const char* MsgNoBNO = "A BNO nincs megadva!";
    static constexpr const char* MsgNoMedicine = "A gyógyszer nincs megadva!";
    static constexpr const char* MsgNoQuantity = "A mennyiség nincs megadva!";
    static constexpr const char* MsgBadQuantity = "A megadott mennyiség érvénytelen!";
    static constexpr const char* MsgNoDoctorName = "Az orvos neve nincs megadva!";
    static constexpr const char* MsgNoSealNumber = "A pecsétszám nincs megadva!";
    static constexpr const char* MsgBadSealNumber = "A pecsétszám érvénytelen!";
    // The checks made one by one once the fields are right.
    static constexpr const char* MsgBadTaj = "Érvénytelen TAJ!";
    static constexpr const char* MsgQuantityNotAvailable = "A beváltani kívánt mennyiség nem áll rendelkezésre!";
    static constexpr const char* MsgPrescriptionIdExists = "A megadott vényazonosítóval már rögzített vényt!";
    static constexpr const char* MsgPrescriptionIdMissing =
        "A rendszerben nem található vény a megadott vényazonosítóval!";

    // Longest time between writing and redeeming a prescription, and the oldest patient, in years.
    static constexpr int MaxRedemptionDays = 90;
    static constexpr int MaxAgeYears = 120;

    // The messages about the fields, in the order they are shown; empty when the fields are right. Dates are
    // compared as days. The nationality rule speaks only when nothing else was found.
    static QStringList FieldMessages(const TEntry& entry, TDateTime today, bool developmentMode);
    // False only for a TAJ identity whose number fails its check.
    static bool IsTajValid(const TEntry& entry);
    // The quantity field read as a number the way the rules read it (-1 when it is not one).
    static double RequestedQuantity(const TEntry& entry);
};
