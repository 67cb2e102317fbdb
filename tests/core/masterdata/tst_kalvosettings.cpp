/*
 * Tests TKalvoSettings and the input checks in TKalvoSettingsRules. A default object receives a
 * fresh workstation GUID; stored values are read back unchanged; malformed GUID text throws
 * EKalvoError; the indication code is cut at a hash; emptiness ignores the indication; and
 * ToString leaves the partner name out. Stored builds settings through the full constructor with
 * fixed codes and date, varying only the indication and the GUID text, so that each check isolates
 * one of them. Validate returns its messages as an ordered list, and each row states exactly which
 * messages must appear and in what order.
 */
#include "core/base/EKalvoError.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TKalvoSettingsRules.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// This is the braced, upper-case, 38-character form that WorkStationIDText produces.
const QString SomeGuid = QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}");

// The constructor parses the GUID text, so a malformed value throws from this helper, as
// Stored_malformedIdentity relies on.
TKalvoSettings Stored(const QString& indication, const QString& guid = SomeGuid) {
    return TKalvoSettings(QStringLiteral("01"), QStringLiteral("0042"), QStringLiteral("Szent Anna Orvan"),
                          QStringLiteral("4123"), QStringLiteral("Budapest, Fő utca 1."), indication, guid,
                          TDateTime::FromYmd(2026, 3, 1));
}
} // namespace

class tst_kalvosettings : public QObject {
    Q_OBJECT

private slots:
    void Default_freshIdentity();
    void Stored_keepsValues();
    void Stored_malformedIdentity_data();
    void Stored_malformedIdentity();
    void IndicationCode_data();
    void IndicationCode();
    void IsEmpty_data();
    void IsEmpty();
    void ToString_leavesNameOut();
    void Validate_data();
    void Validate();
};

void tst_kalvosettings::Default_freshIdentity() {
    const TKalvoSettings a;
    const TKalvoSettings b;
    // A default object is empty even though Indication already holds "C19".
    QVERIFY(a.IsEmpty());
    QCOMPARE(a.Indication, QStringLiteral("C19"));
    QVERIFY(a.StockOpenDate.IsZero());
    QVERIFY(!a.WorkStationID.isNull());
    // Two default objects get different non-null identities, so each default construction creates
    // a new GUID.
    QVERIFY(a.WorkStationID != b.WorkStationID);
    const QString text = a.WorkStationIDText();
    // The length 38 is 32 hex digits, four hyphens and two braces.
    QCOMPARE(text.size(), 38);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
}

void tst_kalvosettings::Stored_keepsValues() {
    // The GUID is passed in lower case here to show that input case does not matter.
    const TKalvoSettings s = Stored(QStringLiteral("C19"), SomeGuid.toLower());
    QCOMPARE(s.CountryCode, QStringLiteral("01"));
    QCOMPARE(s.PartnerCode, QStringLiteral("0042"));
    QCOMPARE(s.PartnerName, QStringLiteral("Szent Anna Orvan"));
    QCOMPARE(s.DealerCode, QStringLiteral("4123"));
    QCOMPARE(s.DealerAddress, QStringLiteral("Budapest, Fő utca 1."));
    QCOMPARE(s.StockOpenDate, TDateTime::FromYmd(2026, 3, 1));
    // Read in any case, always written in upper case.
    QCOMPARE(s.WorkStationIDText(), SomeGuid);
    // TextToGuid reverses WorkStationIDText, so the identity survives a round trip through its
    // text form.
    QCOMPARE(TKalvoSettings::TextToGuid(s.WorkStationIDText()), s.WorkStationID);
}

