#include "core/reporting/TReportRecordFormat.h"

#include "core/base/EKalvoError.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TKalvoSettings.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// Windows-1250 byte of every character of the Basic Multilingual Plane; 0 where the code page has none (the
// character U+0000 never stands in a record). Made once from the code page's own decoding: formatting tens of
// thousands of records must not open a converter for each.
const std::array<uint8_t, 65536>& CodePage() {
    static const std::array<uint8_t, 65536>* const table = [] {
        auto* bytes = new std::array<uint8_t, 65536>{};
        QStringDecoder decoder("windows-1250");
        for (int b = 1; b < 256; ++b) {
            const QString c = decoder.decode(QByteArray(1, static_cast<char>(b)));
            decoder.resetState();
            if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter && (*bytes)[c.at(0).unicode()] == 0)
                (*bytes)[c.at(0).unicode()] = static_cast<uint8_t>(b);
        }
        return bytes;
    }();
    return *table;
}

// A text in the code page, one byte per character: a character the code page has no byte for becomes "?" (a
// pair of surrogates is one character), so that every field keeps its width in bytes.
QByteArray Bytes(const QString& text) {
    const std::array<uint8_t, 65536>& codePage = CodePage();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const uint8_t b = codePage[c];
        bytes.append(b != 0 ? static_cast<char>(b) : '?');
    }
    return bytes;
}

// The number of bytes the text takes in the code page, and its first bytes appended to the record: the same as
// Bytes(), without a copy for every field.
qsizetype ByteLength(const QString& text) {
    qsizetype length = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --length;
            ++i;
        }
    return length;
}

void AppendBytes(QByteArray& record, const QString& text, qsizetype count) {
    const std::array<uint8_t, 65536>& codePage = CodePage();
    for (qsizetype i = 0; i < text.size() && count > 0; ++i, --count) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const uint8_t b = codePage[c];
        record.append(b != 0 ? static_cast<char>(b) : '?');
    }
}

// A text field of the given width: its first characters, right-aligned with spaces when shorter.
void Put(QByteArray& record, const QString& value, int width) {
    const qsizetype length = ByteLength(value);
    if (length < width)
        record.append(width - length, ' ');
    AppendBytes(record, value, std::min<qsizetype>(length, width));
}

// The same, left-aligned.
void PutLeft(QByteArray& record, const QString& value, int width) {
    const qsizetype length = ByteLength(value);
    AppendBytes(record, value, std::min<qsizetype>(length, width));
    if (length < width)
        record.append(width - length, ' ');
}

// A text field of zero-filled digits: "0"-padded on the left to the width, then cut to it.
void PutZeros(QByteArray& record, const QString& value, int width) {
    const qsizetype length = ByteLength(value);
    if (length < width)
        record.append(width - length, '0');
    AppendBytes(record, value, std::min<qsizetype>(length, width));
}

// A byte field of the given width: its first bytes, right-aligned with spaces when shorter.
void Put(QByteArray& record, const QByteArray& value, int width) {
    if (value.size() < width)
        record.append(width - value.size(), ' ');
    record.append(value.constData(), std::min<qsizetype>(value.size(), width));
}

// A whole number with at least the width in digits; a longer number is written in full.
void PutNumber(QByteArray& record, qint64 value, int width) {
    const QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    if (value < 0)
        record.append('-');
    if (digits.size() < width)
        record.append(width - digits.size(), '0');
    record.append(digits);
}

// A number of the header in its field. The insurer reads the header by positions: a value the field cannot hold
// would shift every later field, so it is refused rather than written longer.
void PutHeaderNumber(QByteArray& record, qint64 value, int width, const char* what) {
    if (value < 0 || QByteArray::number(value).size() > width)
        throw EKalvoError(QStringLiteral("A jelentés fejrekordja nem készíthető el: %1 (%2) nem fér el %3 "
                                         "számjegyen!")
                              .arg(QString::fromUtf8(what))
                              .arg(value)
                              .arg(width));
    PutNumber(record, value, width);
}

