/*
 * Tests the Patient and DoctorSeal operations of TDataAccess, and saving through
 * TPatientService::SavePatient and TDoctorSealService::SaveDoctorSeal. Patient builds rows with
 * fixed defaults. Column reads single stored columns directly, so the bookkeeping that the objects
 * do not carry can be checked: LastModifier, LastModified and IsDeleted. FillPatients stores five
 * patients whose names and ids test case folding, accents and pattern characters. init fixes the
 * clock at m_now, so a stored LastModified can be compared exactly.
 */
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TDoctorSealService.h"
#include "core/services/TPatientService.h"

#include <QSqlQuery>
#include <QtTest>

// The data access operations of tables Patient and DoctorSeal, and saving through the services.
class tst_PatientQueries : public QObject {
    Q_OBJECT

private:
    // The time includes milliseconds, so comparing LastModified with it also checks that the
    // stored text keeps them.
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));

    static TPatient Patient(const QString& id, const QString& name, const QString& nationality = QStringLiteral("348"),
                            const QString& identityType = QStringLiteral("01")) {
        return TPatient(id, nationality, identityType, QString(), name, TPatient::GenderFemale,
                        TDateTime::FromYmd(1970, 5, 6));
    }

    static QStringList Ids(const TPatientList& list) {
        QStringList ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.GetItem(i)->Id;
        return ids;
    }

    static QStringList SealNumbers(const TDoctorSealList& list) {
        QStringList numbers;
        for (int i = 0; i < list.Count(); ++i)
            numbers << list.GetItem(i)->SealNumber;
        return numbers;
    }

    // One column of the stored row, read past the data access operations.
    static QVariant Column(TDataAccess& dataAccess, const QString& table, const QString& keyColumn, const QString& key,
                           const QString& column) {
        // The table and column names come only from the test's own constant arguments. The key is
        // a bound value.
        QSqlQuery query =
            dataAccess.Prepare(QStringLiteral("select %1 from %2 where %3 = :Key").arg(column, table, keyColumn));
        query.bindValue(QStringLiteral(":Key"), key);
        TDataAccess::Execute(query);
        // Returns an invalid QVariant when no row has the key.
        return query.next() ? query.value(0) : QVariant();
    }

    // Patients whose names and numbers the searches take apart; "Patient" rows in this order.
    static void FillPatients(TDataAccess& dataAccess) {
        dataAccess.PutPatient(Patient(QStringLiteral("123456788"), QStringLiteral("KISS ÉVA")));
        dataAccess.PutPatient(Patient(QStringLiteral("456123785"), QStringLiteral("Kiss Évike")));
        dataAccess.PutPatient(Patient(QStringLiteral("P%100"), QStringLiteral("ŐRY ŰRSULA"), QStringLiteral("276"),
                                      QStringLiteral("02")));
        dataAccess.PutPatient(
            Patient(QStringLiteral("P_1"), QStringLiteral("O'Brien 50%"), QStringLiteral("276"), QStringLiteral("02")));
        dataAccess.PutPatient(
            Patient(QStringLiteral("PX1"), QStringLiteral("Nagy Anna"), QStringLiteral("276"), QStringLiteral("02")));
    }

