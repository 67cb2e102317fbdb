#include "core/reporting/TReportRecordFormat.h"

#include "core/base/TUiUtils.h"
#include "core/masterdata/TKalvoSettings.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// A text field of the given width: its first characters, right-aligned with spaces when shorter.
QString Text(const QString& value, int width) {
    return value.size() >= width ? value.left(width) : QString(width - value.size(), QLatin1Char(' ')) + value;
}

// The same, left-aligned.
QString LeftText(const QString& value, int width) {
    return value.size() >= width ? value.left(width) : value + QString(width - value.size(), QLatin1Char(' '));
}

// A text field of zero-filled digits: "0"-padded on the left to the width, then cut to it.
QString Zeros(const QString& value, int width) {
    return Text(PadLeft(value, QLatin1Char('0'), width), width);
}

// A whole number with at least the width in digits; a longer number is written in full.
QString Number(qint64 value, int width) {
    const QString digits = QString::number(value < 0 ? -value : value);
    return (value < 0 ? QStringLiteral("-") : QString()) + PadLeft(digits, QLatin1Char('0'), width);
}

// Characters Windows-1250 has no byte for become "?", one for each character, so that a record keeps one
// byte per character. Only needed for the rare text outside the code page.
QString SingleByte(const QString& text) {
    QString result;
    result.reserve(text.size());
    QStringEncoder encoder("windows-1250");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += QLatin1Char('?');
            ++i;
            continue;
        }
        const QByteArray bytes = encoder.encode(QString(c));
        result += (bytes.size() == 1 && (bytes != "?" || c == QLatin1Char('?')) && !encoder.hasError())
                      ? c
                      : QChar(QLatin1Char('?'));
        encoder.resetState();
    }
    return result;
}

QByteArray Encode(const QString& record, int length, const std::function<QString()>& sanitized) {
    QStringEncoder encoder("windows-1250");
    QByteArray bytes = encoder.encode(record);
    if (bytes.size() != length || encoder.hasError())
        bytes = QStringEncoder("windows-1250").encode(sanitized());
    return bytes;
}

QString SealText(const QString& sealNumber) {
    // Characters 1-5, then characters 6-7 "0"-padded to two.
    return sealNumber.left(5) + PadLeft(sealNumber.mid(5, 2), QLatin1Char('0'), 2);
}

QString BodyText(const TReportRowValues& row, const TKalvoSettings& settings, TDateTime periodStart,
                 TDateTime periodEnd) {
    const QString quantity = TReportRecordFormat::FixedText(row.Quantity, 7, 6);
    const QString amount = TReportRecordFormat::FixedText(row.QAV_FAB * row.Quantity, 9, 2);
    const QString zeroAmount = TReportRecordFormat::FixedText(0.0, 9, 2);
    const QString transactionType = row.AttendanceDate >= periodStart ? QStringLiteral("T0") : row.TransactionTypeRef;
    const QString deliveryNote = row.DeliveryNoteNumber.isEmpty() ? QStringLiteral("1") : row.DeliveryNoteNumber;

    QString record;
    record.reserve(TReportRecordFormat::BodyLength);
    record += Text(TReportRecordFormat::DateText(row.PrescriptionDate), 8); //  1
    record += Text(TReportRecordFormat::DateText(row.RedemptionDate), 8);   //  2
    record += Text(TReportRecordFormat::DateText(row.AttendanceDate), 8);   //  3
    record += Text(TReportRecordFormat::DateText(periodEnd), 8);            //  4
    record += QStringLiteral("000000"
                             "0"); //  5-7
    record += Text(TReportRecordFormat::CountyCode(settings.CountryCode) +
                       TReportRecordFormat::PartnerCode(settings.PartnerCode),
                   6);                                                          //  8
    record += Zeros(settings.DealerCode, 4);                                    //  9
    record += LeftText(PadRight(row.PrescriptionId, QLatin1Char(' '), 18), 18); // 10
    record += Zeros(row.ANTSZNumber, 9);                                        // 11
    record += Text(SealText(row.SealNumber), 7);                                // 12
    record += Zeros(row.JurnalNumber, 10);                                      // 13
    record += Zeros(row.QAV_TTT, 9);                                            // 14
    record += Zeros(row.QAV_TTT, 9);                                            // 15
    record += QString(13, QLatin1Char('0'));                                    // 16
    record += Zeros(deliveryNote, 18);                                          // 17
    record += QString(18, QLatin1Char('0'));                                    // 18
    record += Text(transactionType, 2);                                         // 19
    record += QLatin1Char('7');                                                 // 20
    record += Zeros(settings.IndicationCode(), 3);                              // 21
    record += QString(10, QLatin1Char('0'));                                    // 22
    record += QStringLiteral("00");                                             // 23
    record += Zeros(row.QAV_AFA.trimmed(), 2);                                  // 24
    record += Text(quantity, 14);                                               // 25
    record += Text(amount, 12);                                                 // 26
    record += Text(amount, 12);                                                 // 27
    record += Text(amount, 12);                                                 // 28
    record += Text(zeroAmount, 12);                                             // 29
    record += Text(zeroAmount, 12);                                             // 30
    record += Text(Text(row.NationalityRef, 3) + Text(PadLeft(row.PatientId, QLatin1Char('0'), 20), 20) +
                       Text(row.IdentityTypeRef, 2),
                   25);                                              // 31
    record += Text(TReportRecordFormat::DateText(row.BirthDate), 8); // 32
    record += QString(13, QLatin1Char('0'));                         // 33
    record += Zeros(row.BNORef, 5);                                  // 34
    record += Zeros(row.RegistryNumber, 9);                          // 35
    record += QString(9, QLatin1Char('0'));                          // 36
    record += QString(32, QLatin1Char(' '));                         // 37
    record += QStringLiteral("00000");                               // 38
    record += QStringLiteral("00");                                  // 39
    record += QStringLiteral("000");                                 // 40
    record += QLatin1Char('0');                                      // 41
    record += QLatin1Char('2');                                      // 42
    record += QLatin1Char('N');                                      // 43
    record += Text(quantity, 14);                                    // 44
    return record;
}
} // namespace

