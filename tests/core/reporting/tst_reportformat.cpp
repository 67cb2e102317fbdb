/*
 * Checks the fixed-width text records of the prescription report and how TPrescriptionReport
 * derives its period, part number and output paths. Whole header and body records are compared
 * byte for byte with expected files under KALVO_TEST_DATA/report. Single body fields are checked
 * by their 1-based position after one change to TypicalRow() or Settings(). Records are built for
 * the same one-month period throughout, and a TFixedClock makes the creation stamp in the paths
 * repeatable.
 */
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/reporting/TReportRecordFormat.h"

#include <QFile>
#include <QtTest>
#include <functional>

using TRowChange = std::function<void(TReportRowValues&, TKalvoSettings&)>;
// Registering the std::function type lets bodyFields_data store a change per row in a QTest data
// column.
Q_DECLARE_METATYPE(TRowChange)

namespace {
QByteArray Expected(const QString& name) {
    QFile file(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/report/") + name);
    // If the file cannot be opened, an empty array is returned, so the comparison fails instead of
    // the test aborting.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TKalvoSettings Settings() {
    // The county code "13" and the partner code "123" come out as "130123" in the export name, and
    // the braced identifier appears there without its braces.
    return TKalvoSettings(QStringLiteral("13"), QStringLiteral("123"), QStringLiteral("Próba Orvan"),
                          QStringLiteral("45"), QStringLiteral("Budapest"), QStringLiteral("C19"),
                          QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"), TDateTime());
}

// Functions, not constants: the date conversions need the other file's statics to be ready.
TDateTime MarchStart() {
    return TDateTime::FromYmd(2009, 3, 1);
}
TDateTime MarchEnd() {
    // The last millisecond of the day, so a redemption late on the final day still falls inside
    // the period.
    return TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59, 999)));
}

// The prescription of the first expected record.
TReportRowValues TypicalRow() {
    TReportRowValues row;
    row.PrescriptionDate = TDateTime::FromYmd(2009, 3, 2);
    row.RedemptionDate = TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 5), QTime(10, 30)));
    row.AttendanceDate = TDateTime::FromYmd(2009, 3, 5);
    row.PrescriptionId = QStringLiteral("ABC12");
    row.SerialNumber = QStringLiteral("999");
    row.TransactionTypeRef = QStringLiteral("T5");
    row.BNORef = QStringLiteral("J10");
    row.JurnalNumber = QStringLiteral("77");
    row.RegistryNumber = QStringLiteral("5");
    row.Quantity = 2.5;
    row.QAV_TTT = QStringLiteral("123456");
    row.QAV_AFA = QStringLiteral(" 5 ");
    row.QAV_FAB = 1234.567;
    row.QAV_TAB = 99.0;
    row.ANTSZNumber = QStringLiteral("0");
    row.SealNumber = QStringLiteral("12345");
    row.PatientId = QStringLiteral("123456789");
    row.NationalityRef = QStringLiteral("HUN");
    row.IdentityTypeRef = QStringLiteral("01");
    row.BirthDate = TDateTime::FromYmd(1950, 7, 15);
    return row;
}

// The late prescription of the second expected record.
TReportRowValues LateRow() {
    // Each override is set to overflow or test its field. The 20-character identifier is cut to
    // 18, the ANTSZ number has 11 digits and the seal has 6. The journal number holds a letter
    // outside ASCII, the quantity has eight integer digits, and the birth date is empty. Its dates
    // lie before the period, so the stored T5 type is kept.
    TReportRowValues row = TypicalRow();
    row.PrescriptionDate = TDateTime::FromYmd(2009, 2, 10);
    row.RedemptionDate = TDateTime::FromYmd(2009, 2, 20);
    row.AttendanceDate = TDateTime::FromYmd(2009, 2, 20);
    row.PrescriptionId = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    row.ANTSZNumber = QStringLiteral("12345678901");
    row.SealNumber = QStringLiteral("123456");
    row.JurnalNumber = QStringLiteral("Ő12");
    row.QAV_TTT = QStringLiteral("9876543210");
    row.DeliveryNoteNumber = QStringLiteral("SZ-2009/17");
    row.TransactionTypeRef = QStringLiteral("T5");
    row.QAV_AFA = QString();
    row.Quantity = 12345678.25;
    row.QAV_FAB = 100.0;
    row.PatientId = QStringLiteral("AB1234567");
    row.IdentityTypeRef = QStringLiteral("02");
    row.BirthDate = TDateTime();
    row.BNORef = QStringLiteral("J1011");
    row.RegistryNumber = QStringLiteral("1234567890");
    return row;
}
} // namespace

