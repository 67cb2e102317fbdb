/*
 * Tests how the business lists own, find and delete their items. A counting item subclass
 * increments a file-level counter in its destructor, so tests can see exactly when a list destroys
 * an item; init resets the counter before each test. Items are handed over as unique_ptr; Delete,
 * Clear and the list's own destruction free them, and typed lists reject items of other classes.
 */
#include "core/base/EKalvoError.h"
#include "core/business/TBNOList.h"
#include "core/business/TBusinessList.h"
#include "core/business/TNameValueItemList.h"

#include <QTest>

namespace {
// Counts destructor calls of TCountedItem.
int g_destroyed = 0;

class TCountedItem : public TBaseIdentifiedBusinessItem {
public:
    using TBaseIdentifiedBusinessItem::TBaseIdentifiedBusinessItem;
    ~TCountedItem() override { ++g_destroyed; }
};

std::unique_ptr<TBaseBusinessItem> Item(int id) {
    return std::make_unique<TCountedItem>(id);
}
} // namespace

class tst_BusinessLists : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before every test slot, so each test counts destructions from zero.
    void init() { g_destroyed = 0; }

    // IndexOf compares pointers, not ids: a separate item with id 2 is not found, and nullptr
    // gives -1.
    void indexOfIsByIdentity() {
        TBusinessList list;
        list.Add(Item(1));
        // Add returns the index of the new item, here 1 for the second one.
        const int index = list.Add(Item(2));
        QCOMPARE(index, 1);
        const TCountedItem twin(2);
        QCOMPARE(list.IndexOf(&twin), -1);
        QCOMPARE(list.IndexOf(list.GetItem(1)), 1);
        QCOMPARE(list.IndexOf(nullptr), -1);
    }

    // Duplicate ids are allowed; IndexOfId scans from the end, so id 5 at positions 0 and 2
    // reports 2, and FindById returns that same item.
    void indexOfIdSearchesFromTheEnd() {
        TBusinessList list;
        for (int id : {5, 7, 5})
            list.Add(Item(id));
        QCOMPARE(list.IndexOfId(5), 2);
        QCOMPARE(list.IndexOfId(7), 1);
        QCOMPARE(list.IndexOfId(9), -1);
        QCOMPARE(list.FindById(5), list.GetItem(2));
        QCOMPARE(list.FindById(9), nullptr);
    }

    void listOwnsItsItems() {
        {
            TBusinessList list;
            for (int id : {1, 2, 3, 4})
                list.Add(Item(id));
            // Deleting index 1 destroys the item with id 2 at once and shifts later items down, so
            // index 1 then holds id 3.
            list.Delete(1);
            QCOMPARE(g_destroyed, 1);
            QCOMPARE(list.Count(), 3);
            QCOMPARE(static_cast<TCountedItem*>(list.GetItem(1))->Id, 3);
            list.Clear();
            QCOMPARE(g_destroyed, 4);
            QCOMPARE(list.Count(), 0);
            // This item, added after Clear, is destroyed when the list leaves scope, bringing the
            // total to 5.
            list.Add(Item(5));
        }
        QCOMPARE(g_destroyed, 5);
    }

    // An index outside 0..Count()-1 throws EKalvoError and leaves the list unchanged.
    void indexOutsideTheListIsAnError() {
        TBusinessList list;
        list.Add(Item(1));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.GetItem(1));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.GetItem(-1));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.Delete(3));
        QCOMPARE(list.Count(), 1);
    }

    void addNew() {
        TBaseBusinessList plain;
        // AddNew default-constructs an item of the list's element class and appends it; the
        // returned raw pointer stays owned by the list.
        TBaseBusinessItem* item = plain.AddNew();
        QCOMPARE(plain.IndexOf(item), 0);
        QCOMPARE(item->ToString(), QStringLiteral("TBaseBusinessItem"));
        TNationalityList typed;
        QCOMPARE(typed.AddNew()->ToString(), QStringLiteral("TNationality('', '')"));
    }

    void typedListRefusesOtherClasses() {
        TNationalityList list;
        list.Add(std::make_unique<TNationality>(QStringLiteral("348"), QStringLiteral("Magyarország")));
        // A typed list throws EKalvoError for another item class or a null pointer, and keeps only
        // the accepted item.
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.Add(std::make_unique<TCountryCode>()));
        QVERIFY_THROWS_EXCEPTION(EKalvoError, list.Add(std::unique_ptr<TBaseBusinessItem>()));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.GetItem(0)->Name, QStringLiteral("Magyarország"));
    }

    void textForms() {
        // ToString uses the dynamic class name and the Id, which is -1 for a default-constructed
        // item.
        QCOMPARE(TCountedItem(3).ToString(), QStringLiteral("TCountedItem(3)"));
        QCOMPARE(TCountedItem().ToString(), QStringLiteral("TCountedItem(-1)"));
        QCOMPARE(TCountryCode(QStringLiteral("01"), QStringLiteral("Budapest")).ToString(),
                 QStringLiteral("TCountryCode('01', 'Budapest')"));
        QCOMPARE(TBNO(QStringLiteral("J0690"), QStringLiteral("Akut felső légúti fertőzés")).ToString(),
                 QStringLiteral("TBNO('J0690', 'Akut felső légúti fertőzés')"));
    }

    void identifiedItemHelpers() {
        TCountedItem a(4), b(4), c(9);
        QVERIFY(a.IsSame(b));
        QVERIFY(!a.IsSame(c));
        // CompareById returns -1, 0 or 1 by id, and the descending variant flips the sign.
        QCOMPARE(TBaseIdentifiedBusinessItem::CompareById(a, c), -1);
        QCOMPARE(TBaseIdentifiedBusinessItem::CompareById(c, a), 1);
        QCOMPARE(TBaseIdentifiedBusinessItem::CompareById(a, b), 0);
        QCOMPARE(TBaseIdentifiedBusinessItem::CompareByIdDescending(a, c), 1);
        TBaseIdentifiedBusinessItem::ResetId(a);
        QVERIFY(a.IsIdUndefined());
    }
};

QTEST_GUILESS_MAIN(tst_BusinessLists)
#include "tst_businesslists.moc"