// Each row departs from the valid form in one way: missing braces, one digit short, a non-hex
// letter, extra text after the closing brace, or digits where the hyphens belong.
void tst_kalvosettings::Stored_malformedIdentity_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("without braces") << "0A1B2C3D-4E5F-6789-ABCD-EF0123456789";
    QTest::newRow("short") << "{0A1B2C3D-4E5F-6789-ABCD-EF012345678}";
    QTest::newRow("not hexadecimal") << "{0A1B2C3D-4E5F-6789-ABCD-EF012345678G}";
    QTest::newRow("trailing text") << "{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}x";
    QTest::newRow("no hyphens") << "{0A1B2C3D04E5F06789ABCD0EF0123456789}";
}

void tst_kalvosettings::Stored_malformedIdentity() {
    QFETCH(QString, text);
    QString message;
    // message stays empty if nothing is thrown, so the comparison fails both when no exception
    // occurs and when the wrong message is given.
    try {
        Stored(QStringLiteral("C19"), text);
    } catch (const EKalvoError& e) {
        message = e.Message();
    }
    // The expected message embeds the rejected text through %1.
    QCOMPARE(message, QStringLiteral("A(z) '%1' nem érvényes számítógép azonosító!").arg(text));
}

void tst_kalvosettings::IndicationCode_data() {
    QTest::addColumn<QString>("indication");
    QTest::addColumn<QString>("expected");
    // The indication is cut before the first '#' only when that hash is the fourth character or
    // later. "ABC#123" gives "ABC", while "AB#1" and "#C19" are kept whole.
    QTest::newRow("hash at 4") << "ABC#123"
                               << "ABC";
    QTest::newRow("hash at 3") << "AB#1"
                               << "AB#1";
    QTest::newRow("no hash") << "C19"
                             << "C19";
    QTest::newRow("hash first") << "#C19"
                                << "#C19";
    QTest::newRow("hash at 5") << "ABCD#"
                               << "ABCD";
    // Only the first hash matters: "ABCD#E#F" becomes "ABCD".
    QTest::newRow("first hash counts") << "ABCD#E#F"
                                       << "ABCD";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_kalvosettings::IndicationCode() {
    QFETCH(QString, indication);
    QFETCH(QString, expected);
    QCOMPARE(Stored(indication).IndicationCode(), expected);
}

void tst_kalvosettings::IsEmpty_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("expected");
    // field is an index into the array in IsEmpty. -1 leaves every field at its default value.
    QTest::newRow("nothing set") << -1 << true;
    QTest::newRow("county") << 0 << false;
    QTest::newRow("partner code") << 1 << false;
    QTest::newRow("name") << 2 << false;
    QTest::newRow("dealer code") << 3 << false;
    QTest::newRow("dealer address") << 4 << false;
    // Setting only the indication leaves the object empty, so IsEmpty looks at the first five text
    // fields alone.
    QTest::newRow("indication alone") << 5 << true;
}

void tst_kalvosettings::IsEmpty() {
    QFETCH(int, field);
    QFETCH(bool, expected);
    TKalvoSettings s;
    // The order of this array must match the field numbers used in IsEmpty_data.
    QString* fields[] = {&s.CountryCode, &s.PartnerCode,   &s.PartnerName,
                         &s.DealerCode,  &s.DealerAddress, &s.Indication};
    if (field >= 0)
        *fields[field] = QStringLiteral("x");
    QCOMPARE(s.IsEmpty(), expected);
}

void tst_kalvosettings::ToString_leavesNameOut() {
    TKalvoSettings s = Stored(QStringLiteral("C19"));
    s.StockOpenDate = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)));
    // The text form holds the county, the partner code, the dealer code, the address and the
    // indication, then the GUID without quotes and the stock date in ISO form to the second. The
    // partner name is left out.
    QCOMPARE(s.ToString(), QStringLiteral("TKalvoSettings('01', '0042', '4123', 'Budapest, Fő utca 1.', 'C19', "
                                          "{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}, 2026-03-01T08:05:09)"));
}

