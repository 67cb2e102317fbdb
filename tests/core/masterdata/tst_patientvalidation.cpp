/*
 * Data-driven Qt tests fix what the patient and doctor seal validators report, and in what order.
 * Each `_data` slot builds rows of input and expected messages. The matching slot fetches a row
 * and compares the validator's list with the expected one, order included. Patient rows start from
 * ValidEntry, which yields no message, and spoil only the fields the row is about. m_today is the
 * fixed moment handed to FieldMessages, so the birth-date rows do not depend on the real clock.
 */
#include "core/masterdata/TDoctorSealValidator.h"
#include "core/masterdata/TPatientValidator.h"

#include <QtTest>

using TEntry = TPatientValidator::TEntry;
// QTest::addColumn<TEntry> and QFETCH carry values through QVariant, so TEntry must be a declared
// metatype or those calls do not compile.
Q_DECLARE_METATYPE(TEntry)

// What the patient and doctor seal dialogs refuse, and in which order they say so.
class tst_PatientValidation : public QObject {
    Q_OBJECT

private:
    // Noon of a day, as the clock would give it.
    const TDateTime m_today = TDateTime(TDateTime::FromYmd(2024, 5, 6).Days() + 0.5);

    // Gives an entry that passes every check, as the "valid" row shows. The idNumberValid rows
    // show that type "01" with this number is an accepted TAJ. The passport rows treat nationality
    // "348" as Hungarian.
    static TEntry ValidEntry() {
        TEntry entry;
        entry.IdentityTypeRef = QStringLiteral("01");
        entry.NationalityRef = QStringLiteral("348");
        entry.Name = QStringLiteral("Kiss Éva");
        entry.GenderChosen = true;
        entry.BirthDate = TDateTime::FromYmd(1970, 1, 1);
        entry.IdNumber = QStringLiteral("123-456-788");
        return entry;
    }

