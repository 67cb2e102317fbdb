/*
 * Validates TAJ numbers by their check digit and formats stored numbers for display. IsValid
 * strips dashes, reads the rest as a number of at most nine significant digits, and pads it back
 * to nine digits. It then compares the weighted sum of the first eight digits with the ninth.
 * Format only inserts separators and checks nothing.
 */
#include "core/masterdata/TTajNumber.h"

namespace {
constexpr int DigitCount = 9;
}

bool TTajNumber::IsValid(const QString& text) {
    QString digits = text;
    // Dashes may stand anywhere: "123-456-788" and "12345-6788" both become "123456788".
    digits.remove(QLatin1Char('-'));
    if (digits.isEmpty())
        return false;
    // Any other character, a blank included, makes the text invalid.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Read as a number: leading zeros carry no value, and the value must have at most nine digits.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // An all-zero text ends up empty here and fails, and so does one with more than nine
    // significant digits.
    if (digits.isEmpty() || digits.size() > DigitCount)
        return false;
    // Example: "00123" becomes "123" above and "000000123" here, so the check works on nine digits
    // whatever the leading zeros were.
    digits = digits.rightJustified(DigitCount, QLatin1Char('0'));

    // Example: "123456788" gives 1·3+2·7+3·3+4·7+5·3+6·7+7·3+8·7 = 188, and 188 mod 10 is 8, which
    // equals the ninth digit, so the number is valid.
    int sum = 0;
    for (int i = 0; i < DigitCount - 1; ++i)
        sum += digits[i].digitValue() * (i % 2 == 0 ? 3 : 7);
    return sum % 10 == digits[DigitCount - 1].digitValue();
}

// Example: "123456789" becomes "123-456-789", "12345" becomes "123-45" and "123" stays "123".
// Longer texts keep their tail in the last group: "1234567890" becomes "123-456-7890".
QString TTajNumber::Format(const QString& number) {
    QString result;
    result.reserve(number.size() + 2);
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (i == 3 || i == 6)
            result += QLatin1Char('-');
        result += number[i];
    }
    return result;
}
