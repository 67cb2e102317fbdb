/*
 * QtTest cases for TPrescription and TPrescriptionList: the default record, the ToString layout,
 * values derived from attached stock lines, the two copy modes and list sorting by property name.
 * The static helpers build a prescription with fixed header values and attach TStockItem lines
 * carrying an operation number, a reference matched against medicine Ids and a quantity. Lines
 * live in the prescription's StockItems list, so copying with lines must make new line objects
 * that are not shared, which copying and listCopyFrom check.
 */
#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"
#include "core/prescriptions/TPrescriptionList.h"

#include <QTest>

// The prescription record, the values derived from its lines, copying and the sorting of its list.
class tst_Prescriptions : public QObject {
    Q_OBJECT

    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // The fixed values reappear in toString's expected text in constructor order, including the
    // creation time 08:30:15 and the three dates that have no time.
    static std::unique_ptr<TPrescription> Prescription(int32_t id, const QString& prescriptionId = QString()) {
        return std::make_unique<TPrescription>(
            id, prescriptionId, QStringLiteral("SN"), QStringLiteral("CN"), QStringLiteral("123456788"),
            QStringLiteral("Kiss Anna"), TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))),
            Day(2024, 3, 1), Day(2024, 3, 4), Day(2024, 3, 2), QStringLiteral("J-1"), QStringLiteral("R-1"),
            QStringLiteral("A0100"), QStringLiteral("12345"), QStringLiteral("T0"), true);
    }
    // The line gets the prescription's own Id along with its Id, operation number, reference and
    // quantity; the other arguments are left empty or fixed.
    static void AddLine(TPrescription& prescription, int32_t id, int32_t operationRef, int32_t tttRef,
                        double quantity) {
        prescription.StockItems.Add(std::make_unique<TStockItem>(id, 1, 1, operationRef, tttRef, QString(), TDateTime(),
                                                                 -1, prescription.Id, quantity, TDateTime(),
                                                                 TDateTime()));
    }
    // Reads Ids by index so the tests can compare order after Sort or CopyFrom.
    static QList<int> Ids(const TPrescriptionList& list) {
        QList<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.GetItem(i)->Id;
        return ids;
    }

