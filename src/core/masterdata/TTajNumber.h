#pragma once

#include <QString>

// The Hungarian social security number (TAJ): nine digits, the last one a check digit.
class TTajNumber {
public:
    TTajNumber() = delete;

    // True for a TAJ number whose check digit is right. Every "-" is removed first; what remains must be a
    // whole number above 0 and below 1000000000 (leading zeros count as digits of the nine). The first
    // eight digits weighed 3, 7, 3, 7, ... add up, modulo 10, to the ninth.
    static bool IsValid(const QString& text);
    // The stored number shown in groups of three, "123-456-789"; a separator stands only where digits follow.
    static QString Format(const QString& number);
};