// "yyyyMMdd" without going through a time zone: the report formats hundreds of thousands of dates.
void PutDate(QByteArray& record, TDateTime value) {
    QDate date(1899, 12, 30);
    if (!value.IsZero()) {
        // Rounded to the millisecond like every other reading of a date-time.
        constexpr qint64 MsecsPerDay = 86400000;
        const qint64 msecs = std::llround(value.Days() * MsecsPerDay);
        const qint64 days = msecs >= 0 ? msecs / MsecsPerDay : -((-msecs + MsecsPerDay - 1) / MsecsPerDay);
        date = date.addDays(days);
    }
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        Put(record,
            QByteArray::number(year) + QByteArray::number(month).rightJustified(2, '0') +
                QByteArray::number(day).rightJustified(2, '0'),
            8);
        return;
    }
    const char text[8] = {static_cast<char>('0' + year / 1000),    static_cast<char>('0' + year / 100 % 10),
                          static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
                          static_cast<char>('0' + month / 10),     static_cast<char>('0' + month % 10),
                          static_cast<char>('0' + day / 10),       static_cast<char>('0' + day % 10)};
    record.append(text, 8);
}

QByteArray SealText(const QString& sealNumber) {
    // Characters 1-5, then characters 6-7 "0"-padded to two.
    const QByteArray seal = Bytes(sealNumber);
    const QByteArray tail = seal.mid(5, 2);
    return seal.left(5) + QByteArray(2 - tail.size(), '0') + tail;
}
} // namespace

QString TReportRecordFormat::CountyCode(const QString& countryCode) {
    return PadLeft(countryCode, QLatin1Char('0'), 2).left(2);
}

QString TReportRecordFormat::PartnerCode(const QString& partnerCode) {
    return PadLeft(partnerCode, QLatin1Char('0'), 4).left(4);
}

QString TReportRecordFormat::DateText(TDateTime value) {
    QByteArray text;
    PutDate(text, value);
    return QString::fromLatin1(text);
}

QString TReportRecordFormat::FixedText(double value, int intDigits, int decimals) {
    return QString::fromLatin1(FixedBytes(value, intDigits, decimals));
}

QByteArray TReportRecordFormat::FixedBytes(double value, int intDigits, int decimals) {
    if (!std::isfinite(value))
        value = 0.0;
    const bool negative = std::signbit(value);
    // The 15 significant digits a double reliably holds, as decimal digits and an exponent: "d.dddde+xx".
    const QByteArray scientific = QByteArray::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf('e');
    char digits[15];
    int digitCount = 0;
    for (qsizetype i = 0; i < e && digitCount < 15; ++i)
        if (scientific.at(i) >= '0' && scientific.at(i) <= '9')
            digits[digitCount++] = scientific.at(i);
    // The decimal point stands after pointPosition of the digits (before them when it is not positive).
    const int pointPosition = std::atoi(scientific.constData() + e + 1) + 1;
    const auto digitAt = [&](int position) { return position >= 0 && position < digitCount ? digits[position] : '0'; };
    // The value rounded to the decimals: its integer digits (at least one) and its decimal ones.
    const int integerDigits = std::max(pointPosition, 1);
    std::string number;
    number.reserve(static_cast<size_t>(integerDigits + decimals + 1));
    for (int position = pointPosition - integerDigits; position < pointPosition + decimals; ++position)
        number.push_back(digitAt(position));
    if (digitAt(pointPosition + decimals) >= '5') {
        auto it = number.rbegin();
        for (; it != number.rend() && *it == '9'; ++it)
            *it = '0';
        if (it == number.rend())
            number.insert(number.begin(), '1');
        else
            ++*it;
    }
    const bool isZero = number.find_first_not_of('0') == std::string::npos;
    const size_t wholeLength = number.size() - static_cast<size_t>(decimals);
    size_t firstDigit = number.find_first_not_of('0');
    if (firstDigit == std::string::npos || firstDigit > wholeLength)
        firstDigit = wholeLength;
    const size_t significant = wholeLength - firstDigit;
    const size_t minimum = static_cast<size_t>(std::max(intDigits, 1));
    QByteArray result;
    result.reserve(static_cast<qsizetype>(std::max(significant, minimum) + static_cast<size_t>(decimals) + 2));
    if (negative && !isZero)
        result.append('-');
    if (significant < minimum)
        result.append(static_cast<qsizetype>(minimum - significant), '0');
    result.append(number.data() + firstDigit, static_cast<qsizetype>(significant));
    if (decimals > 0)
        result.append('.').append(number.data() + wholeLength, decimals);
    return result;
}

