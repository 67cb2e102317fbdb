/*
 * Checks how a TKalvoSequence turns its key, counter value and year, together with three codes
 * from TKalvoSettings, into a fixed-width number text, and checks its text form and empty state.
 * Each numberText row sets the county, partner and dealer codes on a settings object and compares
 * the result of GetNumberText. Judged by the rows, the layout is the key, a hyphen, the value in
 * four digits, a slash, a two-character year, a slash, and then the codes at widths 2, 4 and 4.
 */
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TKalvoSettings.h"

#include <QTest>

// The counter value and the document number made of it.
class tst_KalvoSequence : public QObject {
    Q_OBJECT

private slots:
    void numberText_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("county");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("dealer");
        QTest::addColumn<QString>("number");
        // Worked example: "I" + "-" + "0012" + "/" + "08" (the last two digits of 2008) + "/" +
        // "01" + "1234" + "5678".
        QTest::newRow("hand-over") << "I" << 12 << "2008"
                                   << "01"
                                   << "1234"
                                   << "5678"
                                   << "I-0012/08/0112345678";
        QTest::newRow("first withdrawal") << "S" << 1 << "2024"
                                          << "13"
                                          << "0042"
                                          << "0007"
                                          << "S-0001/24/1300420007";
        // A code shorter than its field is padded with blanks on the left: the county "5" becomes
        // " 5", the partner "123" becomes " 123", and an empty dealer code becomes four blanks.
        QTest::newRow("short codes padded on the left") << "O" << 7 << "2024"
                                                        << "5"
                                                        << "123"
                                                        << ""
                                                        << "O-0007/24/ 5 123    ";
        // A code longer than its field keeps its leading characters: "123" gives "12", "123456"
        // gives "1234", and "ABCDEF" gives "ABCD".
        QTest::newRow("long codes cut") << "O" << 7 << "2024"
                                        << "123"
                                        << "123456"
                                        << "ABCDEF"
                                        << "O-0007/24/121234ABCD";
        // Only the value modulo 10000 is printed, so 10000 wraps to 0000 and 12345 keeps 2345.
        QTest::newRow("number part starts again") << "I" << 10000 << "2024"
                                                  << "01"
                                                  << "1234"
                                                  << "5678"
                                                  << "I-0000/24/0112345678";
        QTest::newRow("five digits keep four") << "I" << 12345 << "2024"
                                               << "01"
                                               << "1234"
                                               << "5678"
                                               << "I-2345/24/0112345678";
        // An empty year fills its two places with blanks.
        QTest::newRow("no year") << "I" << 3 << ""
                                 << "01"
                                 << "1234"
                                 << "5678"
                                 << "I-0003/  /0112345678";
    }
    void numberText() {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, year);
        QFETCH(QString, county);
        QFETCH(QString, partner);
        QFETCH(QString, dealer);
        QFETCH(QString, number);
        // Only the three codes are set, because they are the only settings that appear in the
        // number text.
        TKalvoSettings settings;
        settings.CountryCode = county;
        settings.PartnerCode = partner;
        settings.DealerCode = dealer;
        const TKalvoSequence sequence(key, value, year);
        QCOMPARE(sequence.GetNumberText(settings), number);
    }

    void toStringAndEmptySequence() {
        const TKalvoSequence batch(QStringLiteral("BATCH_ID"), 2, QString());
        // ToString lists the key, the year (empty here) and the value. A sequence with a key is
        // not empty even when its year is blank.
        QCOMPARE(batch.ToString(), QStringLiteral("TKalvoSequence('BATCH_ID', '', 2)"));
        QVERIFY(!batch.IsEmpty());
        const TKalvoSequence none;
        // A default-constructed sequence has an empty key and year, a value of 0, and reports
        // itself as empty.
        QVERIFY(none.IsEmpty());
        QCOMPARE(none.CurrentValue, 0);
        QCOMPARE(none.ToString(), QStringLiteral("TKalvoSequence('', '', 0)"));
    }
};

QTEST_GUILESS_MAIN(tst_KalvoSequence)
#include "tst_kalvosequence.moc"
