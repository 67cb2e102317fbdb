#include "core/masterdata/TKalvoSettingsRules.h"

#include "core/base/TUiUtils.h"

QStringList TKalvoSettingsRules::Validate(bool countrySelected, const QString& partnerCode, const QString& partnerName,
                                          const QString& dealerCode) {
    QStringList messages;
    if (!countrySelected)
        messages << QStringLiteral("A megye megadása kötelező!");

    // The report and the document numbers carry four digits; a sign, a decimal separator or an exponent that a
    // number reader would take has no place there, and the code cannot be corrected after the first save.
    const QString partner = partnerCode.trimmed();
    if (partner.isEmpty())
        messages << QStringLiteral("Az elszámoló kód megadása kötelező!");
    else if (partner.size() != PartnerCodeLength || !IsDigitText(partner))
        messages << QStringLiteral("Az elszámoló kód érvénytelen!");

    if (partnerName.trimmed().isEmpty())
        messages << QStringLiteral("Név megadása kötelező!");

    const QString dealer = dealerCode.trimmed();
    if (dealer.isEmpty())
        messages << QStringLiteral("A forgalmazói hely kód megadása kötelező!");
    if (dealer.size() != DealerCodeLength || !dealer.startsWith(QLatin1Char('4')))
        messages << QStringLiteral("A forgalmazói hely kód érvénytelen!");
    return messages;
}
