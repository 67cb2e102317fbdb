/*
 * Checks the static medicine cache: the list of medicines valid on the clock's day is loaded on
 * the first GetMedicineList, reused until ReleaseMedicineList, and turned into chooser entries of
 * the form name - TK number. init pins the clock at 2025-03-14 and empties the cache, and cleanup
 * empties it again and resets the application context; the cache is static, so without this one
 * test's list would reach the next.
 */
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TMedicineService.h"

#include <QtTest>

// The cached list of the medicines valid today and the chooser entries made from it.
class tst_MedicineService : public QObject {
    Q_OBJECT

    static void Put(TDataAccess& da, const QString& ttt, const QString& name, const QString& tk,
                    const QString& to = QStringLiteral("29991231")) {
        // Every medicine is valid from 2024-01-01 to the given end, far in the future by default;
        // the remaining constructor arguments are the same for all.
        da.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, ttt, QStringLiteral("20240101"), to, name, tk,
                                 QStringLiteral("5"), QString(), 0.0, 0.0, QString(), QString()));
    }
    static QStringList Texts(const QList<TMedicineChooserItem>& items) {
        QStringList texts;
        for (const TMedicineChooserItem& item : items)
            texts << item.Text;
        return texts;
    }

private slots:
    void init() {
        TAppContext::SetClock(std::make_shared<TFixedClock>(TDateTime::FromYmd(2025, 3, 14)));
        TMedicineService::ReleaseMedicineList();
    }
    void cleanup() {
        TMedicineService::ReleaseMedicineList();
        TAppContext::Reset();
    }

    void choosersShowTheValidMedicinesByName() {
        TTestDatabase db;
        Put(db.DataAccess(), QStringLiteral("1"), QStringLiteral("Zöld tea"), QStringLiteral("TK-9"));
        Put(db.DataAccess(), QStringLiteral("2"), QStringLiteral("Aszpirin"), QStringLiteral("TK-2"));
        Put(db.DataAccess(), QStringLiteral("3"), QStringLiteral("Aszpirin"), QStringLiteral("TK-1"));
        // Its validity ends the day before the clock's date, so it is not in the list.
        Put(db.DataAccess(), QStringLiteral("4"), QStringLiteral("Lejárt"), QStringLiteral("TK-4"),
            QStringLiteral("20250313"));
        // An empty TK number still gives an entry, which then ends in the separator.
        Put(db.DataAccess(), QStringLiteral("5"), QStringLiteral("Ámor"), QStringLiteral(""));

        // An entry placed beforehand shows that FillMedicineItems appends instead of replacing.
        QList<TMedicineChooserItem> items{{QStringLiteral("már ott volt"), nullptr}};
        TMedicineService::FillMedicineItems(db.DataAccess(), items);
        const QStringList texts = Texts(items);
        // Five texts: the preset one and the four medicines still valid.
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.first(), QStringLiteral("már ott volt")); // not cleared first
        // Same name, different TK numbers: two entries that differ after " - "; Á sorts after Z.
        QCOMPARE(QSet<QString>(texts.begin() + 1, texts.begin() + 3),
                 (QSet<QString>{QStringLiteral("Aszpirin - TK-2"), QStringLiteral("Aszpirin - TK-1")}));
        QCOMPARE(texts.mid(3), (QStringList{QStringLiteral("Zöld tea - TK-9"), QStringLiteral("Ámor - ")}));
        // Each added entry points at the cached list item of its position, shifted by one for the
        // preset entry.
        for (int i = 1; i < items.size(); ++i)
            QCOMPARE(items[i].Medicine, TMedicineService::GetMedicineList(db.DataAccess()).GetItem(i - 1));
    }

    void allProductsEntryComesFirst() {
        TTestDatabase db;
        Put(db.DataAccess(), QStringLiteral("1"), QStringLiteral("Béta"), QStringLiteral("TK"));
        QList<TMedicineChooserItem> items;
        // The all-products entry is put before the medicines, with zero id, empty TTT, zero
        // amounts and zero source.
        TMedicineService::FillMedicineItemsWithAll(db.DataAccess(), items);
        QCOMPARE(Texts(items), (QStringList{QStringLiteral("Össszes termék"), QStringLiteral("Béta - TK")}));
        const TMedicine* all = items.first().Medicine;
        QCOMPARE(all->Id, 0);
        QCOMPARE(all->Name, QStringLiteral("Össszes termék"));
        QCOMPARE(all->TTT, QString());
        QCOMPARE(all->FAB, 0.0);
        QCOMPARE(all->SourceId, 0);
    }

    void listIsCachedUntilReleased() {
        TTestDatabase db;
        Put(db.DataAccess(), QStringLiteral("1"), QStringLiteral("Első"), QStringLiteral("TK"));
        QVERIFY(!TMedicineService::IsMedicineListCached());
        TMedicineList& first = TMedicineService::GetMedicineList(db.DataAccess());
        QCOMPARE(first.Count(), 1);
        // Stored after the list was loaded, so the cached list neither grows nor is replaced until
        // it is released.
        Put(db.DataAccess(), QStringLiteral("2"), QStringLiteral("Második"), QStringLiteral("TK"));
        QCOMPARE(&TMedicineService::GetMedicineList(db.DataAccess()), &first);
        QCOMPARE(TMedicineService::GetMedicineList(db.DataAccess()).Count(), 1);

        TMedicineService::ReleaseMedicineList();
        QVERIFY(!TMedicineService::IsMedicineListCached());
        QList<TMedicineChooserItem> items;
        // After the release, filling reloads from the store and now sees both medicines.
        TMedicineService::FillMedicineItems(db.DataAccess(), items);
        QCOMPARE(Texts(items), (QStringList{QStringLiteral("Első - TK"), QStringLiteral("Második - TK")}));
    }
};

QTEST_GUILESS_MAIN(tst_MedicineService)
#include "tst_medicineservice.moc"
