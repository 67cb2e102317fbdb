#pragma once

#include <QString>
#include <QStringList>

// The rules the doctor seal dialog checks before it saves.
class TDoctorSealValidator {
public:
    TDoctorSealValidator() = delete;

    static constexpr const char* MsgNoName = "Az orvos neve nincs megadva!";
    static constexpr const char* MsgNoSealNumber = "A pecsétszám nincs megadva!";
    static constexpr const char* MsgBadSealNumber = "Az orvospecsétszám érvénytelen!";
    static constexpr const char* MsgSealNumberTaken = "A megadott pecsétszámmal már létezik orvospecsét: %1 (%2)!";

    // The messages in the order they are shown (name first); empty when the seal can be saved. A seal number,
    // blanks around it dropped, must be digits only: a seal is found by its number as text, so " 12" or "1e2"
    // would be another seal than "12" or "100".
    static QStringList FieldMessages(const QString& name, const QString& sealNumber);
    // The seal number as it is stored: without the blanks around it.
    static QString NormalizedSealNumber(const QString& sealNumber) { return sealNumber.trimmed(); }
};