private slots:
    void init() { TAppContext::SetClock(std::make_unique<TFixedClock>(m_now)); }
    void cleanup() { TAppContext::Reset(); }

    void putAndGetPatient() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        // This user id is expected back in LastModifier.
        dataAccess.SetCurrentUserId(7);
        const TPatient stored(QStringLiteral("AB123456"), QStringLiteral("276"), QStringLiteral("02"), QString(),
                              QStringLiteral("Müller Jürgen"), TPatient::GenderMale, TDateTime::FromYmd(1961, 2, 3));
        dataAccess.PutPatient(stored);

        const std::unique_ptr<TPatient> read = dataAccess.GetPatient(QStringLiteral("AB123456"));
        QVERIFY(read);
        QCOMPARE(read->Id, stored.Id);
        QCOMPARE(read->NationalityRef, stored.NationalityRef);
        QCOMPARE(read->IdentityTypeRef, stored.IdentityTypeRef);
        // IdentityTypeName is not in TPatient's constructor here. It is filled in on reading from
        // the stored identity type.
        QCOMPARE(read->IdentityTypeName, QStringLiteral("Útlevél"));
        QCOMPARE(read->Name, stored.Name);
        QCOMPARE(read->Gender, TPatient::GenderMale);
        QCOMPARE(read->BirthDate, stored.BirthDate);
        QCOMPARE(Column(dataAccess, "Patient", "Id", stored.Id, "LastModifier").toInt(), 7);
        QCOMPARE(TDateTime::FromStorageText(Column(dataAccess, "Patient", "Id", stored.Id, "LastModified").toString()),
                 m_now);
        QCOMPARE(Column(dataAccess, "Patient", "Id", stored.Id, "IsDeleted").toInt(), 0);

        // Lookups use the whole id and are case-sensitive: a shorter prefix or a lower-case id
        // finds nothing.
        QVERIFY(!dataAccess.GetPatient(QStringLiteral("AB12345")));
        QVERIFY(!dataAccess.GetPatient(QStringLiteral("ab123456")));
    }

    void putPatientTwiceIsRefused() {
        TTestDatabase db;
        db.DataAccess().PutPatient(Patient(QStringLiteral("123456788"), QStringLiteral("Kiss Éva")));
        QVERIFY_THROWS_EXCEPTION(
            EKalvoError, db.DataAccess().PutPatient(Patient(QStringLiteral("123456788"), QStringLiteral("Más Név"))));
        QCOMPARE(db.DataAccess().GetPatient(QStringLiteral("123456788"))->Name, QStringLiteral("Kiss Éva"));
    }

    void patientWithUnknownIdentityTypeIsNotFound() {
        TTestDatabase db;
        db.DataAccess().PutPatient(
            Patient(QStringLiteral("X1"), QStringLiteral("Nagy Anna"), QStringLiteral("276"), QStringLiteral("77")));
        QVERIFY(db.DataAccess().IsPatientIdExists(QStringLiteral("X1")));
        // IsPatientIdExists finds the row, but GetPatient and the list return nothing for an
        // identity type the reads do not know.
        QVERIFY(!db.DataAccess().GetPatient(QStringLiteral("X1")));
        QCOMPARE(db.DataAccess().GetPatientListFiltered(QString(), QString())->Count(), 0);
    }

    void deletedPatientLeavesTheListOnly() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        FillPatients(dataAccess);
        const std::unique_ptr<TPatient> patient = dataAccess.GetPatient(QStringLiteral("456123785"));
        // Deletion only sets IsDeleted to 1. The list hides the row, but GetPatient and
        // IsPatientIdExists still find it.
        dataAccess.DeletePatient(*patient);

        QCOMPARE(Ids(*dataAccess.GetPatientListFiltered(QString(), QString())),
                 (QStringList{"123456788", "P%100", "P_1", "PX1"}));
        QVERIFY(dataAccess.GetPatient(QStringLiteral("456123785")));
        QVERIFY(dataAccess.IsPatientIdExists(QStringLiteral("456123785")));
        QVERIFY(!dataAccess.IsPatientIdExists(QStringLiteral("45612378")));
        QCOMPARE(Column(dataAccess, "Patient", "Id", "456123785", "IsDeleted").toInt(), 1);
    }

    void setPatientUpdatesAndRevives() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        FillPatients(dataAccess);
        dataAccess.DeletePatient(*dataAccess.GetPatient(QStringLiteral("123456788")));

        dataAccess.SetCurrentUserId(3);
        TPatient changed(QStringLiteral("123456788"), QStringLiteral("276"), QStringLiteral("03"), QString(),
                         QStringLiteral("Kiss Éva Mária"), TPatient::GenderMale, TDateTime::FromYmd(1971, 1, 1));
        // SetPatient on a deleted row rewrites every field, records user 3 and clears the
        // deletion, so the row is back in the list.
        dataAccess.SetPatient(changed);

        const std::unique_ptr<TPatient> read = dataAccess.GetPatient(QStringLiteral("123456788"));
        QCOMPARE(read->Name, changed.Name);
        QCOMPARE(read->NationalityRef, changed.NationalityRef);
        QCOMPARE(read->IdentityTypeRef, changed.IdentityTypeRef);
        QCOMPARE(read->IdentityTypeName, QStringLiteral("Személyi igazolvány"));
        QCOMPARE(read->Gender, TPatient::GenderMale);
        QCOMPARE(read->BirthDate, changed.BirthDate);
        QCOMPARE(Column(dataAccess, "Patient", "Id", "123456788", "LastModifier").toInt(), 3);
        QVERIFY(Ids(*dataAccess.GetPatientListFiltered(QString(), QString())).contains(QStringLiteral("123456788")));
        // The other rows keep their values.
        QCOMPARE(dataAccess.GetPatient(QStringLiteral("456123785"))->Name, QStringLiteral("Kiss Évike"));
    }

    // Name matching ignores case, accented letters included, and works on any part of the name.
    // The id filter matches any part of the id and also ignores case.
    void patientSearch_data() {
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QString>("idFilter");
        QTest::addColumn<QStringList>("ids");
        const QStringList all{"123456788", "456123785", "P%100", "P_1", "PX1"};
        QTest::newRow("no filter") << ""
                                   << "" << all;
        QTest::newRow("accented lower case finds upper case") << "éva"
                                                              << "" << QStringList{"123456788"};
        QTest::newRow("lower-case fragment, mixed case names") << "kiss év"
                                                               << "" << QStringList{"123456788", "456123785"};
        QTest::newRow("double acute accents") << "őry űr"
                                              << "" << QStringList{"P%100"};
        // "123" appears in both 123456788 and 456123785, while "321" appears in neither.
        QTest::newRow("three digits anywhere in the number") << ""
                                                             << "123" << QStringList{"123456788", "456123785"};
        QTest::newRow("digits in another order do not match") << ""
                                                              << "321" << QStringList();
        QTest::newRow("number filter in lower case") << ""
                                                     << "px" << QStringList{"PX1"};
        QTest::newRow("percent sign is taken literally") << ""
                                                         << "%" << QStringList{"P%100"};
        // If _ were a wildcard, "P_" would also find PX1.
        QTest::newRow("underscore is taken literally") << ""
                                                       << "P_" << QStringList{"P_1"};
        QTest::newRow("percent in the name") << "50%"
                                             << "" << QStringList{"P_1"};
        QTest::newRow("quote in the name") << "o'brien"
                                           << "" << QStringList{"P_1"};
        QTest::newRow("backslash matches nothing") << "\\"
                                                   << "" << QStringList();
        // The text is matched as a name like any other, and no name contains it.
        QTest::newRow("SQL text is only text") << "' or 1=1 --"
                                               << "" << QStringList();
        // Both filters must match: "kiss" finds both Kiss rows, and both of their ids contain
        // "456".
        QTest::newRow("both filters must match") << "kiss"
                                                 << "456" << QStringList{"123456788", "456123785"};
        QTest::newRow("both filters, one fails") << "anna"
                                                 << "123" << QStringList();
    }

    void patientSearch() {
        QFETCH(QString, nameFilter);
        QFETCH(QString, idFilter);
        QFETCH(QStringList, ids);
        TTestDatabase db;
        FillPatients(db.DataAccess());
        QCOMPARE(Ids(*db.DataAccess().GetPatientListFiltered(nameFilter, idFilter)), ids);
    }

    void doctorSealOperations() {
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        dataAccess.SetCurrentUserId(5);
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("1234567"), QStringLiteral("Dr. Nagy Ödön"), QStringLiteral("987654321")));
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("7654321"), QStringLiteral("DR. ÁCS ÉVA"), QStringLiteral("0")));

        // Seal numbers are matched whole: "123456" does not find "1234567".
        std::unique_ptr<TDoctorSeal> seal = dataAccess.GetDoctorSeal(QStringLiteral("1234567"));
        QVERIFY(seal);
        QCOMPARE(seal->Name, QStringLiteral("Dr. Nagy Ödön"));
        QCOMPARE(seal->ANTSZNumber, QStringLiteral("987654321"));
        QCOMPARE(Column(dataAccess, "DoctorSeal", "SealNumber", "1234567", "LastModifier").toInt(), 5);
        QVERIFY(!dataAccess.GetDoctorSeal(QStringLiteral("123456")));

        // As with patients, deletion hides the seal from the list only. GetDoctorSeal and
        // IsSealNumberExists still find it.
        dataAccess.DeleteDoctorSeal(*seal);
        QCOMPARE(SealNumbers(*dataAccess.GetDoctorSealListFiltered(QString(), QString())), QStringList{"7654321"});
        QVERIFY(dataAccess.GetDoctorSeal(QStringLiteral("1234567")));
        QVERIFY(dataAccess.IsSealNumberExists(QStringLiteral("1234567")));
        QVERIFY(!dataAccess.IsSealNumberExists(QStringLiteral("12345678")));

        // Updating a deleted seal brings it back.
        dataAccess.SetDoctorSeal(
            TDoctorSeal(QStringLiteral("1234567"), QStringLiteral("Dr. Új Név"), QStringLiteral("0")));
        QCOMPARE(TTestDatabase::InStoreOrder(SealNumbers(*dataAccess.GetDoctorSealListFiltered(QString(), QString()))),
                 TTestDatabase::InStoreOrder({"1234567", "7654321"}));
        seal = dataAccess.GetDoctorSeal(QStringLiteral("1234567"));
        QCOMPARE(seal->Name, QStringLiteral("Dr. Új Név"));
        QCOMPARE(seal->ANTSZNumber, QStringLiteral("0"));
    }

    void doctorSealSearch_data() {
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QString>("sealFilter");
        QTest::addColumn<QStringList>("numbers");
        // The seal number filter matches any part of the number. In "underscore is literal", a
        // wildcard "2_" would also match "1234567" through "23", so only "12_4" shows that _ is
        // taken literally.
        QTest::newRow("no filter") << ""
                                   << "" << QStringList{"1234567", "7654321", "12_4"};
        QTest::newRow("accented lower case") << "ács é"
                                             << "" << QStringList{"7654321"};
        QTest::newRow("name in any case") << "dr."
                                          << "" << QStringList{"1234567", "7654321", "12_4"};
        QTest::newRow("seal number fragment") << ""
                                              << "234" << QStringList{"1234567"};
        QTest::newRow("underscore is literal") << ""
                                               << "2_" << QStringList{"12_4"};
        // "nagy" finds only 1234567, whose number has no "765", so nothing holds both filters.
        QTest::newRow("both filters") << "nagy"
                                      << "765" << QStringList();
    }

    void doctorSealSearch() {
        QFETCH(QString, nameFilter);
        QFETCH(QString, sealFilter);
        QFETCH(QStringList, numbers);
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("1234567"), QStringLiteral("Dr. Nagy Ödön"), QStringLiteral("0")));
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("7654321"), QStringLiteral("DR. ÁCS ÉVA"), QStringLiteral("0")));
        dataAccess.PutDoctorSeal(
            TDoctorSeal(QStringLiteral("12_4"), QStringLiteral("dr. Kis Pál"), QStringLiteral("0")));
        QCOMPARE(SealNumbers(*dataAccess.GetDoctorSealListFiltered(nameFilter, sealFilter)), numbers);
    }

    void savePatient_data() {
        QTest::addColumn<QString>("existing");
        QTest::newRow("new key is inserted") << "none";
        QTest::newRow("existing key is updated") << "live";
        QTest::newRow("deleted key comes back") << "deleted";
    }

    // Each case ends with exactly one listed row carrying the new name, whether SavePatient
    // inserted it, updated it or brought it back from deletion.
    void savePatient() {
        QFETCH(QString, existing);
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        if (existing != QLatin1String("none"))
            dataAccess.PutPatient(Patient(QStringLiteral("123456788"), QStringLiteral("Régi Név")));
        if (existing == QLatin1String("deleted"))
            dataAccess.DeletePatient(Patient(QStringLiteral("123456788"), QString()));

        // SavePatient runs inside InTransaction here.
        dataAccess.InTransaction(
            [&] { TPatientService::SavePatient(dataAccess, Patient(QStringLiteral("123456788"), "Új Név")); });

        const std::unique_ptr<TPatientList> list = dataAccess.GetPatientListFiltered(QString(), QString());
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->GetItem(0)->Name, QStringLiteral("Új Név"));
    }

    void saveDoctorSeal_data() {
        QTest::addColumn<QString>("existing");
        QTest::newRow("new key is inserted") << "none";
        QTest::newRow("existing key is updated") << "live";
        QTest::newRow("deleted key comes back") << "deleted";
    }

    // The same three cases as savePatient, for seals. The ANTSZ number must also take the new
    // value, "0", in place of "55".
    void saveDoctorSeal() {
        QFETCH(QString, existing);
        TTestDatabase db;
        TDataAccess& dataAccess = db.DataAccess();
        const TDoctorSeal old(QStringLiteral("1234567"), QStringLiteral("Dr. Régi"), QStringLiteral("55"));
        if (existing != QLatin1String("none"))
            dataAccess.PutDoctorSeal(old);
        if (existing == QLatin1String("deleted"))
            dataAccess.DeleteDoctorSeal(old);

        // Unlike savePatient, SaveDoctorSeal is called here without a surrounding InTransaction.
        TDoctorSealService::SaveDoctorSeal(
            dataAccess, TDoctorSeal(QStringLiteral("1234567"), QStringLiteral("Dr. Új"), QStringLiteral("0")));

        const std::unique_ptr<TDoctorSealList> list = dataAccess.GetDoctorSealListFiltered(QString(), QString());
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->GetItem(0)->Name, QStringLiteral("Dr. Új"));
        QCOMPARE(list->GetItem(0)->ANTSZNumber, QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(tst_PatientQueries)
#include "tst_patientqueries.moc"