QByteArray TReportRecordFormat::HeaderRecord(const QString& certNumber, TVersionNumber version,
                                             const QString& countryCode, const QString& partnerCode, int mediaCount,
                                             int recordCount, TDateTime periodStart, TDateTime periodEnd,
                                             int serialNumber) {
    QByteArray record;
    record.reserve(HeaderLength);
    Put(record, certNumber, 4); // 1
    QByteArray versionText;
    PutNumber(versionText, version.Major(), 2);
    versionText.append('.');
    PutNumber(versionText, version.Minor(), 2);
    Put(record, versionText, 5);                                      // 2
    Put(record, CountyCode(countryCode), 2);                          // 3
    Put(record, PartnerCode(partnerCode), 4);                         // 4
    PutHeaderNumber(record, mediaCount, 2, "az adathordozók száma");  // 5
    PutHeaderNumber(record, recordCount, 6, "a tételek száma");       // 6
    PutDate(record, periodStart);                                     // 7
    PutDate(record, periodEnd);                                       // 8
    PutHeaderNumber(record, serialNumber, 10, "a jelentés sorszáma"); // 9
    record.append("00");                                              // 10
    return record;
}

TReportRecordFormat::TInstitutionFields TReportRecordFormat::InstitutionFields(const TKalvoSettings& settings) {
    TInstitutionFields fields;
    Put(fields.CountyAndPartner, CountyCode(settings.CountryCode) + PartnerCode(settings.PartnerCode), 6);
    PutZeros(fields.Dealer, settings.DealerCode, 4);
    PutZeros(fields.Indication, settings.IndicationCode(), 3);
    return fields;
}

QByteArray TReportRecordFormat::BodyRecord(const TReportRowValues& row, const TKalvoSettings& settings,
                                           TDateTime periodStart, TDateTime periodEnd) {
    return BodyRecord(row, InstitutionFields(settings), periodStart, periodEnd);
}

QByteArray TReportRecordFormat::BodyRecord(const TReportRowValues& row, const TInstitutionFields& institution,
                                           TDateTime periodStart, TDateTime periodEnd) {
    const QByteArray quantity = FixedBytes(row.Quantity, 7, 6);
    const QByteArray amount = FixedBytes(row.QAV_FAB * row.Quantity, 9, 2);
    static const QByteArray ZeroAmount("000000000.00");

    QByteArray record;
    record.reserve(BodyLength);
    PutDate(record, row.PrescriptionDate);                                                                 //  1
    PutDate(record, row.RedemptionDate);                                                                   //  2
    PutDate(record, row.AttendanceDate);                                                                   //  3
    PutDate(record, periodEnd);                                                                            //  4
    record.append("0000000");                                                                              //  5-7
    record.append(institution.CountyAndPartner);                                                           //  8
    record.append(institution.Dealer);                                                                     //  9
    PutLeft(record, row.PrescriptionId, 18);                                                               // 10
    PutZeros(record, row.ANTSZNumber, 9);                                                                  // 11
    Put(record, SealText(row.SealNumber), 7);                                                              // 12
    PutZeros(record, row.JurnalNumber, 10);                                                                // 13
    PutZeros(record, row.QAV_TTT, 9);                                                                      // 14
    PutZeros(record, row.QAV_TTT, 9);                                                                      // 15
    record.append(13, '0');                                                                                // 16
    PutZeros(record, row.DeliveryNoteNumber.isEmpty() ? QStringLiteral("1") : row.DeliveryNoteNumber, 18); // 17
    record.append(18, '0');                                                                                // 18
    Put(record, row.AttendanceDate >= periodStart ? QByteArray("T0") : Bytes(row.TransactionTypeRef), 2);  // 19
    record.append('7');                                                                                    // 20
    record.append(institution.Indication);                                                                 // 21
    record.append(10, '0');                                                                                // 22
    record.append("00");                                                                                   // 23
    PutZeros(record, row.QAV_AFA.trimmed(), 2);                                                            // 24
    Put(record, quantity, 14);                                                                             // 25
    Put(record, amount, 12);                                                                               // 26
    Put(record, amount, 12);                                                                               // 27
    Put(record, amount, 12);                                                                               // 28
    Put(record, ZeroAmount, 12);                                                                           // 29
    Put(record, ZeroAmount, 12);                                                                           // 30
    Put(record, row.NationalityRef, 3);      // 31: nationality,
    PutZeros(record, row.PatientId, 20);     //     patient,
    Put(record, row.IdentityTypeRef, 2);     //     identity type
    PutDate(record, row.BirthDate);          // 32
    record.append(13, '0');                  // 33
    PutZeros(record, row.BNORef, 5);         // 34
    PutZeros(record, row.RegistryNumber, 9); // 35
    record.append(9, '0');                   // 36
    record.append(32, ' ');                  // 37
    record.append("00000");                  // 38
    record.append("00");                     // 39
    record.append("000");                    // 40
    record.append('0');                      // 41
    record.append('2');                      // 42
    record.append('N');                      // 43
    Put(record, quantity, 14);               // 44
    return record;
}
