#pragma once

#include <QString>

// The rules of the prescription's own numbers that the redemption dialog checks as the user types them.
class TPrescriptionRules {
public:
    TPrescriptionRules() = delete;

    // Limits of the dialog's fields.
    static constexpr int PrescriptionIdMaxLength = 18;
    static constexpr int JurnalNumberMaxLength = 10;
    static constexpr int RegistryNumberMaxLength = 9;
    static constexpr int PatientNameMaxLength = 50;
    static constexpr int DoctorSealNumberMaxLength = 7;
    static constexpr int DoctorNameMaxLength = 50;
    static constexpr int ANTSZNumberMaxLength = 18;

    // The printed forms a prescription identifier comes in; each has its own check digit.
    enum TPrescriptionIdForm {
        pfNone,
        // 18 digits: "21", fifth digit 0, 17th digit 1 to 5; the 18th digit checks the first 17.
        pfOutpatient,
        // 18 digits: first 9, third 0, 17th 9; the 18th digit checks the first 17.
        pfSpecial,
        // 18 digits: first 2, ending in "00000"; the 13th digit checks the first 12.
        pfShort,
    };

    // The form of the identifier (blanks around it ignored); pfNone for anything else.
    static TPrescriptionIdForm PrescriptionIdForm(const QString& prescriptionId);
    // True when the identifier (blanks around it ignored) has one of the forms and its check digit is right.
    // In development mode the check digit is not compared and an identifier of no known form passes too.
    static bool IsValidPrescriptionId(const QString& prescriptionId, bool developmentMode);

    // Exactly 10 characters, of which the 3rd to the 10th read as a whole number.
    static bool IsValidJurnalNumber(const QString& jurnalNumber);
    // The journal number as the field shows it once left: trimmed, and 8 or 9 characters padded with leading
    // zeros to 10.
    static QString NormalizedJurnalNumber(const QString& jurnalNumber);

    // Whether the doctor's seal number is typed by the user rather than read from the identifier: when the
    // identifier's 17th character is "4" or "5", or it has no 17th character.
    static bool IsSealNumberTyped(const QString& prescriptionId);
    // The seal number printed inside the identifier: characters 6 to 10 of an 18-character identifier,
    // characters 2 to 6 of any other (as far as it reaches).
    static QString SealNumberFromPrescriptionId(const QString& prescriptionId);
};