    // The message constants are UTF-8 byte strings, as messageTexts shows by matching them against
    // accented literals. Decoding them with fromUtf8 is what lets them compare equal to
    // QStringLiteral text.
    static QString Msg(const char* text) { return QString::fromUtf8(text); }

private slots:
    void patientFieldMessages_data() {
        QTest::addColumn<TEntry>("entry");
        QTest::addColumn<QStringList>("messages");

        // An untouched ValidEntry must produce an empty list, not just a list without errors of
        // one kind.
        QTest::newRow("valid") << ValidEntry() << QStringList();

        TEntry entry = ValidEntry();
        entry.IdentityTypeRef.clear();
        QTest::newRow("no identity type") << entry << QStringList{Msg(TPatientValidator::MsgNoIdentityType)};

        entry = ValidEntry();
        entry.NationalityRef.clear();
        QTest::newRow("no nationality") << entry << QStringList{Msg(TPatientValidator::MsgNoNationality)};

        entry = ValidEntry();
        // A name made only of blanks counts as missing, so the name is judged after its blanks are
        // removed.
        entry.Name = QStringLiteral("   ");
        QTest::newRow("name of blanks") << entry << QStringList{Msg(TPatientValidator::MsgNoName)};

        entry = ValidEntry();
        entry.GenderChosen = false;
        QTest::newRow("no gender") << entry << QStringList{Msg(TPatientValidator::MsgNoGender)};

        entry = ValidEntry();
        // This row and the next three share one entry and change only the birth date. Midnight of
        // today (before m_today's noon) is refused just like 0.99 of today (after it). The last
        // moment of yesterday is accepted. So the rule compares calendar days: the birth day must
        // be before today's day.
        entry.BirthDate = TDateTime::FromYmd(2024, 5, 6);
        QTest::newRow("born today") << entry << QStringList{Msg(TPatientValidator::MsgBadBirthDate)};

        // Days() + 0.99 is late evening of the same day as m_today; it is still refused, so the
        // time of day is not what decides.
        entry.BirthDate = TDateTime(TDateTime::FromYmd(2024, 5, 6).Days() + 0.99);
        QTest::newRow("born later today") << entry << QStringList{Msg(TPatientValidator::MsgBadBirthDate)};

        entry.BirthDate = TDateTime::FromYmd(2025, 1, 1);
        QTest::newRow("born in the future") << entry << QStringList{Msg(TPatientValidator::MsgBadBirthDate)};

        // The last moment of 5 May passes, although it is less than a day before m_today.
        entry.BirthDate = TDateTime(TDateTime::FromYmd(2024, 5, 5).Days() + 0.99);
        QTest::newRow("born yesterday") << entry << QStringList();

        entry = ValidEntry();
        // Type "02" together with the nationality of ValidEntry produces MsgHungarianNeedsTaj,
        // while the same type is accepted for the foreign nationality below.
        entry.IdentityTypeRef = QStringLiteral("02");
        QTest::newRow("Hungarian with a passport")
            << entry << QStringList{Msg(TPatientValidator::MsgHungarianNeedsTaj)};

        // With the name also missing, only MsgNoName is expected: the nationality-and-type message
        // does not appear alongside it.
        entry.Name.clear();
        QTest::newRow("Hungarian with a passport and no name")
            << entry << QStringList{Msg(TPatientValidator::MsgNoName)};

        entry = ValidEntry();
        entry.NationalityRef = QStringLiteral("276");
        entry.IdentityTypeRef = QStringLiteral("02");
        QTest::newRow("foreigner with a passport") << entry << QStringList();

        // The number is the key: without one, every such patient would share the empty key.
        for (const char* type : {"01", "02", "09"}) {
            // Blanks as the number give MsgNoIdNumber for each listed type, TAJ "01" included. The
            // foreign nationality keeps the Hungarian TAJ rule out of these rows.
            entry = ValidEntry();
            entry.NationalityRef = QStringLiteral("276");
            entry.IdentityTypeRef = QLatin1String(type);
            entry.IdNumber = QStringLiteral("  ");
            QTest::addRow("no identity number, type %s", type)
                << entry << QStringList{Msg(TPatientValidator::MsgNoIdNumber)};
        }
        // The entry here is the last loop row, type "09" with a blank number. Setting
        // IdNumberFixed alone removes the message.
        entry.IdNumberFixed = true;
        QTest::newRow("an existing patient's number is not asked for") << entry << QStringList();

        // A default TEntry has empty references and no gender chosen. With a one-blank name and a
        // birth moment equal to m_today, every check fails. The expected list fixes the order: the
        // identity-number message comes right after the identity type, before nationality.
        entry = TEntry();
        entry.Name = QStringLiteral(" ");
        entry.BirthDate = m_today;
        QTest::newRow("everything wrong, in order")
            << entry << QStringList{Msg(TPatientValidator::MsgNoIdentityType), Msg(TPatientValidator::MsgNoIdNumber),
                                    Msg(TPatientValidator::MsgNoNationality),  Msg(TPatientValidator::MsgNoName),
                                    Msg(TPatientValidator::MsgNoGender),       Msg(TPatientValidator::MsgBadBirthDate)};

        // Two independent faults are both reported, nationality before gender, so the checks do
        // not stop at the first failure.
        entry = ValidEntry();
        entry.NationalityRef.clear();
        entry.GenderChosen = false;
        QTest::newRow("nationality and gender")
            << entry << QStringList{Msg(TPatientValidator::MsgNoNationality), Msg(TPatientValidator::MsgNoGender)};
    }

    // The moment used as "today" is an argument of FieldMessages, which is why m_today can be
    // passed here.
    void patientFieldMessages() {
        QFETCH(TEntry, entry);
        QFETCH(QStringList, messages);
        QCOMPARE(TPatientValidator::FieldMessages(entry, m_today), messages);
    }

    // Pins the exact Hungarian wording of each constant. Changing a text in a validator fails here
    // even when the order tests still pass.
    void messageTexts() {
        QCOMPARE(Msg(TPatientValidator::MsgNoIdentityType), QStringLiteral("Az azonosító típus megadása kötelező!"));
        QCOMPARE(Msg(TPatientValidator::MsgNoNationality), QStringLiteral("Állampolgárság megadása kötelező!"));
        QCOMPARE(Msg(TPatientValidator::MsgNoName), QStringLiteral("A Páciens neve nincs megadva!"));
        QCOMPARE(Msg(TPatientValidator::MsgNoGender), QStringLiteral("A Páciens neme nincs megadva!"));
        QCOMPARE(Msg(TPatientValidator::MsgBadBirthDate), QStringLiteral("A megadott születési dátum érvénytelen!"));
        QCOMPARE(Msg(TPatientValidator::MsgHungarianNeedsTaj),
                 QStringLiteral("Magyar állampolgár esetén csak TAJ fogadható el!"));
        QCOMPARE(Msg(TPatientValidator::MsgBadTaj), QStringLiteral("Érvénytelen TAJ!"));
        QCOMPARE(Msg(TDoctorSealValidator::MsgNoName), QStringLiteral("Az orvos neve nincs megadva!"));
        QCOMPARE(Msg(TDoctorSealValidator::MsgNoSealNumber), QStringLiteral("A pecsétszám nincs megadva!"));
        QCOMPARE(Msg(TDoctorSealValidator::MsgBadSealNumber), QStringLiteral("Az orvospecsétszám érvénytelen!"));
    }