void tst_kalvosettings::Validate_data() {
    QTest::addColumn<bool>("county");
    QTest::addColumn<QString>("partnerCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dealerCode");
    QTest::addColumn<QStringList>("expected");
    // The messages are compared as literal text, so a change of wording in TKalvoSettingsRules
    // breaks these rows.
    const QString countyMissing = QStringLiteral("A megye megadása kötelező!");
    const QString partnerMissing = QStringLiteral("Az elszámoló kód megadása kötelező!");
    const QString partnerInvalid = QStringLiteral("Az elszámoló kód érvénytelen!");
    const QString nameMissing = QStringLiteral("Név megadása kötelező!");
    const QString dealerMissing = QStringLiteral("A forgalmazói hely kód megadása kötelező!");
    const QString dealerInvalid = QStringLiteral("A forgalmazói hely kód érvénytelen!");

    QTest::newRow("all good") << true << "0042"
                              << "Orvan"
                              << "4123" << QStringList();
    // An empty partner code yields only the missing-code message, while an empty dealer code
    // yields both the missing and the invalid message. Messages always come in the order county,
    // partner, name, dealer.
    QTest::newRow("nothing given") << false << ""
                                   << ""
                                   << ""
                                   << QStringList{countyMissing, partnerMissing, nameMissing, dealerMissing,
                                                  dealerInvalid};
    // Text made only of blanks counts as missing, so the blanks are trimmed before the checks run.
    QTest::newRow("blanks only") << true << "    "
                                 << "  "
                                 << "    " << QStringList{partnerMissing, nameMissing, dealerMissing, dealerInvalid};
    // The partner code must be exactly four decimal digits: a letter or a three-digit code is
    // invalid.
    QTest::newRow("partner with a letter") << true << "12a4"
                                           << "Orvan"
                                           << "4123" << QStringList{partnerInvalid};
    QTest::newRow("partner too short") << true << "123"
                                       << "Orvan"
                                       << "4123" << QStringList{partnerInvalid};
    // Texts a number reader takes but the report's four-digit field cannot.
    for (const char* partner : {"-123", "+123", "1,23", "1.23", "1e3", "12 3", "0x1F"})
        QTest::addRow("partner %s", partner) << true << partner << "Orvan"
                                             << "4123" << QStringList{partnerInvalid};
    // Arabic-Indic digits count as digits in Unicode but are rejected, so only ASCII 0 to 9 pass.
    QTest::newRow("partner in Arabic-Indic digits") << true << QString::fromUtf8("\u0661\u0662\u0663\u0664") << "Orvan"
                                                    << "4123" << QStringList{partnerInvalid};
    // Blanks around a valid code are trimmed away and produce no message.
    QTest::newRow("partner surrounded by blanks") << true << " 0042 "
                                                  << "Orvan"
                                                  << "4123" << QStringList();
    // The dealer code must be four characters long and begin with 4, so "5123" and "412" both
    // fail.
    QTest::newRow("dealer not starting with 4") << true << "0042"
                                                << "Orvan"
                                                << "5123" << QStringList{dealerInvalid};
    QTest::newRow("dealer too short") << true << "0042"
                                      << "Orvan"
                                      << "412" << QStringList{dealerInvalid};
    QTest::newRow("dealer surrounded by blanks") << true << "0042"
                                                 << "Orvan"
                                                 << " 4123" << QStringList();
    QTest::newRow("county only missing") << false << "0042"
                                         << "Orvan"
                                         << "4123" << QStringList{countyMissing};
}

void tst_kalvosettings::Validate() {
    QFETCH(bool, county);
    QFETCH(QString, partnerCode);
    QFETCH(QString, name);
    QFETCH(QString, dealerCode);
    QFETCH(QStringList, expected);
    // Validate receives only a flag saying whether a county is chosen, not the county code itself.
    QCOMPARE(TKalvoSettingsRules::Validate(county, partnerCode, name, dealerCode), expected);
}

QTEST_GUILESS_MAIN(tst_kalvosettings)
#include "tst_kalvosettings.moc"