class tst_reportformat : public QObject {
    Q_OBJECT

private slots:
    void headerRecord();
    void headerFields_data();
    void headerFields();
    void headerNumbersMustFit_data();
    void headerNumbersMustFit();
    void bodyRecords_data();
    void bodyRecords();
    void bodyFields_data();
    void bodyFields();
    void textOutsideTheCodePageKeepsTheLength();
    void fixedText_data();
    void fixedText();
    void period_data();
    void period();
    void fileNames();
    void badPeriods();
};

void tst_reportformat::headerRecord() {
    const QByteArray header = TReportRecordFormat::HeaderRecord(
        QStringLiteral("1234"), TVersionNumber::FromParts(2, 1, 7, 9), QStringLiteral("13"), QStringLiteral("123"), 1,
        2, MarchStart(), MarchEnd(), 7);
    // HeaderLength is checked first, so a length error shows up plainly before the byte
    // comparison.
    QCOMPARE(header.size(), TReportRecordFormat::HeaderLength);
    QCOMPARE(header, Expected(QStringLiteral("header.rec")));
}

void tst_reportformat::headerFields_data() {
    QTest::addColumn<QString>("cert");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QByteArray>("expected");
    // Fields 1-6 and 9; the dates are those of headerRecord.
    QTest::newRow("no certification number")
        << QString() << 0 << 0 << "13"
        << "123" << 0 << 1 << QByteArray("    00.00130123010000002009030120090331000000000100");
    // The header is cert(4) version(5) county(2) partner(4) media(2) records(6) start(8) end(8)
    // serial(10) "00", 51 characters. "123456" is cut to its first four, "1234"; 123456 records
    // fills all six digits; and serial 2009 becomes "0000002009".
    QTest::newRow("long texts are cut") << "123456" << 12 << 34 << "1234"
                                        << "123456" << 123456 << 2009
                                        << QByteArray("123412.34121234011234562009030120090331000000200900");
    // A short cert is right-aligned with spaces ("  AB"). An empty county becomes "00" and partner
    // "7" becomes "0007".
    QTest::newRow("short codes are zero-filled")
        << "AB" << 1 << 0 << ""
        << "7" << 5 << 0 << QByteArray("  AB01.00000007010000052009030120090331000000000000");
}

void tst_reportformat::headerFields() {
    QFETCH(QString, cert);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, county);
    QFETCH(QString, partner);
    QFETCH(int, records);
    QFETCH(int, serial);
    QFETCH(QByteArray, expected);
    QCOMPARE(TReportRecordFormat::HeaderRecord(cert, TVersionNumber::FromParts(major, minor, 0, 0), county, partner, 1,
                                               records, MarchStart(), MarchEnd(), serial),
             expected);
}

void tst_reportformat::headerNumbersMustFit_data() {
    QTest::addColumn<int>("media");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QByteArray>("expected");
    // Fields 5, 6 and 9 at their widest, typed from the layout (2, 6 and 10 digits).
    QTest::newRow("largest values") << 99 << 999999 << 2147483647
                                    << QByteArray("1234") + "02.01" + "13" + "0123" + "99" + "999999" +
                                           "2009030120090331" + "2147483647" + "00";
    // A value that needs more digits than its field would push the later fields out of place.
    QTest::newRow("a million records") << 1 << 1000000 << 1 << QByteArray();
    QTest::newRow("a hundred media") << 100 << 1 << 1 << QByteArray();
    QTest::newRow("negative record count") << 1 << -1 << 1 << QByteArray();
    QTest::newRow("negative serial") << 1 << 1 << -5 << QByteArray();
}

