/*
 * Tests TTajNumber::IsValid, the way a patient's identity number is shown, the text forms of the
 * patient and doctor seal records, and sorting of TPatientList and TDoctorSealList by a property
 * given as text. The Patient helper fixes the third constructor argument and the gender, so only
 * the id, nationality, type name, name and birth date vary. Fill adds four patients in an order
 * that no sort key keeps, and Names and SealNumbers read the lists back in order, so each sort row
 * is checked as a complete sequence. An unknown or empty property name leaves both lists in
 * insertion order.
 */
#include "core/base/TUiUtils.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/masterdata/TPatientList.h"
#include "core/masterdata/TTajNumber.h"

#include <QtTest>

// The patient and doctor seal records, their lists and the TAJ number rule.
class tst_PatientRecords : public QObject {
    Q_OBJECT

private:
    static std::unique_ptr<TPatient> Patient(const QString& id, const QString& nationality, const QString& typeName,
                                             const QString& name, TDateTime birthDate) {
        // The third argument "01" and the female gender are the same for every patient, so they
        // never decide a sort.
        return std::make_unique<TPatient>(id, nationality, QStringLiteral("01"), typeName, name, TPatient::GenderFemale,
                                          birthDate);
    }

    // The patients' names in list order.
    static QStringList Names(const TPatientList& list) {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.GetItem(i)->Name;
        return names;
    }

    // The seal numbers come back in list order, so each row is compared as a full sequence.
    static QStringList SealNumbers(const TDoctorSealList& list) {
        QStringList numbers;
        for (int i = 0; i < list.Count(); ++i)
            numbers << list.GetItem(i)->SealNumber;
        return numbers;
    }