QString TReportRecordFormat::CountyCode(const QString& countryCode) {
    return PadLeft(countryCode, QLatin1Char('0'), 2).left(2);
}

QString TReportRecordFormat::PartnerCode(const QString& partnerCode) {
    return PadLeft(partnerCode, QLatin1Char('0'), 4).left(4);
}

QString TReportRecordFormat::DateText(TDateTime value) {
    const QDate date = value.IsZero() ? QDate(1899, 12, 30) : value.ToDate();
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString TReportRecordFormat::FixedText(double value, int intDigits, int decimals) {
    if (!std::isfinite(value))
        value = 0.0;
    const bool negative = std::signbit(value);
    // The 15 significant digits a double reliably holds, as decimal digits and an exponent: "d.dddde+xx".
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    const int pointPosition = scientific.mid(e + 1).toInt() + 1;

    QString integerPart;
    QString fraction;
    if (pointPosition <= 0) {
        fraction = QString(-pointPosition, QLatin1Char('0')) + digits;
    } else if (pointPosition >= digits.size()) {
        integerPart = digits + QString(pointPosition - digits.size(), QLatin1Char('0'));
    } else {
        integerPart = digits.left(pointPosition);
        fraction = digits.mid(pointPosition);
    }
    bool roundUp = false;
    if (fraction.size() > decimals) {
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    } else {
        fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
    }
    QString number = integerPart + fraction;
    if (roundUp) {
        qsizetype i = number.size() - 1;
        for (; i >= 0; --i) {
            if (number.at(i) == QLatin1Char('9')) {
                number[i] = QLatin1Char('0');
            } else {
                number[i] = QChar(number.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            number.prepend(QLatin1Char('1'));
    }
    QString whole = number.left(number.size() - decimals);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    whole = PadLeft(whole, QLatin1Char('0'), std::max(intDigits, 1));
    const QString frac = number.right(decimals);
    const bool isZero = std::all_of(number.cbegin(), number.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    return (negative && !isZero ? QStringLiteral("-") : QString()) + whole +
           (decimals > 0 ? QLatin1Char('.') + frac : QString());
}

QByteArray TReportRecordFormat::HeaderRecord(const QString& certNumber, TVersionNumber version,
                                             const QString& countryCode, const QString& partnerCode, int mediaCount,
                                             int recordCount, TDateTime periodStart, TDateTime periodEnd,
                                             int serialNumber) {
    const auto text = [&](const QString& cert) {
        return Text(cert, 4) +
               Text(QStringLiteral("%1.%2").arg(Number(version.Major(), 2), Number(version.Minor(), 2)), 5) +
               Text(CountyCode(countryCode), 2) + Text(PartnerCode(partnerCode), 4) + Number(mediaCount, 2) +
               Number(recordCount, 6) + Text(DateText(periodStart), 8) + Text(DateText(periodEnd), 8) +
               Number(serialNumber, 10) + QStringLiteral("00");
    };
    const QString record = text(certNumber);
    return Encode(record, record.size(), [&] { return Text(SingleByte(certNumber), 4) + record.mid(4); });
}

QByteArray TReportRecordFormat::BodyRecord(const TReportRowValues& row, const TKalvoSettings& settings,
                                           TDateTime periodStart, TDateTime periodEnd) {
    const QString record = BodyText(row, settings, periodStart, periodEnd);
    return Encode(record, record.size(), [&] {
        TReportRowValues clean = row;
        for (QString* text :
             {&clean.PrescriptionId, &clean.SerialNumber, &clean.TransactionTypeRef, &clean.BNORef, &clean.JurnalNumber,
              &clean.RegistryNumber, &clean.DeliveryNoteNumber, &clean.QAV_TTT, &clean.QAV_AFA, &clean.ANTSZNumber,
              &clean.SealNumber, &clean.PatientId, &clean.NationalityRef, &clean.IdentityTypeRef})
            *text = SingleByte(*text);
        TKalvoSettings cleanSettings = settings;
        for (QString* text : {&cleanSettings.CountryCode, &cleanSettings.PartnerCode, &cleanSettings.DealerCode,
                              &cleanSettings.Indication})
            *text = SingleByte(*text);
        return BodyText(clean, cleanSettings, periodStart, periodEnd);
    });
}
