/*
 * Tests the TTT medicine operations of TDataAccess. These cover inserting, reading and updating
 * one row, picking the active row for a code, batch storing that stops at a refused row, and the
 * filtered list by validity and text filters. Medicine builds rows with fixed defaults, so each
 * test varies only the code, the validity range, the name, the TK and the source id. SetAtc writes
 * QAV_ATC by plain SQL because Medicine takes no ATC. Codes sorts its result, so filter results
 * compare regardless of order. init fixes the clock, so the validity checks compare with a known
 * day, and cleanup resets the context after each test.
 */
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"

#include <QSqlQuery>
#include <QtTest>

// The data access operations of table TTT.
class tst_MedicineQueries : public QObject {
    Q_OBJECT

    static TMedicine Medicine(const QString& ttt, const QString& from, const QString& to, const QString& name,
                              const QString& tk = QStringLiteral("TK"), int32_t sourceId = 1) {
        // The Id starts undefined and is assigned on insert. The FAB 12.5, TAB 10.25, KSZ,
        // indication and BNO code values are read back in putGetAndSet.
        return TMedicine(TMedicine::UndefinedId(), sourceId, ttt, from, to, name, tk, QStringLiteral("5"),
                         QStringLiteral("30 x"), 12.5, 10.25, QStringLiteral("Javallat"), QStringLiteral("A01,B02"));
    }
    // Updates every row with the given code, whatever its validity.
    static void SetAtc(TDataAccess& dataAccess, const QString& ttt, const QString& atc) {
        QSqlQuery query = dataAccess.Prepare(QStringLiteral("update TTT set QAV_ATC = :ATC where QAV_TTT = :TTT"));
        query.bindValue(QStringLiteral(":ATC"), atc);
        query.bindValue(QStringLiteral(":TTT"), ttt);
        TDataAccess::Execute(query);
    }
    // Sorted, so the comparisons do not depend on the order the query returns.
    static QStringList Codes(const TMedicineList& list) {
        QStringList codes;
        for (int i = 0; i < list.Count(); ++i)
            codes << list.GetItem(i)->TTT;
        codes.sort();
        return codes;
    }

private slots:
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(TDateTime::FromYmd(2025, 3, 14))); }
    void cleanup() { TAppContext::Reset(); }

    void putGetAndSet() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20240101"), QStringLiteral("20261231"),
                                QStringLiteral("Ágyas gél")));
        // The first insert into a fresh database gets Id 1, so Id 2 does not exist and the lookup
        // returns nullptr.
        std::unique_ptr<TMedicine> stored = da.GetMedicine(1);
        QVERIFY(stored);
        QCOMPARE(stored->TTT, QStringLiteral("111"));
        QCOMPARE(stored->Name, QStringLiteral("Ágyas gél"));
        QCOMPARE(stored->FAB, 12.5);
        QCOMPARE(stored->TAB, 10.25);
        QCOMPARE(stored->KSZ, QStringLiteral("30 x"));
        QCOMPARE(stored->KKIndication, QStringLiteral("Javallat"));
        QCOMPARE(stored->KKBNOCodes, QStringLiteral("A01,B02"));
        QCOMPARE(da.GetMedicine(2), nullptr);

        stored->Name = QStringLiteral("Őszi gél");
        stored->SourceId = 42;
        stored->FAB = 0.5;
        // SetMedicine writes the row back by its Id, including SourceId and FAB.
        da.SetMedicine(*stored);
        const std::unique_ptr<TMedicine> again = da.GetMedicine(1);
        QCOMPARE(again->Name, QStringLiteral("Őszi gél"));
        QCOMPARE(again->SourceId, 42);
        QCOMPARE(again->FAB, 0.5);
        QSqlQuery formula = da.Prepare(QStringLiteral("select QAV_KSZFORMULA from TTT"));
        TDataAccess::Execute(formula);
        QVERIFY(formula.next());
        // QAV_KSZFORMULA is not a TMedicine field. It is read by plain SQL, and the test expects
        // -1 after the write.
        QCOMPARE(formula.value(0).toInt(), -1);
    }

    void activeMedicineHasTheLatestEnd() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20200101"), QStringLiteral("20251231"),
                                QStringLiteral("Mostani")));
        // A period that has not begun yet still is the active row: it ends later.
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20260101"), QStringLiteral("20301231"),
                                QStringLiteral("Jövőbeli")));
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20100101"), QStringLiteral("20191231"),
                                QStringLiteral("Régi")));
        // The active row is the one with the latest end: "Jövőbeli" ends after "Mostani", and
        // "Régi" ends earliest.
        QCOMPARE(da.GetActiveMedicine(QStringLiteral("111"))->Name, QStringLiteral("Jövőbeli"));
        QCOMPARE(da.GetActiveMedicine(QStringLiteral("222")), nullptr);
        // The code is matched exactly, so "11%" does not act as a pattern that finds 111.
        QCOMPARE(da.GetActiveMedicine(QStringLiteral("11%")), nullptr);
    }

    void activeListAgreesWithTheSingleLookup() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20200101"), QStringLiteral("20251231"),
                                QStringLiteral("Egy régi")));
        da.PutMedicine(Medicine(QStringLiteral("222"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                QStringLiteral("Kettő első")));
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20260101"), QStringLiteral("20301231"),
                                QStringLiteral("Egy új")));
        // Two rows with the same end: the lookup finds the lower ID first.
        da.PutMedicine(Medicine(QStringLiteral("222"), QStringLiteral("20210101"), QStringLiteral("20301231"),
                                QStringLiteral("Kettő második")));
        da.PutMedicine(Medicine(QStringLiteral("333"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                QStringLiteral("Három")));
        // This row has only a code and a name, with no validity. It must be missing from both the
        // list and the single lookup.
        QSqlQuery nullEnd = da.Prepare(QStringLiteral("insert into TTT (QAV_TTT, QAV_NEV) values ('444', 'Négy')"));
        TDataAccess::Execute(nullEnd);

        const auto list = da.GetActiveMedicineKeyList();
        // Codes 111, 222 and 333 give one entry each, and 444 with no end is left out.
        QCOMPARE(list->Count(), 3);
        for (int i = 0; i < list->Count(); ++i) {
            const TMedicine* active = list->GetItem(i);
            // Each list entry must be the same row the single lookup picks. For 222 both rows end
            // the same, so this checks the tie rule too.
            QCOMPARE(active->Id, da.GetActiveMedicine(active->TTT)->Id);
        }
        QCOMPARE(da.GetActiveMedicine(QStringLiteral("444")), nullptr);
        QCOMPARE(Codes(*list), (QStringList{"111", "222", "333"}));
    }

    void storeMedicinesInsertsAndUpdatesInOrder() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.PutMedicine(Medicine(QStringLiteral("111"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                QStringLiteral("Régi")));
        // Makes any insert into TTT with code '444' fail, so StoreMedicines fails at the third
        // item.
        TTestDatabase::RefuseWrites(da, QStringLiteral("NoFour"), QStringLiteral("insert"), QStringLiteral("TTT"),
                                    QStringLiteral("new.QAV_TTT = '444'"), QStringLiteral("tilos"));
        TMedicine changed = *da.GetMedicine(1);
        changed.Name = QStringLiteral("Módosított");
        TMedicine fresh = Medicine(QStringLiteral("222"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                   QStringLiteral("Új"));
        // changed keeps Id 1 and is expected as an update. fresh has Id 0 and is expected as a new
        // row with Id 2.
        fresh.Id = 0;
        const TMedicine refused = Medicine(QStringLiteral("444"), QStringLiteral("20200101"),
                                           QStringLiteral("20301231"), QStringLiteral("Tiltott"));
        const TMedicine never = Medicine(QStringLiteral("555"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                         QStringLiteral("Soha"));
        // The rows before the refused one stay written, and the one after it is never written. The
        // batch stops at the failure and does not undo the earlier writes.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.StoreMedicines({&changed, &fresh, &refused, &never}));
        const std::unique_ptr<TMedicine> first = da.GetMedicine(1);
        const std::unique_ptr<TMedicine> second = da.GetMedicine(2);
        QVERIFY(first);
        QVERIFY(second);
        QCOMPARE(first->Name, QStringLiteral("Módosított"));
        QCOMPARE(second->Name, QStringLiteral("Új"));
        QCOMPARE(da.GetActiveMedicine(QStringLiteral("555")), nullptr);
    }

    // failAt is the index of the refused code, or -1 for none. written is the number of new rows
    // expected in the table afterwards.
    void storeManyRows_data() {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<int>("written");
        QTest::newRow("all written") << -1 << 130;
        // For example, failAt 7 refuses c7, so only c0 to c6 land: 7 rows.
        QTest::newRow("fails in the first statement") << 7 << 7;
        QTest::newRow("fails in a later statement") << 73 << 73;
        QTest::newRow("fails at the last row") << 129 << 129;
    }
    void storeManyRows() {
        QFETCH(int, failAt);
        QFETCH(int, written);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        da.PutMedicine(Medicine(QStringLiteral("old"), QStringLiteral("20200101"), QStringLiteral("20301231"),
                                QStringLiteral("Régi")));
        if (failAt >= 0) {
            TTestDatabase::RefuseWrites(da, QStringLiteral("Refuse"), QStringLiteral("insert"), QStringLiteral("TTT"),
                                        QStringLiteral("new.QAV_TTT = 'c%1'").arg(failAt), QStringLiteral("tilos"));
        }
        // 130 new rows, with an update of the stored row among them.
        std::vector<TMedicine> rows;
        // Source id i and FAB i + 0.5 differ per row, so a value written to the wrong row or
        // column shows up in the read-back.
        for (int i = 0; i < 130; ++i) {
            rows.push_back(Medicine(QStringLiteral("c%1").arg(i), QStringLiteral("20200101"),
                                    QStringLiteral("20301231"), QStringLiteral("Név %1 ő").arg(i),
                                    QStringLiteral("TK%1").arg(i), i));
            // Id 0 makes each row a new insert.
            rows.back().Id = 0;
            rows.back().FAB = i + 0.5;
        }
        TMedicine update = *da.GetMedicine(1);
        update.Name = QStringLiteral("Frissített");
        QList<const TMedicine*> medicines;
        for (int i = 0; i < 130; ++i) {
            medicines.append(&rows[static_cast<size_t>(i)]);
            // The update goes right after c60, as the 62nd of 131 items.
            if (i == 60)
                medicines.append(&update);
        }
        if (failAt >= 0)
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, da.StoreMedicines(medicines));
        else
            da.StoreMedicines(medicines);

        // ID > 1 skips the stored row. Ordering by ID means the count-th row must be c<count>,
        // which checks that the rows were inserted in list order.
        QSqlQuery query = da.Prepare(QStringLiteral("select * from TTT where ID > 1 order by ID"));
        TDataAccess::Execute(query);
        int count = 0;
        while (query.next()) {
            const std::unique_ptr<TMedicine> stored = da.MapMedicineFromResultset(query);
            QCOMPARE(stored->TTT, QStringLiteral("c%1").arg(count));
            QCOMPARE(stored->Name, QStringLiteral("Név %1 ő").arg(count));
            QCOMPARE(stored->TK, QStringLiteral("TK%1").arg(count));
            QCOMPARE(stored->SourceId, count);
            QCOMPARE(stored->FAB, count + 0.5);
            QCOMPARE(stored->KKBNOCodes, QStringLiteral("A01,B02"));
            ++count;
        }
        QCOMPARE(count, written);
        // The update is written only if the failure comes after it. written > 60 means c60 was
        // stored. Example: failAt 73 gives 73 rows and "Frissített", while failAt 7 keeps "Régi".
        QCOMPARE(da.GetMedicine(1)->Name, written > 60 ? QStringLiteral("Frissített") : QStringLiteral("Régi"));
    }

    // A row is listed when the fixed day falls within from and to, with both ends included: ending
    // or beginning on the fixed day still counts. The "no dates" row uses one value for both
    // columns and must not be listed.
    void validToday_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("listed");
        QTest::newRow("ended yesterday") << "20200101"
                                         << "20250313" << false;
        QTest::newRow("ends today") << "20200101"
                                    << "20250314" << true;
        QTest::newRow("begins today") << "20250314"
                                      << "29991231" << true;
        QTest::newRow("begins tomorrow") << "20250315"
                                         << "29991231" << false;
        QTest::newRow("no dates") << "18991230"
                                  << "18991230" << false;
    }
    void validToday() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, listed);
        TTestDatabase db;
        db.DataAccess().PutMedicine(Medicine(QStringLiteral("111"), from, to, QStringLiteral("Egy")));
        // Empty filters leave only the validity condition.
        const auto list = db.DataAccess().GetMedicineListFiltered(QString(), QString(), QString(), QString());
        QCOMPARE(list->Count(), listed ? 1 : 0);
    }

    // Row 500 matches "árv", T-1 and A01, but it ended before the fixed day, so it never appears.
    // This shows that the filters add to the validity condition.
    void filters_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tk");
        QTest::addColumn<QString>("atc");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("none") << ""
                              << ""
                              << ""
                              << "" << QStringList{"100", "200", "300", "400"};
        // The code filter matches anywhere in the code: "00" finds all four valid rows, while "20"
        // finds only 200.
        QTest::newRow("code part") << "00"
                                   << ""
                                   << ""
                                   << "" << QStringList{"100", "200", "300", "400"};
        QTest::newRow("code") << "20"
                              << ""
                              << ""
                              << "" << QStringList{"200"};
        // Matching ignores case for accented letters too: "árv" finds "Árvalányhaj" and "ÁRVA
        // a_b".
        QTest::newRow("name, accented, any case") << ""
                                                  << "árv"
                                                  << ""
                                                  << "" << QStringList{"100", "300"};
        QTest::newRow("name upper") << ""
                                    << "ŐSZ"
                                    << ""
                                    << "" << QStringList{"200"};
        // If % acted as a wildcard, "10%" would still find only 400 here. The backslash and quote
        // rows below must find nothing.
        QTest::newRow("percent is literal") << ""
                                            << "10%"
                                            << ""
                                            << "" << QStringList{"400"};
        // Read as a wildcard, "_" would still need "a" and "b" around one character, which only
        // 300's name has in that spacing. So this case shows that no other row is found.
        QTest::newRow("underscore is literal") << ""
                                               << "a_b"
                                               << ""
                                               << "" << QStringList{"300"};
        QTest::newRow("backslash is literal") << ""
                                              << "\\"
                                              << ""
                                              << "" << QStringList{};
        QTest::newRow("quote is a plain character") << ""
                                                    << "'"
                                                    << ""
                                                    << "" << QStringList{};
        QTest::newRow("TK") << ""
                            << ""
                            << "T-2"
                            << "" << QStringList{"200"};
        // The ATC filter matches anywhere in the code, so both "A01BC" and "XA01" match "A01".
        QTest::newRow("ATC") << ""
                             << ""
                             << ""
                             << "A01" << QStringList{"100", "300"};
        // All four filters must hold at once, which leaves only 100.
        QTest::newRow("all together") << "1"
                                      << "árv"
                                      << "T-1"
                                      << "A01" << QStringList{"100"};
    }
    void filters() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, tk);
        QFETCH(QString, atc);
        QFETCH(QStringList, codes);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        const QString from = QStringLiteral("20240101");
        const QString to = QStringLiteral("29991231");
        da.PutMedicine(Medicine(QStringLiteral("100"), from, to, QStringLiteral("Árvalányhaj"), QStringLiteral("T-1")));
        da.PutMedicine(Medicine(QStringLiteral("200"), from, to, QStringLiteral("Őszirózsa"), QStringLiteral("T-2")));
        da.PutMedicine(Medicine(QStringLiteral("300"), from, to, QStringLiteral("ÁRVA a_b"), QStringLiteral("T-3")));
        da.PutMedicine(Medicine(QStringLiteral("400"), from, to, QStringLiteral("Oldat 10%"), QStringLiteral("T-4")));
        da.PutMedicine(Medicine(QStringLiteral("500"), from, QStringLiteral("20240601"), QStringLiteral("Árva lejárt"),
                                QStringLiteral("T-1")));
        SetAtc(da, QStringLiteral("100"), QStringLiteral("A01BC"));
        SetAtc(da, QStringLiteral("300"), QStringLiteral("XA01"));
        SetAtc(da, QStringLiteral("500"), QStringLiteral("A01"));
        QCOMPARE(Codes(*da.GetMedicineListFiltered(code, name, tk, atc)), codes);
    }
};

QTEST_GUILESS_MAIN(tst_MedicineQueries)
#include "tst_medicinequeries.moc"