void tst_reportformat::headerNumbersMustFit() {
    QFETCH(int, media);
    QFETCH(int, records);
    QFETCH(int, serial);
    QFETCH(QByteArray, expected);
    const auto header = [&] {
        return TReportRecordFormat::HeaderRecord(QStringLiteral("1234"), TVersionNumber::FromParts(2, 1, 0, 0),
                                                 QStringLiteral("13"), QStringLiteral("123"), media, records,
                                                 MarchStart(), MarchEnd(), serial);
    };
    // An empty expected array marks a row that must throw.
    if (!expected.isEmpty()) {
        QCOMPARE(header(), expected);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(EKalvoError, header());
    try {
        // The header is built a second time because the throw check does not hand over the
        // exception whose message is then tested.
        header();
    } catch (const EKalvoError& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("A jelentés fejrekordja nem készíthető el")),
                 qPrintable(e.Message()));
    }
}

void tst_reportformat::bodyRecords_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expectedFile");
    QTest::newRow("typical") << 1 << "body1.rec";
    QTest::newRow("late, long and cut") << 2 << "body2.rec";
}

void tst_reportformat::bodyRecords() {
    QFETCH(int, which);
    QFETCH(QString, expectedFile);
    const QByteArray record =
        TReportRecordFormat::BodyRecord(which == 1 ? TypicalRow() : LateRow(), Settings(), MarchStart(), MarchEnd());
    QCOMPARE(record.size(), TReportRecordFormat::BodyLength);
    QCOMPARE(record, Expected(expectedFile));
}

