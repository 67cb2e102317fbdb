/*
 * Builds the institution settings record, either new with a fresh workstation identity or from
 * stored values whose identity text is checked strictly. It also derives the indication code, the
 * identity text, an emptiness test and a trace line. GuidToText and TextToGuid convert the
 * identity between QUuid and its braced upper-case text.
 */
#include "core/masterdata/TKalvoSettings.h"

#include "core/base/EKalvoError.h"
#include "core/base/TUiUtils.h"

#include <QRegularExpression>

TKalvoSettings::TKalvoSettings() : Indication(QLatin1String(DefaultIndication)), WorkStationID(QUuid::createUuid()) {}

TKalvoSettings::TKalvoSettings(QString countryCode, QString partnerCode, QString partnerName, QString dealerCode,
                               QString dealerAddress, QString indication, const QString& workStationIdText,
                               TDateTime stockOpenDate)
    : CountryCode(std::move(countryCode)), PartnerCode(std::move(partnerCode)), PartnerName(std::move(partnerName)),
      DealerCode(std::move(dealerCode)), DealerAddress(std::move(dealerAddress)), Indication(std::move(indication)),
      WorkStationID(TextToGuid(workStationIdText)), StockOpenDate(stockOpenDate) {}

QString TKalvoSettings::IndicationCode() const {
    // Position counted from 1, as the report layout describes it.
    const qsizetype position = Indication.indexOf(QLatin1Char('#')) + 1;
    // With Indication "C19#x" the '#' is at position 4, so the code is "C19"; with "AB#C"
    // (position 3) or no '#' (position 0) the whole text is returned.
    return position < 4 ? Indication : Indication.left(position - 1);
}

QString TKalvoSettings::WorkStationIDText() const {
    return GuidToText(WorkStationID);
}

bool TKalvoSettings::IsEmpty() const {
    // Indication, identity and opening date are left out because they have defaults.
    return CountryCode.isEmpty() && PartnerCode.isEmpty() && PartnerName.isEmpty() && DealerCode.isEmpty() &&
           DealerAddress.isEmpty();
}

QString TKalvoSettings::ToString() const {
    return QStringLiteral("%1('%2', '%3', '%4', '%5', '%6', %7, %8)")
        .arg(ClassName(), CountryCode, PartnerCode, DealerCode, DealerAddress, Indication, WorkStationIDText(),
             DateTimeToIsoText(StockOpenDate));
}

QString TKalvoSettings::GuidToText(const QUuid& guid) {
    // Upper-casing gives the stored form, which TextToGuid accepts back.
    return guid.toString(QUuid::WithBraces).toUpper();
}

QUuid TKalvoSettings::TextToGuid(const QString& text) {
    // Only the stored form: QUuid alone would also take it without braces or with surrounding junk.
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    if (!form.match(text).hasMatch())
        throw EKalvoError(QStringLiteral("A(z) '%1' nem érvényes számítógép azonosító!").arg(text));
    return QUuid::fromString(text);
}
