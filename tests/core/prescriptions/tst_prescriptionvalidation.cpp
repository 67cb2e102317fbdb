/*
 * QtTest cases for TPrescriptionValidator: which messages FieldMessages returns for an entry of
 * the redemption dialog, in what order, and how IsTajValid treats the patient identifier.
 * ValidEntry builds an entry that yields no message; each row changes one or a few of its fields
 * and lists the exact messages expected, so both content and order are compared. Every check runs
 * against the fixed Today() instead of the clock, which keeps the date rows stable.
 */
#include "core/prescriptions/TPrescriptionValidator.h"

#include <QtTest>

using TEntry = TPrescriptionValidator::TEntry;
// Registering TEntry as a metatype lets it serve as a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(TEntry)

// What the redemption dialog refuses before it saves, and in which order it says so.
class tst_PrescriptionValidation : public QObject {
    Q_OBJECT

private:
    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // Noon of the day the tests run on.
    static TDateTime Today() { return TDateTime(Day(2024, 5, 6).Days() + 0.5); }

    // Its dates run written 05-01, redeemed 05-02, cared for 05-03, all before Today; the "valid"
    // row proves this entry draws no message.
    static TEntry ValidEntry() {
        TEntry entry;
        entry.PrescriptionId = QStringLiteral("211201234567890137");
        entry.TransactionTypeRef = QStringLiteral("T0");
        entry.PrescriptionDate = Day(2024, 5, 1);
        entry.RedemptionDate = Day(2024, 5, 2);
        entry.AttendanceDate = Day(2024, 5, 3);
        entry.BirthDate = Day(1970, 1, 1);
        entry.JurnalNumber = QStringLiteral("0012345678");
        entry.PatientName = QStringLiteral("Kiss Éva");
        entry.GenderChosen = true;
        entry.IdentityTypeRef = QStringLiteral("01");
        entry.NationalityRef = QStringLiteral("348");
        entry.PatientId = QStringLiteral("123456788");
        entry.BNORef = QStringLiteral("J0190");
        entry.HasPickList = true;
        entry.Quantity = QStringLiteral("3");
        entry.DoctorName = QStringLiteral("Dr. Nagy Péter");
        entry.SealNumber = QStringLiteral("12345");
        return entry;
    }