void tst_reportformat::bodyFields_data() {
    QTest::addColumn<TRowChange>("change");
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    // These adapters wrap a change to only the row, or only the settings, into the two-argument
    // TRowChange that bodyFields calls.
    const auto row = [](std::function<void(TReportRowValues&)> f) {
        return TRowChange([f](TReportRowValues& r, TKalvoSettings&) { f(r); });
    };
    const auto settings = [](std::function<void(TKalvoSettings&)> f) {
        return TRowChange([f](TReportRowValues&, TKalvoSettings& s) { f(s); });
    };

    // Field 12, the seal number: characters 1-5, then 6-7 zero-filled to two.
    QTest::newRow("seal of 5") << row([](auto& r) { r.SealNumber = "54321"; }) << 77 << QByteArray("5432100");
    // Six characters: the first five are written, then the sixth, "1", is zero-filled to "01".
    QTest::newRow("seal of 6") << row([](auto& r) { r.SealNumber = "654321"; }) << 77 << QByteArray("6543201");
    QTest::newRow("seal of 7") << row([](auto& r) { r.SealNumber = "7654321"; }) << 77 << QByteArray("7654321");
    // The first five positions are right-aligned with spaces ("  123"), and with no sixth or
    // seventh character the tail is "00".
    QTest::newRow("seal of 3") << row([](auto& r) { r.SealNumber = "123"; }) << 77 << QByteArray("  12300");
    // Field 11: the seal dialogs store "0" when there is no ANTSZ number.
    QTest::newRow("ANTSZ 0") << row([](auto& r) { r.ANTSZNumber = "0"; }) << 68 << QByteArray("000000000");
    // Zero-filled from the left to 9 digits, so "4567" becomes "000004567".
    QTest::newRow("ANTSZ short") << row([](auto& r) { r.ANTSZNumber = "4567"; }) << 68 << QByteArray("000004567");
    // Field 17.
    QTest::newRow("no delivery note") << row([](auto& r) { r.DeliveryNoteNumber.clear(); }) << 125
                                      << QByteArray("000000000000000001");
    QTest::newRow("delivery note") << row([](auto& r) { r.DeliveryNoteNumber = "123"; }) << 125
                                   << QByteArray("000000000000000123");
    // A note longer than 18 keeps only its first 18 characters; it is not zero-filled.
    QTest::newRow("long delivery note") << row([](auto& r) { r.DeliveryNoteNumber = "ABCDEFGHIJKLMNOPQRSTU"; }) << 125
                                        << QByteArray("ABCDEFGHIJKLMNOPQR");
    // Field 10, left-aligned.
    QTest::newRow("identifier of 5") << row([](auto& r) { r.PrescriptionId = "X2345"; }) << 50
                                     << QByteArray("X2345             ");
    QTest::newRow("identifier of 18") << row([](auto& r) { r.PrescriptionId = "123456789012345678"; }) << 50
                                      << QByteArray("123456789012345678");
    QTest::newRow("identifier of 19") << row([](auto& r) { r.PrescriptionId = "1234567890123456789"; }) << 50
                                      << QByteArray("123456789012345678");
    // Fields 25-28 and 44.
    QTest::newRow("quantity 2.5") << row([](auto& r) { r.Quantity = 2.5; }) << 181 << QByteArray("0000002.500000");
    QTest::newRow("last quantity") << row([](auto& r) { r.Quantity = 2.5; }) << 369 << QByteArray("0000002.500000");
    // 1234.567 × 2.5 = 3086.4175, which rounds to 3086.42. The amount fills three 12-character
    // fields from 195 onward, and the next two stay zero.
    QTest::newRow("amount 1234.567 x 2.5") << row([](auto& r) {
        r.Quantity = 2.5;
        r.QAV_FAB = 1234.567;
    }) << 195 << QByteArray("000003086.42000003086.42000003086.42000000000.00000000000.00");
    QTest::newRow("amount rounds half up") << row([](auto& r) {
        r.Quantity = 1;
        // 1.005 has no exact binary form and is held just below it, yet the field shows 1.01, so
        // rounding follows the value as written.
        r.QAV_FAB = 1.005;
    }) << 195 << QByteArray("000000001.01");
    QTest::newRow("fraction of a pack") << row([](auto& r) { r.Quantity = 1.0 / 3.0; }) << 181
                                        << QByteArray("0000000.333333");
    // The 14-character quantity at 181 ends at 194, so the zero amount that follows starts at 195.
    QTest::newRow("zero quantity") << row([](auto& r) { r.Quantity = 0; }) << 181
                                   << QByteArray("0000000.000000000000000.00");
    // Field 19: T0 from the first moment of the period on, the stored type before it.
    QTest::newRow("in the period") << row([](auto& r) {
        r.AttendanceDate = MarchStart();
        r.TransactionTypeRef = "T5";
    }) << 161 << QByteArray("T0");
    QTest::newRow("before the period") << row([](auto& r) {
        // Days() counts in days, so 0.001 is about 86 seconds before the period starts, which is
        // enough to keep the stored type.
        r.AttendanceDate = TDateTime(MarchStart().Days() - 0.001);
        r.TransactionTypeRef = "T5";
    }) << 161 << QByteArray("T5");
    QTest::newRow("another type before") << row([](auto& r) {
        r.AttendanceDate = TDateTime::FromYmd(2008, 12, 31);
        r.TransactionTypeRef = "T0";
    }) << 161 << QByteArray("T0");
    QTest::newRow("a chosen type before") << row([](auto& r) {
        r.AttendanceDate = TDateTime::FromYmd(2008, 12, 31);
        r.TransactionTypeRef = "T3";
    }) << 161 << QByteArray("T3");
    // Field 24.
    QTest::newRow("VAT two digits") << row([](auto& r) { r.QAV_AFA = "27"; }) << 179 << QByteArray("27");
    QTest::newRow("VAT empty") << row([](auto& r) { r.QAV_AFA = ""; }) << 179 << QByteArray("00");
    // Field 31.
    QTest::newRow("patient codes short") << row([](auto& r) {
        // Nationality is right-aligned to 3 with a space, the patient id is zero-filled to 20, and
        // the identity type is right-aligned to 2: 25 characters that end just before the birth
        // date at 280.
        r.NationalityRef = "HU";
        r.PatientId = "1";
        r.IdentityTypeRef = "1";
    }) << 255 << QByteArray(" HU00000000000000000001 1");
    QTest::newRow("patient codes long") << row([](auto& r) {
        r.NationalityRef = "HUNX";
        r.PatientId = "123456789012345678901";
        // Each part is cut to its width from the left: "HUN", the first 20 digits and "12".
        r.IdentityTypeRef = "123";
    }) << 255 << QByteArray("HUN1234567890123456789012");
    // Dates: a missing one is the day 1899-12-30.
    QTest::newRow("no prescription date")
        << row([](auto& r) { r.PrescriptionDate = TDateTime(); }) << 1 << QByteArray("18991230");
    QTest::newRow("no birth date") << row([](auto& r) { r.BirthDate = TDateTime(); }) << 280 << QByteArray("18991230");
    // Fields 34, 35 and 13.
    QTest::newRow("BNO") << row([](auto& r) { r.BNORef = "A0100"; }) << 301 << QByteArray("A0100");
    QTest::newRow("empty numbers") << row([](auto& r) {
        r.RegistryNumber.clear();
        r.JurnalNumber.clear();
    }) << 306 << QByteArray("000000000");
    // The one-digit code appears twice, each time zero-filled to 9.
    QTest::newRow("product code") << row([](auto& r) { r.QAV_TTT = "1"; }) << 94 << QByteArray("000000001000000001");
    // Fields 8, 9 and 21 come from the settings.
    QTest::newRow("county and partner") << settings([](auto& s) {
        s.CountryCode = "1";
        // The county is zero-filled to 2 ("01") and the partner is cut to its first four ("1234").
        s.PartnerCode = "123456";
    }) << 40 << QByteArray("011234");
    QTest::newRow("dealer long") << settings([](auto& s) { s.DealerCode = "12345"; }) << 46 << QByteArray("1234");
    QTest::newRow("dealer empty") << settings([](auto& s) { s.DealerCode.clear(); }) << 46 << QByteArray("0000");
    // Only the text before '#' is used, right-aligned and zero-filled to 3, so "AB" becomes "0AB".
    QTest::newRow("indication up to #") << settings([](auto& s) { s.Indication = "C19#1234"; }) << 164
                                        << QByteArray("C19");
    QTest::newRow("indication short") << settings([](auto& s) { s.Indication = "AB"; }) << 164 << QByteArray("0AB");
}

