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

    // The messages in the order they are shown (name first); empty when the seal can be saved. A seal number
    // must read as a number in the user's notation.
    static QStringList FieldMessages(const QString& name, const QString& sealNumber);
};
