#pragma once

#include "core/base/TDateTime.h"
#include "core/base/TVersionNumber.h"
#include "core/reporting/TReportRowValues.h"

#include <QByteArray>
#include <QString>

class TKalvoSettings;

// The fixed-width records of the monthly report to the insurer, field by field: the header record (51
// characters) and the body record of one prescription (382 characters), as Windows-1250 bytes. Every text
// field takes the first characters of its value up to its width and is right-aligned with spaces when shorter
// (the prescription identifier alone is left-aligned); numbers are zero-filled to at least their width.
class TReportRecordFormat {
public:
    TReportRecordFormat() = delete;

    static constexpr int HeaderLength = 51;
    static constexpr int BodyLength = 382;

    // A media count, record count or serial number that does not fit its field raises EKalvoError.
    static QByteArray HeaderRecord(const QString& certNumber, TVersionNumber version, const QString& countryCode,
                                   const QString& partnerCode, int mediaCount, int recordCount, TDateTime periodStart,
                                   TDateTime periodEnd, int serialNumber);
    // The fields of a body record that come from the institution settings, formatted once for a whole report.
    struct TInstitutionFields {
        QByteArray CountyAndPartner; // field 8
        QByteArray Dealer;           // field 9
        QByteArray Indication;       // field 21
    };
    static TInstitutionFields InstitutionFields(const TKalvoSettings& settings);

    // The settings give the county, partner, dealer and indication codes.
    static QByteArray BodyRecord(const TReportRowValues& row, const TKalvoSettings& settings, TDateTime periodStart,
                                 TDateTime periodEnd);
    static QByteArray BodyRecord(const TReportRowValues& row, const TInstitutionFields& institution,
                                 TDateTime periodStart, TDateTime periodEnd);

    // The county code as two characters ("0"-padded, cut) and the partner code as four.
    static QString CountyCode(const QString& countryCode);
    static QString PartnerCode(const QString& partnerCode);
    // "yyyyMMdd"; the zero date is the day 1899-12-30.
    static QString DateText(TDateTime value);
    // The value with at least intDigits digits before the "." (zero-filled) and exactly decimals after it,
    // rounded half away from zero on its 15 significant decimal digits; "." whatever the locale.
    static QString FixedText(double value, int intDigits, int decimals);
    static QByteArray FixedBytes(double value, int intDigits, int decimals);
};