void tst_reportformat::bodyFields() {
    QFETCH(TRowChange, change);
    QFETCH(int, position);
    QFETCH(QByteArray, expected);
    TReportRowValues row = TypicalRow();
    TKalvoSettings settings = Settings();
    change(row, settings);
    const QByteArray record = TReportRecordFormat::BodyRecord(row, settings, MarchStart(), MarchEnd());
    QCOMPARE(record.size(), TReportRecordFormat::BodyLength);
    // mid() counts from zero, so the 1-based field position is shifted down by one.
    QCOMPARE(record.mid(position - 1, expected.size()), expected);
    // The fixed tail after the last amount and the record's own period end never move.
    QCOMPARE(record.mid(24, 8), QByteArray("20090331"));
    // This 13-character tail must stay the same whatever single change a row makes, which would
    // catch a field that grew or shrank.
    QCOMPARE(record.mid(355, 13), QByteArray("000000000002N"));
}

void tst_reportformat::textOutsideTheCodePageKeepsTheLength() {
    TReportRowValues row = TypicalRow();
    // The emoji is two UTF-16 units but still yields a single "?", so the 18-character field is
    // padded as if it held six characters.
    row.PrescriptionId = QStringLiteral("A€B😀C✓");
    const QByteArray record = TReportRecordFormat::BodyRecord(row, Settings(), MarchStart(), MarchEnd());
    QCOMPARE(record.size(), TReportRecordFormat::BodyLength);
    // The euro sign has a byte in Windows-1250 (0x80); the others become one "?" each.
    QCOMPARE(record.mid(49, 18), QByteArray("A\x80"
                                            "B?C?            "));
}