    // Turns a validator message constant into a QString so the lists compare as text.
    static QString M(const char* text) { return QString::fromUtf8(text); }

private slots:
    void fieldMessages_data() {
        QTest::addColumn<TEntry>("entry");
        QTest::addColumn<bool>("development");
        QTest::addColumn<QStringList>("messages");
        using V = TPrescriptionValidator;

        QTest::newRow("valid") << ValidEntry() << false << QStringList();

        TEntry e = ValidEntry();
        // Blanks alone count as an empty identifier, which gives the empty message, not the bad
        // one.
        e.PrescriptionId = QStringLiteral("   ");
        QTest::newRow("identifier empty") << e << false << QStringList{M(V::MsgEmptyPrescriptionId)};
        e.PrescriptionId = QStringLiteral("211201234567890138");
        QTest::newRow("identifier wrong") << e << false << QStringList{M(V::MsgBadPrescriptionId)};
        // With the development flag, the wrong check digit draws no message.
        QTest::newRow("identifier wrong, development") << e << true << QStringList();

        e = ValidEntry();
        e.TransactionTypeRef.clear();
        QTest::newRow("no transaction type") << e << false << QStringList{M(V::MsgBadTransactionType)};

        e = ValidEntry();
        // All three dates on tomorrow give the prescription and attendance date messages but none
        // for the redemption date, and equal dates raise no ordering message.
        e.PrescriptionDate = Day(2024, 5, 7);
        e.RedemptionDate = Day(2024, 5, 7);
        e.AttendanceDate = Day(2024, 5, 7);
        QTest::newRow("written tomorrow")
            << e << false << QStringList{M(V::MsgBadPrescriptionDate), M(V::MsgBadAttendanceDate)};
        // 0.9 of today's date is later than Today's noon yet accepted, so dates are compared by
        // day, not by time.
        e.PrescriptionDate = e.RedemptionDate = e.AttendanceDate = TDateTime(Day(2024, 5, 6).Days() + 0.9);
        QTest::newRow("all today, late in the day") << e << false << QStringList();

        e = ValidEntry();
        e.RedemptionDate = Day(2024, 4, 30);
        QTest::newRow("redeemed before written") << e << false << QStringList{M(V::MsgRedemptionBeforePrescription)};

        e = ValidEntry();
        e.AttendanceDate = Day(2024, 5, 1);
        QTest::newRow("cared for before redeemed") << e << false << QStringList{M(V::MsgAttendanceBeforeRedemption)};

        e = ValidEntry();
        // 2024 has a 29-day February, so 02-01 to 05-02 is 29 + 31 + 30 + 1 = 91 days and is
        // refused; starting from 02-02 gives 90 days and passes.
        e.PrescriptionDate = Day(2024, 2, 1);
        e.RedemptionDate = Day(2024, 5, 2);
        QTest::newRow("91 days") << e << false << QStringList{M(V::MsgRedemptionTooLate)};
        e.PrescriptionDate = Day(2024, 2, 2);
        QTest::newRow("90 days") << e << false << QStringList();

        e = ValidEntry();
        e.AttendanceDate = Day(2024, 5, 7);
        QTest::newRow("cared for tomorrow") << e << false << QStringList{M(V::MsgBadAttendanceDate)};

        e = ValidEntry();
        // 1904-05-06 is exactly 120 years before Today and passes; one day earlier is refused.
        e.BirthDate = Day(1904, 5, 5);
        QTest::newRow("born 120 years and a day ago") << e << false << QStringList{M(V::MsgBadBirthDate)};
        e.BirthDate = Day(1904, 5, 6);
        QTest::newRow("born 120 years ago") << e << false << QStringList();
        e.BirthDate = Day(2024, 5, 7);
        // A birth date tomorrow breaks both the range rule and the rule of following the other
        // dates.
        QTest::newRow("born tomorrow") << e << false << QStringList{M(V::MsgBadBirthDate), M(V::MsgBirthAfterDates)};
        e.BirthDate = Day(2024, 5, 2);
        QTest::newRow("born after writing") << e << false << QStringList{M(V::MsgBirthAfterDates)};
        e.BirthDate = Day(2024, 5, 1);
        // A birth on the day of writing passes, so only a later birth date is refused.
        QTest::newRow("born on the day of writing") << e << false << QStringList();

        e = ValidEntry();
        // Blanks count as empty for both numbers, and the pair draws one shared message.
        e.JurnalNumber = QStringLiteral("  ");
        e.RegistryNumber = QStringLiteral(" ");
        QTest::newRow("neither journal nor registry") << e << false << QStringList{M(V::MsgNoJurnalOrRegistry)};
        // A registry number alone is enough; nine characters of letters and digits pass.
        e.RegistryNumber = QStringLiteral("AB1234567");
        QTest::newRow("registry only") << e << false << QStringList();
        e.RegistryNumber = QStringLiteral("AB123456");
        // Eight characters, a hyphen or an accented letter in the registry number are each
        // refused.
        QTest::newRow("registry of 8") << e << false << QStringList{M(V::MsgBadRegistryNumber)};
        e.RegistryNumber = QStringLiteral("AB12345-7");
        QTest::newRow("registry with a hyphen") << e << false << QStringList{M(V::MsgBadRegistryNumber)};
        e.RegistryNumber = QString::fromUtf8("ÁB1234567");
        QTest::newRow("registry with an accent") << e << false << QStringList{M(V::MsgBadRegistryNumber)};
        // A nine-character journal number is refused here, and its message comes before the
        // registry one.
        e.JurnalNumber = QStringLiteral("123456789");
        QTest::newRow("journal of 9 and bad registry")
            << e << false << QStringList{M(V::MsgBadJurnalNumber), M(V::MsgBadRegistryNumber)};

        e = ValidEntry();
        e.PatientName = QStringLiteral(" ");
        QTest::newRow("no patient name") << e << false << QStringList{M(V::MsgNoPatientName)};
        e = ValidEntry();
        e.GenderChosen = false;
        QTest::newRow("no gender") << e << false << QStringList{M(V::MsgNoGender)};
        e = ValidEntry();
        e.IdentityTypeRef.clear();
        QTest::newRow("no identity type") << e << false << QStringList{M(V::MsgNoIdentityType)};
        e = ValidEntry();
        e.NationalityRef.clear();
        QTest::newRow("no nationality") << e << false << QStringList{M(V::MsgNoNationality)};

        e = ValidEntry();
        // Identity type 02 together with nationality 348 draws the rule's message.
        e.IdentityTypeRef = QStringLiteral("02");
        QTest::newRow("Hungarian with a passport") << e << false << QStringList{M(V::MsgHungarianNeedsTaj)};
        // With the seal also missing, both messages appear, the nationality one first.
        e.SealNumber.clear();
        // The nationality rule speaks when nothing before it failed, whatever follows.
        QTest::newRow("Hungarian with a passport, no seal")
            << e << false << QStringList{M(V::MsgHungarianNeedsTaj), M(V::MsgNoSealNumber)};
        e.SealNumber = QStringLiteral("12345");
        e.PatientName.clear();
        // An earlier failure, the missing name, hides the nationality message entirely.
        QTest::newRow("Hungarian with a passport, no name") << e << false << QStringList{M(V::MsgNoPatientName)};
        e = ValidEntry();
        e.NationalityRef = QStringLiteral("276");
        // Nationality 276 with identity type 01 also draws the message; with 02, the next row
        // passes.
        QTest::newRow("foreigner with a TAJ") << e << false << QStringList{M(V::MsgHungarianNeedsTaj)};
        e.IdentityTypeRef = QStringLiteral("02");
        QTest::newRow("foreigner with a passport") << e << false << QStringList();

        e = ValidEntry();
        e.BNORef.clear();
        QTest::newRow("no BNO") << e << false << QStringList{M(V::MsgNoBNO)};
        e = ValidEntry();
        e.HasPickList = false;
        QTest::newRow("nothing picked") << e << false << QStringList{M(V::MsgNoMedicine)};

        e = ValidEntry();
        e.Quantity = QStringLiteral(" ");
        QTest::newRow("quantity empty") << e << false << QStringList{M(V::MsgNoQuantity)};
        // A quantity is digits with one decimal comma or point; nothing read as another magnitude.
        for (const char* bad : {"0", "0.5", "0,5", "-0", "x", "-3", "1e3", "2x5", "1 000"}) {
            // Every bad value reuses the same entry, and the row name carries the value; 0.5 and
            // 0,5 are refused while 1.5 and 1,5 below pass.
            e.Quantity = QLatin1String(bad);
            QTest::addRow("quantity %s", bad) << e << false << QStringList{M(V::MsgBadQuantity)};
        }
        e.Quantity = QStringLiteral("1.5");
        QTest::newRow("quantity 1.5") << e << false << QStringList();
        e.Quantity = QStringLiteral("1,5");
        QTest::newRow("quantity 1,5") << e << false << QStringList();

        e = ValidEntry();
        e.DoctorName.clear();
        QTest::newRow("no doctor") << e << false << QStringList{M(V::MsgNoDoctorName)};
        e = ValidEntry();
        // A seal of blanks counts as missing; a letter inside it gives the format message instead.
        e.SealNumber = QStringLiteral("  ");
        QTest::newRow("no seal") << e << false << QStringList{M(V::MsgNoSealNumber)};
        e.SealNumber = QStringLiteral("12A45");
        QTest::newRow("seal with a letter") << e << false << QStringList{M(V::MsgBadSealNumber)};

        TEntry empty;
        // Setting every date to Today keeps date messages out, and a birth equal to the writing
        // date is allowed, so the list shows the order of every missing-field message.
        empty.BirthDate = empty.PrescriptionDate = empty.RedemptionDate = empty.AttendanceDate = Day(2024, 5, 6);
        QTest::newRow("everything missing, in order") << empty << false
                                                      << QStringList{M(V::MsgEmptyPrescriptionId),
                                                                     M(V::MsgBadTransactionType),
                                                                     M(V::MsgNoJurnalOrRegistry),
                                                                     M(V::MsgNoPatientName),
                                                                     M(V::MsgNoGender),
                                                                     M(V::MsgNoIdentityType),
                                                                     M(V::MsgNoNationality),
                                                                     M(V::MsgNoBNO),
                                                                     M(V::MsgNoMedicine),
                                                                     M(V::MsgNoQuantity),
                                                                     M(V::MsgNoDoctorName),
                                                                     M(V::MsgNoSealNumber)};
    }