    // Four patients whose every sort key puts them in another order.
    static void Fill(TPatientList& list) {
        // The ids, type names and names mix upper and lower case and accents, which tests how each
        // key folds case.
        list.Add(Patient(QStringLiteral("222222222"), QStringLiteral("348"), QStringLiteral("TAJ szám"),
                         QStringLiteral("Béla"), TDateTime::FromYmd(1980, 1, 2)));
        list.Add(Patient(QStringLiteral("X1"), QStringLiteral("276"), QStringLiteral("Útlevél"), QStringLiteral("ádám"),
                         TDateTime::FromYmd(1950, 6, 7)));
        list.Add(Patient(QStringLiteral("111111111"), QStringLiteral("348"), QStringLiteral("Egyéb"),
                         QStringLiteral("anna"), TDateTime::FromYmd(2001, 3, 4)));
        list.Add(Patient(QStringLiteral("333"), QStringLiteral("040"), QStringLiteral("jogosítvány"),
                         QStringLiteral("Zoé"), TDateTime::FromYmd(1965, 9, 10)));
    }

private slots:
    void tajIsValid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // 1*3 + 2*7 + 3*3 + 4*7 + 5*3 + 6*7 + 7*3 + 8*7 = 188: the check digit of 12345678 is 8.
        QTest::newRow("right check digit") << "123456788" << true;
        QTest::newRow("wrong check digit") << "123456789" << false;
        QTest::newRow("every other check digit wrong") << "123456780" << false;
        // The weighted sum of nine zeros is 0, which would match the check digit 0, yet the number
        // is rejected, so an all-zero number is refused on its own.
        QTest::newRow("nine zeros") << "000000000" << false;
        // Hyphens are dropped wherever they stand before the digits are checked.
        QTest::newRow("separators of the mask") << "123-456-788" << true;
        QTest::newRow("separators anywhere") << "1-2345-678-8" << true;
        QTest::newRow("separators with a wrong digit") << "123-456-787" << false;
        // A blank is not taken as a separator, so this text fails.
        QTest::newRow("blank as separator") << "123 456 788" << false;
        // The weighted sum of 0, 1, 2, 3, 4, 5, 6, 7 is 148, so the check digit 8 matches.
        QTest::newRow("leading zero counts as a digit") << "012345678" << true;
        // The digits are read as a number: 12345678 is taken as 012345678, whose check digit
        // matches.
        QTest::newRow("leading zero dropped, read as number") << "12345678" << true;
        // Ten significant digits do not fit, but with a leading zero the number 0123456788 reads
        // as 123456788, which is valid.
        QTest::newRow("ten digits") << "1234567880" << false;
        QTest::newRow("ten digits with a leading zero") << "0123456788" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only separators") << "---" << false;
        QTest::newRow("letters") << "12345678A" << false;
        // These digits need the check digit 2, so the trailing 1 fails.
        QTest::newRow("other check digit weights") << "987654321" << false;
        // 9*3 + 8*7 + 7*3 + 6*7 + 5*3 + 4*7 + 3*3 + 2*7 = 212
        QTest::newRow("descending digits, right check") << "987654322" << true;
    }

    void tajIsValid() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(TTajNumber::IsValid(text), valid);
    }

    void tajFmt_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Hungarian") << "123456789"
                                   << "348"
                                   << "123-456-789";
        QTest::newRow("foreign, TAJ-like number") << "123456789"
                                                  << "276"
                                                  << "123456789";
        QTest::newRow("foreign passport") << "AB-1234"
                                          << "040"
                                          << "AB-1234";
        QTest::newRow("Hungarian, short number") << "12345"
                                                 << "348"
                                                 << "123-45";
        QTest::newRow("Hungarian, six digits") << "123456"
                                               << "348"
                                               << "123-456";
        QTest::newRow("Hungarian, empty") << ""
                                          << "348"
                                          << "";
    }

    void tajFmt() {
        QFETCH(QString, id);
        QFETCH(QString, nationality);
        QFETCH(QString, shown);
        // The gender is passed as a plain 1 and the type name is left empty, since only the id and
        // the nationality affect TajFmt.
        const TPatient patient(id, nationality, QStringLiteral("01"), QString(), QStringLiteral("Kiss Éva"), 1,
                               TDateTime());
        QCOMPARE(patient.TajFmt(), shown);
    }

    void recordsToString() {
        const TPatient patient(QStringLiteral("123456788"), QStringLiteral("348"), QStringLiteral("01"),
                               QStringLiteral("TAJ szám"), QStringLiteral("Kiss Éva"), TPatient::GenderFemale,
                               TDateTime::FromYmd(1970, 5, 6));
        // The text form lists the id, the nationality, the third argument, the name, the gender as
        // a number and the ISO birth date. The identity type name is left out, and GenderFemale
        // prints as 1.
        QCOMPARE(patient.ToString(), QStringLiteral("TPatient('123456788', '348', '01', 'Kiss Éva', 1, %1)")
                                         .arg(DateTimeToIsoText(TDateTime::FromYmd(1970, 5, 6))));
        const TDoctorSeal seal(QStringLiteral("1234567"), QStringLiteral("Dr. Nagy"), QStringLiteral("0"));
        QCOMPARE(seal.ToString(), QStringLiteral("TDoctorSeal('1234567', 'Dr. Nagy', '0')"));
    }

    void emptyRecords() {
        const TPatient patient;
        QVERIFY(patient.Id.isEmpty());
        // A default patient has an empty id and a zero birth date.
        QVERIFY(patient.BirthDate.IsZero());
        const TDoctorSeal seal;
        QVERIFY(seal.SealNumber.isEmpty());
    }

    void patientSort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("names");
        // Only A-Z fold their case: "ádám" sorts after every plain letter.
        QTest::newRow("Name") << "Name" << false << QStringList{"anna", "Béla", "Zoé", "ádám"};
        QTest::newRow("Name descending") << "Name" << true << QStringList{"ádám", "Zoé", "Béla", "anna"};
        QTest::newRow("name in lower case") << "name" << false << QStringList{"anna", "Béla", "Zoé", "ádám"};
        // 111-111-111, 222-222-222, 333, X1
        QTest::newRow("TajFmt") << "TajFmt" << false << QStringList{"anna", "Béla", "Zoé", "ádám"};
        QTest::newRow("TajFmt descending") << "TAJFMT" << true << QStringList{"ádám", "Zoé", "Béla", "anna"};
        // The type names Egyéb, jogosítvány and TAJ szám are compared without case, and Útlevél
        // comes last because of its accented first letter.
        QTest::newRow("IdentityTypeName") << "IdentityTypeName" << false << QStringList{"anna", "Zoé", "Béla", "ádám"};
        // The birth years 1950, 1965, 1980 and 2001 give the order ádám, Zoé, Béla, anna.
        QTest::newRow("BirthDate") << "BirthDate" << false << QStringList{"ádám", "Zoé", "Béla", "anna"};
        QTest::newRow("birthdate in lower case") << "birthdate" << false << QStringList{"ádám", "Zoé", "Béla", "anna"};
        QTest::newRow("BirthDate descending") << "BirthDate" << true << QStringList{"anna", "Béla", "Zoé", "ádám"};
        // "Gender" is not a sort key, so the order stays as Fill added the patients.
        QTest::newRow("unknown name keeps the order")
            << "Gender" << false << QStringList{"Béla", "ádám", "anna", "Zoé"};
        QTest::newRow("empty name keeps the order") << "" << true << QStringList{"Béla", "ádám", "anna", "Zoé"};
    }

    void patientSort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QStringList, names);
        TPatientList list;
        Fill(list);
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(Names(list), names);
    }

    void birthDatesWithinAMillisecondAreEqual() {
        // Equal keys: the sort must not invent an order between them, so a later key decides alone.
        TPatientList list;
        const double day = TDateTime::FromYmd(1990, 1, 1).Days();
        // A day has 86,400,000 ms, so this adds half a millisecond to the day value.
        const double halfMillisecond = 0.5 / 86400000.0;
        list.Add(Patient(QStringLiteral("1"), QStringLiteral("348"), QString(), QStringLiteral("later"),
                         TDateTime(day + 1.0)));
        list.Add(Patient(QStringLiteral("2"), QStringLiteral("348"), QString(), QStringLiteral("a"),
                         TDateTime(day + halfMillisecond)));
        list.Add(Patient(QStringLiteral("3"), QStringLiteral("348"), QString(), QStringLiteral("b"), TDateTime(day)));
        list.Sort(TSortProperty{QStringLiteral("BirthDate"), false});
        // The patient born a whole day later must come last, whatever order the two equal dates
        // take.
        QCOMPARE(list.GetItem(2)->Name, QStringLiteral("later"));
        // Patients "a" and "b" may come in either order, so the test checks only that "a" is among
        // the first two.
        QVERIFY(QStringList({list.GetItem(0)->Name, list.GetItem(1)->Name}).contains(QStringLiteral("a")));
    }

    void sealSort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("numbers");
        // Seal numbers are compared as text: "1000000" < "12" < "2" < "9999999".
        QTest::newRow("SealNumber") << "SealNumber" << false << QStringList{"1000000", "12", "2", "9999999"};
        QTest::newRow("SealNumber descending: largest text first")
            << "SealNumber" << true << QStringList{"9999999", "2", "12", "1000000"};
        QTest::newRow("sealnumber in lower case")
            << "sealnumber" << false << QStringList{"1000000", "12", "2", "9999999"};
        // Names: "dr. Kovács", "Dr. Ábel", "DR. nagy", "Dr. Éber"
        QTest::newRow("Name") << "Name" << false << QStringList{"12", "2", "1000000", "9999999"};
        QTest::newRow("Name descending") << "NAME" << true << QStringList{"9999999", "1000000", "2", "12"};
        // "ANTSZNumber" is not a sort key, so the order stays as the seals were added.
        QTest::newRow("unknown name keeps the order")
            << "ANTSZNumber" << false << QStringList{"12", "1000000", "2", "9999999"};
    }

    void sealSort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QStringList, numbers);
        TDoctorSealList list;
        list.Add(
            std::make_unique<TDoctorSeal>(QStringLiteral("12"), QStringLiteral("dr. Kovács"), QStringLiteral("0")));
        list.Add(
            std::make_unique<TDoctorSeal>(QStringLiteral("1000000"), QStringLiteral("Dr. Ábel"), QStringLiteral("0")));
        list.Add(std::make_unique<TDoctorSeal>(QStringLiteral("2"), QStringLiteral("DR. nagy"), QStringLiteral("0")));
        list.Add(
            std::make_unique<TDoctorSeal>(QStringLiteral("9999999"), QStringLiteral("Dr. Éber"), QStringLiteral("0")));
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(SealNumbers(list), numbers);
    }

    void listsHoldOnlyTheirOwnClass() {
        TPatientList patients;
        QVERIFY_THROWS_EXCEPTION(EKalvoError,
                                 patients.Add(std::unique_ptr<TBaseBusinessItem>(std::make_unique<TDoctorSeal>())));
        // The rejected item is not kept, and the list stays empty.
        QCOMPARE(patients.Count(), 0);
        TDoctorSealList seals;
        // AddNew creates an item of the list's own class.
        QCOMPARE(seals.AddNew()->ClassName(), QStringLiteral("TDoctorSeal"));
    }
};

QTEST_GUILESS_MAIN(tst_PatientRecords)
#include "tst_patientrecords.moc"
