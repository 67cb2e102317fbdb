#pragma once

#include <QString>
#include <QStringList>

// What the institution settings dialog accepts, decided without the dialog.
class TKalvoSettingsRules {
public:
    TKalvoSettingsRules() = delete;

    // Lengths of the dialog's fields.
    static constexpr int PartnerCodeLength = 4;
    static constexpr int DealerCodeLength = 4;
    static constexpr int PartnerNameMaxLength = 100;
    static constexpr int DealerAddressMaxLength = 100;

    // Every rule the typed values break, as the untranslated messages in the order the user reads them; empty
    // when they all pass. An empty dealer code breaks both of its rules. The partner code must be exactly four
    // digits 0-9 once blanks around it are dropped.
    static QStringList Validate(bool countrySelected, const QString& partnerCode, const QString& partnerName,
                                const QString& dealerCode);
};