void tst_reportformat::fixedText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("integerDigits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.5") << 2.5 << 7 << 6 << "0000002.500000";
    QTest::newRow("zero") << 0.0 << 9 << 2 << "000000000.00";
    QTest::newRow("half a cent up") << 0.125 << 9 << 2 << "000000000.13";
    QTest::newRow("1.005 as written") << 1.005 << 9 << 2 << "000000001.01";
    // integerDigits is only a minimum. A carry or a large value adds digits instead of being cut,
    // so 999.996 with 2 digits gives "1000.00".
    QTest::newRow("carry into a new digit") << 999.996 << 2 << 2 << "1000.00";
    QTest::newRow("wider than the format") << 1234567825.0 << 9 << 2 << "1234567825.00";
    // Half of the last decimal rounds up, giving 0.000001.
    QTest::newRow("tiny") << 0.0000005 << 7 << 6 << "0000000.000001";
    // The minus sign goes before the zero fill, which makes the text one character longer.
    QTest::newRow("negative") << -2.5 << 7 << 6 << "-0000002.500000";
    // A negative value that rounds to zero is written without a sign.
    QTest::newRow("negative rounding to zero") << -0.001 << 9 << 2 << "000000000.00";
    QTest::newRow("large") << 1.0e20 << 2 << 1 << "100000000000000000000.0";
}

void tst_reportformat::fixedText() {
    QFETCH(double, value);
    QFETCH(int, integerDigits);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(TReportRecordFormat::FixedText(value, integerDigits, decimals), expected);
}

void tst_reportformat::period_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("bodyFile");
    // The body file name is "FRG", the two-digit month, the part number, then "01". The period
    // folder is year, month and part.
    QTest::newRow("March") << 2009 << 3 << 4 << 1 << QDate(2009, 3, 1) << QDate(2009, 3, 31) << 4 << "FRG03401.txt";
    // The same 4-week request gives part 3 in a 28-day February, but part 4 in a 29-day one.
    QTest::newRow("February of 28 days") << 2009 << 2 << 4 << 1 << QDate(2009, 2, 1) << QDate(2009, 2, 28) << 3
                                         << "FRG02301.txt";
    QTest::newRow("February of 29 days") << 2008 << 2 << 4 << 1 << QDate(2008, 2, 1) << QDate(2008, 2, 29) << 4
                                         << "FRG02401.txt";
    QTest::newRow("April") << 2009 << 4 << 4 << 1 << QDate(2009, 4, 1) << QDate(2009, 4, 30) << 4 << "FRG04401.txt";
    QTest::newRow("December") << 2009 << 12 << 4 << 1 << QDate(2009, 12, 1) << QDate(2009, 12, 31) << 4
                              << "FRG12401.txt";
    // Stretched to the month's end only when less than a week would be left before the day before the same
    // day of the next month.
    QTest::newRow("second half") << 2009 << 3 << 4 << 2 << QDate(2009, 3, 15) << QDate(2009, 3, 29) << 4
                                 << "FRG03401.txt";
    // Dividing into two 2-week halves, the second part begins a week after the first day of the
    // month.
    QTest::newRow("second of two weeks") << 2009 << 3 << 2 << 2 << QDate(2009, 3, 8) << QDate(2009, 3, 15) << 2
                                         << "FRG03201.txt";
}

