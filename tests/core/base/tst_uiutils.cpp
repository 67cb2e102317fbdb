/*
 * Tests the helper functions for padding, character-class checks, locale-dependent float parsing,
 * date formatting and storage text, exception-message formatting and password hashing. Each
 * data-driven pair has a _data slot that declares columns and adds rows, and a slot that reads
 * them with QFETCH, whose types must match the declared column types. The float test changes the
 * process-wide default QLocale and sets it back to C, so later tests start from C.
 * GetExceptionText is called inside catch blocks because it reports the exception being handled,
 * and outside one it returns an empty string.
 */
#include "core/base/EKalvoError.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TUiUtils.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QTest>
#include <stdexcept>

class tst_UiUtils : public QObject {
    Q_OBJECT

private slots:
    void padding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        // The fill character goes before the text for PadLeft and after it for PadRight, up to the
        // width: "123" at width 6 gets three zeros.
        QTest::newRow("widen") << "123" << 6 << "000123"
                               << "123000";
        // A width below the text length returns the text unchanged, so padding never truncates.
        QTest::newRow("never cut") << "123" << 2 << "123"
                                   << "123";
        QTest::newRow("exact") << "123" << 3 << "123"
                               << "123";
        // Empty text is filled entirely, giving as many fill characters as the width.
        QTest::newRow("empty") << "" << 2 << "00"
                               << "00";
    }
    void padding() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(PadLeft(text, QLatin1Char('0'), width), left);
        QCOMPARE(PadRight(text, QLatin1Char('0'), width), right);
    }

    void alphaNumeric_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("letters and digits") << "AbC123" << true;
        // An empty string passes the alphanumeric check, unlike IsDigitText, whose "empty" row
        // expects false.
        QTest::newRow("empty") << "" << true;
        // Letters outside ASCII, such as accented vowels, fail the check.
        QTest::newRow("accented") << "Árvíz" << false;
        QTest::newRow("blank") << "A B" << false;
        QTest::newRow("dash") << "A-1" << false;
    }
    void alphaNumeric() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsAlphaNumericText(text), expected);
    }

    void digits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("digits") << "0042" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "-123" << false;
        QTest::newRow("decimal comma") << "1,23" << false;
        QTest::newRow("exponent") << "1e5" << false;
        QTest::newRow("blank") << " 12" << false;
        // Decimal digits from other Unicode scripts are rejected, like the full-width row below.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662") << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12") << false;
    }
    void digits() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsDigitText(text), expected);
    }

    void floatsUseTheUsersSeparator_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isFloat");
        QTest::addColumn<double>("value");
        // Under hu_HU the decimal separator is a comma, so "12,5" parses and "12.5" does not; a
        // failed parse makes StrToFloatDefault return the -1.0 default, which is why every false
        // row expects -1.0.
        QTest::newRow("hu comma") << "hu_HU"
                                  << "12,5" << true << 12.5;
        QTest::newRow("hu point") << "hu_HU"
                                  << "12.5" << false << -1.0;
        QTest::newRow("C point") << "C"
                                 << "12.5" << true << 12.5;
        // Blanks around the number are accepted.
        QTest::newRow("blanks around") << "C"
                                       << " 3 " << true << 3.0;
        // A group separator is rejected even in a locale that defines one.
        QTest::newRow("group separator") << "hu_HU"
                                         << "1 000,5" << false << -1.0;
        QTest::newRow("letters") << "C"
                                 << "abc" << false << -1.0;
        QTest::newRow("empty") << "C"
                               << "" << false << -1.0;
    }
    void floatsUseTheUsersSeparator() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, isFloat);
        QFETCH(double, value);
        // The default locale is global state, so it is put back to C after the checks and each row
        // starts from the locale it names.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(IsFloatText(text), isFloat);
        QCOMPARE(StrToFloatDefault(text, -1.0), value);
        QLocale::setDefault(QLocale::c());
    }

    void dates() {
        const TDateTime moment = TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 1), QTime(14, 5, 9)));
        QCOMPARE(DateTimeToIsoText(moment), QStringLiteral("2009-03-01T14:05:09"));
        QCOMPARE(DateToTextOrDefault(QStringLiteral("-"), moment), QStringLiteral("2009.03.01"));
        // A default-constructed TDateTime counts as empty, so the fallback text is returned
        // instead of a date.
        QCOMPARE(DateToTextOrDefault(QStringLiteral("-"), TDateTime()), QStringLiteral("-"));
        // The default TDateTime is day zero at 1899-12-30 midnight, so 1900-01-01 below is two
        // days later and Days() returns 2.0.
        QCOMPARE(DateTimeToIsoText(TDateTime()), QStringLiteral("1899-12-30T00:00:00"));
        QCOMPARE(TDateTime::FromYmd(1900, 1, 1).Days(), 2.0);
        QCOMPARE(moment.DateOnly(), TDateTime::FromYmd(2009, 3, 1));
        // Storage text keeps milliseconds, as the ".000" at the end shows, and reading it back
        // yields the same moment.
        QCOMPARE(TDateTime::FromStorageText(moment.ToStorageText()), moment);
        // An empty storage text gives the empty default TDateTime.
        QCOMPARE(TDateTime::FromStorageText(QString()), TDateTime());
        QCOMPARE(TDateTime().ToStorageText(), QStringLiteral("1899-12-30T00:00:00.000"));
    }

    void textOrDefault() {
        // A null QString counts as empty and yields the fallback.
        QCOMPARE(TextOrDefault(QString(), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(TextOrDefault(QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("a"));
    }

    void exceptionText_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The message part gets a full stop appended unless it already ends with one; after "!" a
        // stop is still added, and an empty message stays empty.
        QTest::newRow("full stop added") << "Nincs kapcsolat"
                                         << "Nincs kapcsolat.";
        QTest::newRow("full stop kept") << "Nincs kapcsolat."
                                        << "Nincs kapcsolat.";
        QTest::newRow("after exclamation") << "Hiba!"
                                           << "Hiba!.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void exceptionText() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        try {
            // The module name in the expected text is taken from this test executable.
            throw EDatabaseError(message);
        } catch (...) {
            QCOMPARE(GetExceptionText(),
                     QStringLiteral("Exception EDatabaseError in module tst_uiutils.\n%1\n").arg(expected));
        }
    }

    void exceptionTextOfOtherExceptions() {
        try {
            // A standard exception is named by its std:: class, and its what() text gets the same
            // full stop.
            throw std::runtime_error("boom");
        } catch (...) {
            QCOMPARE(GetExceptionText(),
                     QStringLiteral("Exception std::runtime_error in module tst_uiutils.\nboom.\n"));
        }
        try {
            // A 2000-character message yields exactly 1023 characters of text, so the result is
            // capped at that length.
            throw EKalvoError(QString(2000, QLatin1Char('x')));
        } catch (...) {
            QCOMPARE(GetExceptionText().size(), 1023);
        }
        // Outside any catch block there is no current exception and the result is a null QString.
        QCOMPARE(GetExceptionText(), QString());
    }

    void passwordDigests() {
        // MD5 over the single Windows-1250 byte of "ő" (0xF5), not over its UTF-8 form.
        QCOMPARE(TPasswordHash::HashPassword(QStringLiteral("ő")),
                 QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xF5"), QCryptographicHash::Md5).toHex()));
        // Legacy hashing returns a lowercase hexadecimal MD5 digest, checked here against a fixed
        // expected digest.
        QCOMPARE(TPasswordHash::HashPassword(QStringLiteral("a")), QStringLiteral("0c9669ec677a29edba9daea8a68227df"));
        const QString legacy = TPasswordHash::HashPassword(QStringLiteral("Jelszó1"));
        QVERIFY(TPasswordHash::IsLegacyDigest(legacy));
        QVERIFY(TPasswordHash::Verify(legacy, QStringLiteral("Jelszó1")));
        // Verify matches legacy digests case-sensitively, so the upper-cased digest fails.
        QVERIFY(!TPasswordHash::Verify(legacy.toUpper(), QStringLiteral("Jelszó1")));
        const QString stored = TPasswordHash::HashForStorage(QStringLiteral("Jelszó1"));
        // HashForStorage produces an Argon2id encoded string, and two calls for the same password
        // differ while both still verify.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(stored != TPasswordHash::HashForStorage(QStringLiteral("Jelszó1")));
        QVERIFY(!TPasswordHash::IsLegacyDigest(stored));
        QVERIFY(TPasswordHash::Verify(stored, QStringLiteral("Jelszó1")));
        // Password case matters: the lowercase first letter fails.
        QVERIFY(!TPasswordHash::Verify(stored, QStringLiteral("jelszó1")));
        // An empty stored value never verifies, even against an empty password.
        QVERIFY(!TPasswordHash::Verify(QString(), QString()));
    }
};

QTEST_GUILESS_MAIN(tst_UiUtils)
#include "tst_uiutils.moc"