private slots:
    void newPrescription() {
        // Two clock reads bracket the default construction; its CreationDate must fall between
        // them.
        const TDateTime before = TClock().Now();
        const TPrescription prescription;
        const TDateTime after = TClock().Now();
        QVERIFY(prescription.IsIdUndefined());
        QVERIFY(prescription.PrescriptionId.isEmpty());
        QVERIFY(prescription.TransactionTypeRef.isEmpty());
        QVERIFY(prescription.CreationDate >= before && prescription.CreationDate <= after);
        // The three prescription-level dates start as zero, unlike CreationDate.
        QVERIFY(prescription.PrescriptionDate.IsZero());
        QVERIFY(prescription.RedemptionDate.IsZero());
        QVERIFY(prescription.AttendanceDate.IsZero());
        QVERIFY(!prescription.IsReported);
        QCOMPARE(prescription.StockItems.Count(), 0);
    }

    void toString() {
        auto prescription = Prescription(4, QStringLiteral("ABC123"));
        AddLine(*prescription, 1, 16, 7, 2);
        // Fields appear in constructor order, dates in ISO form, the flag as True or False, and
        // the final number is the line count.
        QCOMPARE(prescription->ToString(),
                 QStringLiteral("TPrescription(4, 'ABC123', 'SN', 'CN', '123456788', 'Kiss Anna', 2024-03-05T08:30:15, "
                                "2024-03-01T00:00:00, 2024-03-04T00:00:00, 2024-03-02T00:00:00, 'J-1', 'R-1', 'A0100', "
                                "'12345', 'T0', True, 1)"));
        prescription->IsReported = false;
        // Only the flag text changes when IsReported is cleared.
        QVERIFY(prescription->ToString().endsWith(QStringLiteral("'T0', False, 1)")));
    }

    void withoutLines() {
        const auto prescription = Prescription(1);
        // With no lines the derived references are 0, the name is empty and the total is 0.
        QCOMPARE(prescription->FirstOperationRef(), 0);
        QCOMPARE(prescription->FirstTTTRef(), 0);
        TMedicineList medicines;
        QCOMPARE(prescription->MedicineName(medicines), QString());
        QCOMPARE(prescription->TotalQuantity(), 0.0);
        // ~TOperationSet(0) sets every bit, yet the result is false, so HasOperationType depends
        // on lines alone.
        QVERIFY(!prescription->HasOperationType(~TOperationSet(0)));
        QVERIFY(!prescription->IsForOtherInstitute());
    }

    void derivedValues() {
        auto prescription = Prescription(1);
        AddLine(*prescription, 1, 16, 7, 2);
        AddLine(*prescription, 2, 16, 8, 1.5);
        // Both references come from the first line; the second line's 8 is never used.
        QCOMPARE(prescription->FirstOperationRef(), 16);
        QCOMPARE(prescription->FirstTTTRef(), 7);
        // The total sums every line: 2 + 1.5 = 3.5.
        QCOMPARE(prescription->TotalQuantity(), 3.5);

        TMedicineList medicines;
        // Only the first line's medicine counts; one missing from the catalogue gives an empty name.
        medicines.Add(std::make_unique<TMedicine>(8, 0, QStringLiteral("222"), QString(), QString(),
                                                  QStringLiteral("Második"), QString(), QString(), QString(), 0, 0,
                                                  QString(), QString()));
        // Only medicine 8 is listed, which matches the second line; the first line's reference 7
        // is missing, so the name is empty.
        QCOMPARE(prescription->MedicineName(medicines), QString());
        medicines.Add(std::make_unique<TMedicine>(7, 0, QStringLiteral("111"), QString(), QString(),
                                                  QStringLiteral("Első"), QString(), QString(), QString(), 0, 0,
                                                  QString(), QString()));
        // Once medicine 7 exists, its name is returned.
        QCOMPARE(prescription->MedicineName(medicines), QStringLiteral("Első"));
    }

    void otherInstitute_data() {
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<bool>("forOtherInstitute");
        QTest::newRow("redemption") << QList<int>{16} << false;
        QTest::newRow("other institution") << QList<int>{20} << true;
        QTest::newRow("its correction") << QList<int>{22} << true;
        // One line of the other-institute kind is enough, even after a plain redemption line.
        QTest::newRow("its cancellation after a redemption") << QList<int>{16, 23} << true;
        // Operation 21 maps to kind 20, so it does not count.
        QTest::newRow("its modification has kind 20") << QList<int>{21} << false;
        // Operation numbers 0 and 26 give no kind 19.
        QTest::newRow("unknown operation") << QList<int>{0, 26} << false;
    }
    void otherInstitute() {
        QFETCH(QList<int>, operations);
        QFETCH(bool, forOtherInstitute);
        auto prescription = Prescription(1);
        for (int i = 0; i < operations.size(); ++i)
            AddLine(*prescription, i + 1, operations[i], 7, 1);
        QCOMPARE(prescription->IsForOtherInstitute(), forOtherInstitute);
        // In every row the check for kind 19 agrees with IsForOtherInstitute.
        QCOMPARE(prescription->HasOperationType(MakeOperationSet({19})), forOtherInstitute);
    }

    void copying() {
        auto source = Prescription(3, QStringLiteral("X1"));
        AddLine(*source, 1, 16, 7, 2);
        AddLine(*source, 2, 16, 8, 1);

        // Passing false copies only the header fields.
        const TPrescription header(*source, false);
        QCOMPARE(header.StockItems.Count(), 0);
        // The texts differ only in the trailing line count, 2 against 0.
        QCOMPARE(header.ToString(), source->ToString().replace(QStringLiteral(", 2)"), QStringLiteral(", 0)")));

        TPrescription full(*source, true);
        QCOMPARE(full.ToString(), source->ToString());
        QCOMPARE(full.StockItems.GetItem(1)->Id, 2);
        // Changing and clearing the full copy's lines leaves the source with two lines totalling 2
        // + 1 = 3, so the copy owns separate line objects.
        full.StockItems.GetItem(0)->Quantity = 5;
        full.StockItems.Clear();
        QCOMPARE(source->StockItems.Count(), 2);
        QCOMPARE(source->TotalQuantity(), 3.0);
    }

    void listCopyFrom() {
        TPrescriptionList source;
        source.Add(Prescription(5));
        AddLine(*source.GetItem(0), 1, 16, 7, 2);
        source.Add(Prescription(6));
        TPrescriptionList target;
        target.Add(Prescription(1));
        // A null source leaves the list unchanged whatever the flag.
        target.CopyFrom(nullptr, true);
        QCOMPARE(Ids(target), QList<int>{1});
        // CopyFrom appends after the existing item instead of replacing it, and without lines when
        // the flag is false.
        target.CopyFrom(&source, false);
        QCOMPARE(Ids(target), (QList<int>{1, 5, 6}));
        QCOMPARE(target.GetItem(1)->StockItems.Count(), 0);
        // A second call appends again, so Ids 5 and 6 now appear twice.
        target.CopyFrom(&source, true);
        QCOMPARE(Ids(target), (QList<int>{1, 5, 6, 5, 6}));
        QCOMPARE(target.GetItem(3)->StockItems.Count(), 1);
        // The copied line is a different object from the source's line.
        QVERIFY(target.GetItem(3)->StockItems.GetItem(0) != source.GetItem(0)->StockItems.GetItem(0));
        // With two items of Id 5, the later one, at index 3, is returned.
        QCOMPARE(target.FindById(5), target.GetItem(3));
    }

    // Rows name a property, a direction and the expected Id order after Sort.
    void sort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("ids");
        // 1: "b2", redeemed 03-02, patient "200" "Zoli", created 10:00; 2: "A1", 03-04, "100" "ádám", 09:00;
        // 3: "a3", 03-02, "100" "Adam", 11:00; 4: "B0", 03-04, "300" "Adam", 09:00.
        QTest::newRow("identifier") << "PrescriptionId" << false << QList<int>{2, 3, 4, 1};
        // Ties on the date keep ascending Id order: 1 before 3 on 03-02, 2 before 4 on 03-04.
        QTest::newRow("redemption, ties by Id") << "RedemptionDate" << false << QList<int>{1, 3, 2, 4};
        // A lowercase property name still matches, and descending order also reverses the tie
        // order by Id.
        QTest::newRow("redemption descending, newest and higher Id first")
            << "redemptiondate" << true << QList<int>{4, 2, 3, 1};
        QTest::newRow("patient") << "PatientRef" << false << QList<int>{2, 3, 1, 4};
        // "Adam" (3 and 4, tied by Id) comes before "Zoli", and the accented "ádám" comes after
        // "Zoli".
        QTest::newRow("patient name, accents after letters") << "PatientName" << false << QList<int>{3, 4, 1, 2};
        QTest::newRow("creation") << "CreationDate" << false << QList<int>{2, 4, 1, 3};
        // PrescriptionDate is set to 10 minus Id, so sorting by it would reverse the list; the
        // unchanged order shows it is ignored.
        QTest::newRow("prescription date is not a sort key") << "PrescriptionDate" << false << QList<int>{1, 2, 3, 4};
        // An unknown name leaves the order as added, even with descending set.
        QTest::newRow("unknown name") << "Nothing" << true << QList<int>{1, 2, 3, 4};
    }
    void sort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, ids);
        TPrescriptionList list;
        const auto add = [&list](int id, const char* prescriptionId, int redeemed, const char* patient,
                                 const char* name, int createdHour) {
            auto prescription = Prescription(id, QString::fromUtf8(prescriptionId));
            prescription->RedemptionDate = Day(2024, 3, redeemed);
            // Set so that the PrescriptionDate row can show whether the field is used as a key.
            prescription->PrescriptionDate = Day(2024, 2, 10 - id);
            prescription->PatientRef = QString::fromUtf8(patient);
            prescription->PatientName = QString::fromUtf8(name);
            prescription->CreationDate = TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 5), QTime(createdHour, 0)));
            list.Add(std::move(prescription));
        };
        add(1, "b2", 2, "200", "Zoli", 10);
        add(2, "A1", 4, "100", "ádám", 9);
        add(3, "a3", 2, "100", "Adam", 11);
        add(4, "B0", 4, "300", "Adam", 9);
        // The property name and direction travel together in one TSortProperty.
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(Ids(list), ids);
    }
};

QTEST_GUILESS_MAIN(tst_Prescriptions)
#include "tst_prescriptions.moc"