void tst_reportformat::period() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, weeks);
    QFETCH(int, divisor);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, part);
    QFETCH(QString, bodyFile);
    const TFixedClock clock(TDateTime::FromDateTime(QDateTime(QDate(2009, 4, 2), QTime(8, 5, 9))));
    const TPrescriptionReport report(year, month, weeks, divisor, QStringLiteral("/out"), Settings(), clock);
    // StartDate and EndDate hold midnight, while PeriodStart and PeriodEnd stretch the end to its
    // last millisecond.
    QCOMPARE(report.StartDate.ToDateTime(), QDateTime(start, QTime(0, 0)));
    QCOMPARE(report.EndDate.ToDateTime(), QDateTime(end, QTime(0, 0)));
    QCOMPARE(report.PeriodStart().ToStorageText(), start.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"));
    QCOMPARE(report.PeriodEnd().ToStorageText(), end.toString(Qt::ISODate) + QStringLiteral("T23:59:59.999"));
    QCOMPARE(report.PeriodPart(), part);
    QCOMPARE(report.ReportYear(), year);
    QCOMPARE(QFileInfo(report.BodyFileName).fileName(), bodyFile);
    QCOMPARE(report.PeriodFolder(),
             QStringLiteral("/out/%1%2%3/").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(part));
}

void tst_reportformat::fileNames() {
    const TFixedClock clock(TDateTime::FromDateTime(QDateTime(QDate(2009, 4, 2), QTime(8, 5, 9, 500))));
    const TPrescriptionReport report(2009, 3, 4, 1, QStringLiteral("/data/Output"), Settings(), clock);
    QCOMPARE(report.BaseFolder, QStringLiteral("/data/Output/"));
    // The report folder is the period folder followed by the creation stamp to the second; the
    // clock's 500 ms are dropped.
    QCOMPARE(report.ReportPath, QStringLiteral("/data/Output/2009034/20090402080509/"));
    QCOMPARE(report.HeaderFileName, QStringLiteral("/data/Output/2009034/20090402080509/Fej.txt"));
    QCOMPARE(report.BodyFileName, QStringLiteral("/data/Output/2009034/20090402080509/FRG03401.txt"));
    const QString exportName = QFileInfo(report.ExportFileName).fileName();
    // The parts are "Exp-", the county in 2 digits and the partner in 4, the identifier without
    // braces, the year, and the body file's stem.
    QCOMPARE(exportName, QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"));
    // The export file name is 62 characters long here, and the next check puts it in the report
    // folder.
    QCOMPARE(exportName.size(), 62);
    QCOMPARE(QFileInfo(report.ExportFileName).path() + QLatin1Char('/'), report.ReportPath);
    QCOMPARE(report.CreationDate, clock.Now());
    QCOMPARE(report.MediaCount, 0);
    QCOMPARE(report.RecordCount, 0);
    QCOMPARE(report.SerialNumber, 0);
    QVERIFY(report.ReportHeader.isEmpty());
    QVERIFY(!report.IsMerged && !report.IsExport);

    // Codes shorter and longer than their places in the name.
    TKalvoSettings other = Settings();
    other.CountryCode = QStringLiteral("7");
    other.PartnerCode = QStringLiteral("1234567");
    // The base folder is given with a trailing slash this time, and it must not gain a second one.
    const TPrescriptionReport second(2009, 3, 4, 1, QStringLiteral("/data/Output/"), other, clock);
    QCOMPARE(QFileInfo(second.ExportFileName).fileName(),
             QStringLiteral("Exp-071234-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt"));
    QCOMPARE(second.BaseFolder, QStringLiteral("/data/Output/"));
}

void tst_reportformat::badPeriods() {
    const TFixedClock clock(TDateTime::FromYmd(2009, 4, 2));
    // A divisor of zero and a month of 13 are both refused by the constructor.
    QVERIFY_THROWS_EXCEPTION(EKalvoError, TPrescriptionReport(2009, 3, 4, 0, QStringLiteral("/o"), Settings(), clock));
    QVERIFY_THROWS_EXCEPTION(EKalvoError, TPrescriptionReport(2009, 13, 4, 1, QStringLiteral("/o"), Settings(), clock));
}

QTEST_GUILESS_MAIN(tst_reportformat)
#include "tst_reportformat.moc"
