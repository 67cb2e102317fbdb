/*
 * Builds TMedicine records through a helper that varies only the id, the TTT and the name, and
 * checks the order of constructor arguments, AssignData, the copy made into a TMedicineReport, and
 * sorting by a property given as text. The report list also has to refuse any item that is not a
 * TMedicineReport. Ids reads a list back in order, so each sort row is checked as a complete
 * sequence.
 */
#include "core/masterdata/TMedicineList.h"
#include "core/masterdata/TMedicineReport.h"
#include "core/masterdata/TMedicineReportList.h"

#include <QtTest>

// The medicine record, its stock-report form and the sorting of their lists.
class tst_Medicines : public QObject {
    Q_OBJECT

    static std::unique_ptr<TMedicine> Medicine(int32_t id, const QString& ttt, const QString& name) {
        // SourceId is derived as id * 10 and TK as "TK" followed by the id, so id 4 gives 40 and
        // "TK4", which is the value reportCopiesTheMedicine expects.
        return std::make_unique<TMedicine>(id, id * 10, ttt, QStringLiteral("20240101"), QStringLiteral("29991231"),
                                           name, QStringLiteral("TK") + QString::number(id), QStringLiteral("5"),
                                           QStringLiteral("30 x"), 1.5, 2.5, QString(), QString());
    }
    // The ids come back in list order, so the comparison checks the sort result as a whole.
    static QList<int> Ids(const TMedicineList& list) {
        QList<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.GetItem(i)->Id;
        return ids;
    }

private slots:
    void constructorTakesKszBeforeThePrices() {
        const TMedicine m(7, 70, QStringLiteral("123"), QStringLiteral("20240101"), QStringLiteral("20241231"),
                          QStringLiteral("Név"), QStringLiteral("TK-1"), QStringLiteral("27"), QStringLiteral("KSZ"),
                          1.25, 2.5, QStringLiteral("Ind"), QStringLiteral("A01,B02"));
        QCOMPARE(m.Id, 7);
        QCOMPARE(m.SourceId, 70);
        QCOMPARE(m.KSZ, QStringLiteral("KSZ"));
        QCOMPARE(m.FAB, 1.25);
        QCOMPARE(m.TAB, 2.5);
        QCOMPARE(m.KKBNOCodes, QStringLiteral("A01,B02"));
        // ToString leaves out SourceId, the prices, the indication and the KKBNO codes.
        QCOMPARE(m.ToString(), QStringLiteral("TMedicine(7, '123', 20240101, 20241231, 'Név', 'TK-1', '27', 'KSZ')"));
    }

    void assignDataKeepsIdAndCode() {
        auto stored = Medicine(3, QStringLiteral("111"), QStringLiteral("Régi"));
        const TMedicine incoming(0, 99, QStringLiteral("222"), QStringLiteral("20250101"), QStringLiteral("20261231"),
                                 QStringLiteral("Új"), QStringLiteral("TK-új"), QStringLiteral("18"),
                                 QStringLiteral("10 x"), 9.5, 8.5, QStringLiteral("Ind"), QStringLiteral("C03"));
        QVERIFY(stored->IsSourceChanged(incoming));
        // AssignData copies every field of the incoming record except Id and TTT. Afterwards
        // IsSourceChanged finds no difference from that same record.
        stored->AssignData(incoming);
        QVERIFY(!stored->IsSourceChanged(incoming));
        QCOMPARE(stored->Id, 3);
        QCOMPARE(stored->TTT, QStringLiteral("111"));
        QCOMPARE(stored->SourceId, 99);
        QCOMPARE(stored->ValidFrom, QStringLiteral("20250101"));
        QCOMPARE(stored->ValidTo, QStringLiteral("20261231"));
        QCOMPARE(stored->Name, QStringLiteral("Új"));
        QCOMPARE(stored->TK, QStringLiteral("TK-új"));
        QCOMPARE(stored->AFA, QStringLiteral("18"));
        QCOMPARE(stored->KSZ, QStringLiteral("10 x"));
        QCOMPARE(stored->FAB, 9.5);
        QCOMPARE(stored->TAB, 8.5);
        QCOMPARE(stored->KKIndication, QStringLiteral("Ind"));
        QCOMPARE(stored->KKBNOCodes, QStringLiteral("C03"));
    }

