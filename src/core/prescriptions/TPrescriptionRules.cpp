/*
 * Checks prescription identifiers and journal numbers by fixed character positions.
 * PrescriptionIdForm classifies a trimmed 18-digit identifier by its prefix and marker digits, and
 * IsValidPrescriptionId then computes that form's check digit. The digit helpers index without
 * bounds checks; they rely on PrescriptionIdForm having already confirmed 18 ASCII digits.
 */
#include "core/prescriptions/TPrescriptionRules.h"

namespace {
constexpr int FullLength = 18;

// Only '0' to '9' are accepted. QChar::isDigit would also accept digits of other scripts, which
// the subtraction in Digit would misread.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An empty text passes, because the loop never runs.
bool IsDigits(const QString& text) {
    for (const QChar c : text)
        if (!IsAsciiDigit(c))
            return false;
    return true;
}

// The digit at a position counted from 1.
int Digit(const QString& text, int position) {
    return text[position - 1].unicode() - '0';
}

// Weights 3, 1, 3, 1, ... from the first digit.
int OutpatientCheckDigit(const QString& id) {
    int sum = 0;
    // For 17 ones, the nine odd positions give 27 and the eight even ones give 8. The sum is 35,
    // so the check digit is 5.
    for (int position = 1; position <= 17; ++position)
        sum += Digit(id, position) * (position % 2 == 1 ? 3 : 1);
    return sum % 10;
}

// Weights 1, 3, 1, 3, ... from the first digit. The check digit is the first character of the decimal text of
// 10 minus the remainder: a remainder of 0 gives "10", so the digit is 1, not 0 as one would expect.
QChar ShortCheckDigit(const QString& id) {
    int sum = 0;
    for (int position = 1; position <= 12; ++position)
        sum += Digit(id, position) * (position % 2 == 1 ? 1 : 3);
    // For a weighted sum of 37 this gives "3" and the digit '3'. For a sum of 40 it gives "10" and
    // the digit '1'.
    return QString::number(10 - sum % 10).at(0);
}
} // namespace

TPrescriptionRules::TPrescriptionIdForm TPrescriptionRules::PrescriptionIdForm(const QString& prescriptionId) {
    // The identifier is trimmed here as well, so callers may pass the raw field text.
    const QString id = prescriptionId.trimmed();
    if (id.size() != FullLength || !IsDigits(id))
        return pfNone;
    // id[4] is the fifth digit and id[16] the seventeenth, since indices start at 0.
    if (id.startsWith(QLatin1String("21")) && id[4] == QLatin1Char('0') && id[16] >= QLatin1Char('1') &&
        id[16] <= QLatin1Char('5'))
        return pfOutpatient;
    if (id[0] == QLatin1Char('9') && id[2] == QLatin1Char('0') && id[16] == QLatin1Char('9'))
        return pfSpecial;
    if (id[0] == QLatin1Char('2') && id.endsWith(QLatin1String("00000")))
        return pfShort;
    return pfNone;
}

bool TPrescriptionRules::IsValidPrescriptionId(const QString& prescriptionId, bool developmentMode) {
    if (developmentMode)
        return true;
    const QString id = prescriptionId.trimmed();
    switch (PrescriptionIdForm(id)) {
    case pfOutpatient:
    case pfSpecial:
        // The outpatient and special forms share the 3,1 weighting of digits 1 to 17, compared
        // against digit 18.
        return Digit(id, 18) == OutpatientCheckDigit(id);
    case pfShort:
        // id[12] is the 13th digit, which the short form compares against the first 12.
        return id[12] == ShortCheckDigit(id);
    case pfNone:
        break;
    }
    return false;
}

bool TPrescriptionRules::IsValidJurnalNumber(const QString& jurnalNumber) {
    // The length is checked on the untrimmed text, and the first two characters are never
    // examined.
    if (jurnalNumber.size() != JurnalNumberMaxLength)
        return false;
    // Read as a whole number: an optional sign, then digits only.
    QString number = jurnalNumber.mid(2);
    // Only one sign is stripped, so "ab+1234567" passes while "ab+-123456" fails.
    if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-')))
        number.remove(0, 1);
    return !number.isEmpty() && IsDigits(number);
}

QString TPrescriptionRules::NormalizedJurnalNumber(const QString& jurnalNumber) {
    const QString text = jurnalNumber.trimmed();
    // "12345678" becomes "0012345678". A text of 7 or 11 characters comes back trimmed but
    // unpadded and then fails IsValidJurnalNumber.
    if (text.size() == 8 || text.size() == 9)
        return text.rightJustified(JurnalNumberMaxLength, QLatin1Char('0'));
    return text;
}

bool TPrescriptionRules::IsSealNumberTyped(const QString& prescriptionId) {
    const QString id = prescriptionId.trimmed();
    // id[16] is the same 17th-digit marker that PrescriptionIdForm reads.
    return id.size() < 17 || id[16] == QLatin1Char('4') || id[16] == QLatin1Char('5');
}

QString TPrescriptionRules::SealNumberFromPrescriptionId(const QString& prescriptionId) {
    const QString id = prescriptionId.trimmed();
    // An 18-character identifier yields indices 5 to 9, and any other yields indices 1 to 5. mid
    // clips a shorter text without error.
    return id.size() == FullLength ? id.mid(5, 5) : id.mid(1, 5);
}