    // Only type "01" numbers are checked: a wrong check digit, nine zeros and an empty text are
    // refused. Type "02" accepts any text, even an empty one. Reporting an empty number is left to
    // FieldMessages and MsgNoIdNumber.
    void idNumberValid_data() {
        QTest::addColumn<QString>("identityType");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("TAJ, right") << "01"
                                    << "123-456-788" << true;
        QTest::newRow("TAJ, wrong check digit") << "01"
                                                << "123-456-789" << false;
        QTest::newRow("TAJ, nine zeros") << "01"
                                         << "000-000-000" << false;
        QTest::newRow("TAJ, empty") << "01"
                                    << "" << false;
        QTest::newRow("passport, anything") << "02"
                                            << "123-456-789" << true;
        QTest::newRow("passport, empty") << "02"
                                         << "" << true;
    }

    // Only the type and the number come from the row; every other field stays as ValidEntry sets
    // it.
    void idNumberValid() {
        QFETCH(QString, identityType);
        QFETCH(QString, number);
        QFETCH(bool, valid);
        TEntry entry = ValidEntry();
        entry.IdentityTypeRef = identityType;
        entry.IdNumber = number;
        QCOMPARE(TPatientValidator::IsIdNumberValid(entry), valid);
    }

    // The name and the seal number are checked separately. When both fail, the name message comes
    // first.
    void sealMessages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sealNumber");
        QTest::addColumn<QStringList>("messages");
        const QString noName = Msg(TDoctorSealValidator::MsgNoName);
        const QString noNumber = Msg(TDoctorSealValidator::MsgNoSealNumber);
        const QString badNumber = Msg(TDoctorSealValidator::MsgBadSealNumber);
        QTest::newRow("valid, seven digits") << "Dr. Nagy"
                                             << "1234567" << QStringList();
        // Blanks at the ends are removed before the check, and five digits pass, so seven digits
        // is not a required length.
        QTest::newRow("number with blanks around") << "Dr. Nagy"
                                                   << " 12345 " << QStringList();
        QTest::newRow("no name") << "  "
                                 << "1234567" << QStringList{noName};
        QTest::newRow("no number") << "Dr. Nagy"
                                   << "   " << QStringList{noNumber};
        QTest::newRow("letters in the number") << "Dr. Nagy"
                                               << "12A4567" << QStringList{badNumber};
        // This row and the next two show that only plain decimal digits pass. Forms a numeric
        // parser would accept, such as exponents, signs or decimal points, are refused.
        QTest::newRow("exponent") << "Dr. Nagy"
                                  << "1e5" << QStringList{badNumber};
        QTest::newRow("sign") << "Dr. Nagy"
                              << "+12345" << QStringList{badNumber};
        QTest::newRow("decimal point") << "Dr. Nagy"
                                       << "123.45" << QStringList{badNumber};
        // Trimming applies only to the ends: a blank between digits makes the number invalid.
        QTest::newRow("blank inside") << "Dr. Nagy"
                                      << "123 45" << QStringList{badNumber};
        QTest::newRow("both empty, name first") << ""
                                                << "" << QStringList{noName, noNumber};
        // A missing name does not hide the number's fault: both messages are returned.
        QTest::newRow("no name, bad number") << ""
                                             << "abc" << QStringList{noName, badNumber};
    }

    void sealMessages() {
        QFETCH(QString, name);
        QFETCH(QString, sealNumber);
        QFETCH(QStringList, messages);
        QCOMPARE(TDoctorSealValidator::FieldMessages(name, sealNumber), messages);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so these tests run without any GUI application
// object.
QTEST_GUILESS_MAIN(tst_PatientValidation)
#include "tst_patientvalidation.moc"