    void reportCopiesTheMedicine() {
        const auto medicine = Medicine(4, QStringLiteral("444"), QStringLiteral("Négy"));
        // The report copies the medicine's fields and adds a quantity and a stock date of its own.
        const TMedicineReport report(*medicine, 12.5, TDateTime::FromYmd(2024, 3, 1));
        QCOMPARE(report.Id, 4);
        QCOMPARE(report.Name, QStringLiteral("Négy"));
        QCOMPARE(report.TK, QStringLiteral("TK4"));
        QCOMPARE(report.Quantity, 12.5);
        QCOMPARE(report.StockDate, TDateTime::FromYmd(2024, 3, 1));
        QCOMPARE(report.ClassName(), QStringLiteral("TMedicineReport"));
    }

    void sort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("ids");
        // Names: 1 "béta", 2 "Alfa", 3 "Ápoló", 4 "alma", 5 "Zeta"; codes 1 "30", 2 "4", 3 "100", 4 "2", 5 "01".
        QTest::newRow("Name") << "Name" << false << QList<int>{2, 4, 1, 5, 3};
        QTest::newRow("name, lower case") << "name" << false << QList<int>{2, 4, 1, 5, 3};
        QTest::newRow("NAME descending") << "NAME" << true << QList<int>{3, 5, 1, 4, 2};
        // TTT is compared as text, not as a number: "01" < "100" < "2" < "30" < "4", which gives
        // ids 5, 3, 4, 1, 2.
        QTest::newRow("TTT as text") << "TTT" << false << QList<int>{5, 3, 4, 1, 2};
        QTest::newRow("ttt descending") << "ttt" << true << QList<int>{2, 1, 4, 3, 5};
        // A property this list does not sort by leaves the insertion order untouched, even when
        // descending is requested, and "Id" counts as such a property here.
        QTest::newRow("ATC leaves the order") << "ATC" << false << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("Id leaves the order") << "Id" << true << QList<int>{1, 2, 3, 4, 5};
    }
    void sort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, ids);
        TMedicineList list;
        list.Add(Medicine(1, QStringLiteral("30"), QStringLiteral("béta")));
        list.Add(Medicine(2, QStringLiteral("4"), QStringLiteral("Alfa")));
        list.Add(Medicine(3, QStringLiteral("100"), QStringLiteral("Ápoló")));
        list.Add(Medicine(4, QStringLiteral("2"), QStringLiteral("alma")));
        list.Add(Medicine(5, QStringLiteral("01"), QStringLiteral("Zeta")));
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(Ids(list), ids);
    }

    void reportListHoldsReportsOnly() {
        TMedicineReportList list;
        list.Add(std::make_unique<TMedicineReport>(*Medicine(2, QStringLiteral("2"), QStringLiteral("B")), 1.0,
                                                   TDateTime()));
        list.Add(std::make_unique<TMedicineReport>(*Medicine(1, QStringLiteral("1"), QStringLiteral("A")), 2.0,
                                                   TDateTime()));
        // release() moves the medicine into a pointer to the base type, so the call compiles and
        // the list's run-time class check throws EKalvoError.
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.Add(std::unique_ptr<TBaseBusinessItem>(
                                                  Medicine(3, QStringLiteral("3"), QStringLiteral("C")).release())));
        list.Sort(TSortProperty{QStringLiteral("Name"), false});
        // Sorting by name puts "A" (id 1, quantity 2.0) first, which shows that each report kept
        // its own quantity.
        QCOMPARE(list.GetItem(0)->Id, 1);
        QCOMPARE(list.GetItem(0)->Quantity, 2.0);
        QCOMPARE(list.FindById(2)->Quantity, 1.0);
        // FindById returns nullptr when no item has the given id.
        QCOMPARE(list.FindById(9), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_Medicines)
#include "tst_medicines.moc"