    void fieldMessages() {
        QFETCH(TEntry, entry);
        QFETCH(bool, development);
        QFETCH(QStringList, messages);
        // The fixed Today() stands in for the current date, and the development flag comes from
        // the row.
        QCOMPARE(TPrescriptionValidator::FieldMessages(entry, Today(), development), messages);
    }

    void taj_data() {
        QTest::addColumn<QString>("identityType");
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<bool>("valid");
        // Identity type 01 has the patient identifier checked; "123456788" passes and changing its
        // last digit fails.
        QTest::newRow("right TAJ") << "01"
                                   << "123456788" << true;
        QTest::newRow("wrong TAJ") << "01"
                                   << "123456789" << false;
        QTest::newRow("TAJ of letters") << "01"
                                        << "ABC" << false;
        QTest::newRow("empty TAJ") << "01"
                                   << "" << false;
        // With identity type 02 the identifier is not checked, so even letters pass.
        QTest::newRow("passport not checked") << "02"
                                              << "ABC" << true;
    }

    void taj() {
        QFETCH(QString, identityType);
        QFETCH(QString, patientId);
        QFETCH(bool, valid);
        TEntry entry = ValidEntry();
        entry.IdentityTypeRef = identityType;
        entry.PatientId = patientId;
        QCOMPARE(TPrescriptionValidator::IsTajValid(entry), valid);
    }
};

// Runs the cases without a GUI application.
QTEST_GUILESS_MAIN(tst_PrescriptionValidation)
#include "tst_prescriptionvalidation.moc"
