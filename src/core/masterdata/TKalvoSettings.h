#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseBusinessItem.h"

#include <QString>
#include <QUuid>

// The institution's identity, written into every report record, document number and printout. The data folder
// holds at most one of it (table KalvoSetting).
class TKalvoSettings : public TBaseBusinessItem {
public:
    // The indication every record saved by this program carries.
    static constexpr const char* DefaultIndication = "C19";

    // A new record: texts empty, the default indication, no opening stock yet and a fresh workstation identity.
    TKalvoSettings();
    // From stored values; the workstation identity as its braced text. A malformed identity raises EKalvoError.
    TKalvoSettings(QString countryCode, QString partnerCode, QString partnerName, QString dealerCode,
                   QString dealerAddress, QString indication, const QString& workStationIdText,
                   TDateTime stockOpenDate);
    TKalvoSettings(const TKalvoSettings&) = default;
    TKalvoSettings& operator=(const TKalvoSettings&) = default;

    // The indication up to its first "#" when that stands at the fourth place or later; otherwise all of it.
    QString IndicationCode() const;
    // The workstation identity as 38 characters: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    QString WorkStationIDText() const;
    // True while none of the five identifying texts has been filled in.
    bool IsEmpty() const;
    // The partner name is left out of trace lines.
    QString ToString() const override;

    // The braced upper-case text of an identity, and its reverse; the reverse accepts only that form.
    static QString GuidToText(const QUuid& guid);
    static QUuid TextToGuid(const QString& text);

    QString CountryCode;
    QString PartnerCode;
    QString PartnerName;
    QString DealerCode;
    QString DealerAddress;
    QString Indication;
    QUuid WorkStationID;
    TDateTime StockOpenDate;
};
