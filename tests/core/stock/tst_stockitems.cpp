/*
 * Tests stock journal lines (TStockItem) and their list, along with the two aggregated view item
 * types. Lines are built through the Line helper and put into a TStockItemList. From there the
 * tests exercise signed quantity, the stock level per medicine, lookup, copying and sorting by
 * property name. The correction test relabels a stored line as cancelled and appends a corrected
 * copy, checking that the stock level then reflects only the new quantity. The remaining tests
 * cover the TStockQuantityItem list with its selected total, and the
 * TStockOfOtherInstituteViewItem list with its sort keys.
 */
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QTest>

// Stock lines, their arithmetic and sorting, and the two aggregated views.
class tst_StockItems : public QObject {
    Q_OBJECT

    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // Seconds are zero, which matches the ":00" seconds in the expected ToString text.
    static TDateTime Moment(int year, int month, int day, int hour, int minute) {
        return TDateTime::FromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
    }
    // Uses id as both Id and StockItemRef with batch 1. Both reference arguments are -1 and both
    // trailing dates are zero; the name and expiry are optional.
    static std::unique_ptr<TStockItem> Line(int32_t id, int32_t operationRef, int32_t tttRef, double quantity,
                                            const QString& name = QString(), TDateTime expiry = TDateTime()) {
        return std::make_unique<TStockItem>(id, id, 1, operationRef, tttRef, name, expiry, -1, -1, quantity,
                                            TDateTime(), TDateTime());
    }
    // Collects the Ids in list order, so order-sensitive results such as sorts and copies can be
    // compared as lists.
    static QList<int> Ids(const TStockItemList& list) {
        QList<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.GetItem(i)->Id;
        return ids;
    }

private slots:
    void newLineDefaults() {
        // Brackets the construction with two clock readings, because a new line stamps its
        // creation time from the current moment.
        const TDateTime before = TClock().Now();
        const TStockItem item;
        const TDateTime after = TClock().Now();
        // A default line has -1 references, operation 0 (not a valid operation) and zero expiry
        // and stock dates.
        QCOMPARE(item.Id, -1);
        QCOMPARE(item.StockItemRef, -1);
        QCOMPARE(item.BatchId, -1);
        QCOMPARE(item.TTTRef, -1);
        QCOMPARE(item.DeliveryNoteRef, -1);
        QCOMPARE(item.PrescriptionRef, -1);
        QCOMPARE(item.OperationRef, 0);
        QCOMPARE(item.Quantity, 0.0);
        QVERIFY(item.ExpirationDate.IsZero());
        QVERIFY(item.StockDate.IsZero());
        QVERIFY(item.CreationDate >= before && item.CreationDate <= after);
    }

    void fullConstructorAndToString() {
        const TStockItem item(7, 7, 3, 5, 12, QStringLiteral("ABC"), Day(2008, 5, 31), 2, -1, 10, Day(2007, 3, 1),
                              Moment(2007, 3, 1, 10, 15));
        // Fields print in constructor order, with dates in ISO form including the time.
        QCOMPARE(item.ToString(), QStringLiteral("TStockItem(7, 7, 3, 5, 12, 'ABC', 2008-05-31T00:00:00, 2, -1, 10, "
                                                 "2007-03-01T00:00:00, 2007-03-01T10:15:00)"));
        // A copy must reproduce every field, so its text is identical.
        const TStockItem copy(item);
        QCOMPARE(copy.ToString(), item.ToString());
    }

    void toStringKeepsPercentSignsAndFractions() {
        const TStockItem item(1, 2, 3, 16, 4, QStringLiteral("Oldat 5%1 ml"), TDateTime(), -1, 9, 2.5, TDateTime(),
                              TDateTime());
        // The name's "%1" stays literal in the output, so the name is not subject to placeholder
        // substitution. Quantity 2.5 keeps its fraction, and a zero TDateTime prints as day zero,
        // 1899-12-30T00:00:00.
        QCOMPARE(item.ToString(), QStringLiteral("TStockItem(1, 2, 3, 16, 4, 'Oldat 5%1 ml', 1899-12-30T00:00:00, -1, "
                                                 "9, 2.5, 1899-12-30T00:00:00, 1899-12-30T00:00:00)"));
    }

    void signedQuantity_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<double>("signedQuantity");
        // The expected value is the quantity times the operation's multiplier: 10 × 1 for inbound,
        // 10 × -1 for outbound, and 10 × 0 for cancellations, operation 22 and the invalid
        // operation 0.
        QTest::newRow("opening stock counts in") << 1 << 10.0;
        QTest::newRow("receipt counts in") << 5 << 10.0;
        QTest::newRow("taking back counts in") << 13 << 10.0;
        QTest::newRow("hand-over counts out") << 15 << -10.0;
        QTest::newRow("redemption counts out") << 16 << -10.0;
        QTest::newRow("withdrawal counts out") << 24 << -10.0;
        QTest::newRow("cancellation does not count") << 8 << 0.0;
        QTest::newRow("other institution prescription does not count") << 22 << 0.0;
        QTest::newRow("unknown operation does not count") << 0 << 0.0;
    }
    void signedQuantity() {
        QFETCH(int, operation);
        QFETCH(double, signedQuantity);
        QCOMPARE(Line(1, operation, 1, 10)->SignedQuantity(), signedQuantity);
    }

    void stockLevelOfAMedicine() {
        TStockItemList list;
        list.Add(Line(1, 5, 1, 20));  // receipt
        list.Add(Line(2, 15, 1, 6));  // hand-over to another institution
        list.Add(Line(3, 13, 1, 2));  // part of it taken back
        list.Add(Line(4, 20, 1, 3));  // redeemed there: the stock already left with the hand-over
        list.Add(Line(5, 16, 1, 4));  // redeemed here
        list.Add(Line(6, 5, 2, 100)); // another medicine
        // Medicine 1 comes to 20 − 6 + 2 + 0 − 4 = 12. The redemption at the other institution
        // (operation 20) adds nothing, because the hand-over already removed that stock. Medicine
        // 3 has no lines and gives 0.
        QCOMPARE(list.StockLevel(1), 12.0);
        QCOMPARE(list.StockLevel(2), 100.0);
        QCOMPARE(list.StockLevel(3), 0.0);
        // TotalQuantity adds the raw quantities, ignoring direction and medicine: 20 + 6 + 2 + 3 +
        // 4 + 100 = 135.
        QCOMPARE(list.TotalQuantity(), 135.0);
    }

    // A receipt of 10 corrected to 8: the stored row is relabelled, the corrected one added.
    void correctionByRelabelling_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("cancellation");
        QTest::addColumn<int>("correction");
        QTest::newRow("receipt") << 5 << 8 << 7;
        QTest::newRow("other Orvan receipt") << 9 << 12 << 11;
        QTest::newRow("opening stock") << 1 << 4 << 3;
        QTest::newRow("corrected again") << 7 << 8 << 7;
    }
    void correctionByRelabelling() {
        QFETCH(int, operation);
        QFETCH(int, cancellation);
        QFETCH(int, correction);
        TStockItemList journal;
        journal.Add(Line(10, operation, 1, 10));
        TStockItem* stored = journal.GetItem(0);
        // A distinct batch shows that the corrected copy carries it over.
        stored->BatchId = 33;
        // The copy is taken from the stored line, so it keeps StockItemRef 10, the medicine and
        // batch 33.
        auto corrected = std::make_unique<TStockItem>(*stored);
        TBaseIdentifiedBusinessItem::ResetId(*corrected);
        // The correction operation is looked up from the original operation, for example 5 → 7.
        corrected->OperationRef = TOperationTypes::GetCorrectionOperation(operation);
        corrected->Quantity = 8;
        // Relabelling swaps OperationRef for the family's cancellation, for example 5 → 8, and
        // keeps quantity 10; since cancellations multiply by 0, the old row stops counting.
        stored->RelabelAsCancelled();
        journal.Add(std::move(corrected));

        QCOMPARE(journal.Count(), 2);
        QCOMPARE(journal.GetItem(0)->OperationRef, cancellation);
        QCOMPARE(journal.GetItem(0)->Quantity, 10.0);
        QVERIFY(journal.GetItem(0)->IsCancelled());
        QCOMPARE(journal.GetItem(1)->OperationRef, correction);
        QCOMPARE(journal.GetItem(1)->StockItemRef, 10);
        QCOMPARE(journal.GetItem(1)->BatchId, 33);
        QVERIFY(!journal.GetItem(1)->IsCancelled());
        // Stock comes to 10 × 0 + 8 × 1 = 8.
        QCOMPARE(journal.StockLevel(1), 8.0);
    }

    void relabellingNeedsAFamily_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("hand-over") << 15;
        QTest::newRow("withdrawal") << 24;
        QTest::newRow("already cancelled") << 8;
        QTest::newRow("unknown") << 0;
    }
    // Operations whose cancellation lookup is 0 (hand-over, withdrawal, a cancellation itself, and
    // the unknown operation) have no target, so RelabelAsCancelled throws EKalvoError.
    void relabellingNeedsAFamily() {
        QFETCH(int, operation);
        auto line = Line(1, operation, 1, 5);
        QVERIFY_THROWS_EXCEPTION(EKalvoError, line->RelabelAsCancelled());
        // The failed call leaves the line's operation unchanged.
        QCOMPARE(line->OperationRef, operation);
    }

    void finding() {
        TStockItemList list;
        const TDateTime expiry = Day(2030, 1, 31);
        list.Add(Line(1, 5, 7, 1, QString(), Day(2029, 12, 31)));
        list.Add(Line(2, 5, 7, 1, QString(), expiry));
        list.Add(Line(3, 5, 7, 1, QString(), expiry));
        list.Add(Line(4, 5, 8, 1, QString(), expiry));
        QCOMPARE(list.FindByTTTRef(7)->Id, 1);
        QCOMPARE(list.FindByTTTRef(8)->Id, 4);
        QCOMPARE(list.FindByTTTRef(9), nullptr);
        QCOMPARE(list.FindByTTTRefAndExpiration(7, expiry)->Id, 2);
        QCOMPARE(list.FindByTTTRefAndExpiration(8, expiry)->Id, 4);
        // The same day at noon is another moment.
        QCOMPARE(list.FindByTTTRefAndExpiration(7, TDateTime(expiry.Days() + 0.5)), nullptr);
        // The result is the stored line itself, the same pointer GetItem returns.
        QCOMPARE(list.FindById(3), list.GetItem(2));
    }

    void copyFrom() {
        TStockItemList source;
        source.Add(Line(4, 5, 1, 2));
        source.Add(Line(9, 16, 2, 3));
        TStockItemList target;
        target.Add(Line(1, 5, 3, 1));
        // A null source is ignored and leaves the target as it was.
        target.CopyFrom(nullptr);
        QCOMPARE(Ids(target), QList<int>{1});
        // Copies are appended after the existing lines, in source order.
        target.CopyFrom(&source);
        QCOMPARE(Ids(target), (QList<int>{1, 4, 9}));
        // Copies, not the source's own lines.
        target.GetItem(1)->Quantity = 99;
        QCOMPARE(source.GetItem(0)->Quantity, 2.0);
        // Copying a list into itself doubles it exactly once, from 3 lines to 6, so the copy reads
        // only the lines present before it started.
        target.CopyFrom(&target);
        QCOMPARE(Ids(target), (QList<int>{1, 4, 9, 1, 4, 9}));
    }

    void sort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("ids");
        // Lines: 1 receipt correction "b" 5 exp 2030-02, 2 receipt "B" 5 exp 2030-01, 3 operation 0 "a" 7
        // exp 2030-02, 4 redemption "Á" 1 exp 2030-01.
        QTest::newRow("operation name") << "StockOperationType" << false << QList<int>{3, 2, 1, 4};
        QTest::newRow("operation name, other case") << "stockoperationtype" << true << QList<int>{4, 1, 2, 3};
        // Names compare case-insensitively: "a" (3) comes first, "b" (1) and "B" (2) tie and fall
        // back to ascending Id, and "Á" (4) sorts after the plain letters.
        QTest::newRow("name, ties by Id") << "TTTName" << false << QList<int>{3, 1, 2, 4};
        QTest::newRow("expiry") << "ExpirationDate" << false << QList<int>{2, 4, 1, 3};
        QTest::newRow("expiry descending, ties by Id reversed") << "ExpirationDate" << true << QList<int>{3, 1, 4, 2};
        QTest::newRow("quantity") << "Quantity" << false << QList<int>{4, 1, 2, 3};
        QTest::newRow("creation") << "CreationDate" << false << QList<int>{4, 3, 2, 1};
        // StockDate is not a recognised sort key, so the list keeps its insertion order 2, 4, 3,
        // 1.
        QTest::newRow("unknown name") << "StockDate" << false << QList<int>{2, 4, 3, 1};
    }
    void sort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, ids);
        TStockItemList list;
        list.Add(Line(2, 5, 1, 5, QStringLiteral("B"), Day(2030, 1, 31)));
        list.Add(Line(4, 16, 1, 1, QStringLiteral("Á"), Day(2030, 1, 31)));
        list.Add(Line(3, 0, 1, 7, QStringLiteral("a"), Day(2030, 2, 28)));
        list.Add(Line(1, 7, 1, 5, QStringLiteral("b"), Day(2030, 2, 28)));
        for (int i = 0; i < list.Count(); ++i)
            list.GetItem(i)->CreationDate = Moment(2024, 1, 1, 12, 10 - list.GetItem(i)->Id);
        list.Sort(TSortProperty{property, descending});
        QCOMPARE(Ids(list), ids);
    }

    void quantityItems() {
        const TStockQuantityItem empty;
        QCOMPARE(empty.Id, -1);
        QCOMPARE(empty.StockItemRef, -1);
        QCOMPARE(empty.BatchId, -1);
        QCOMPARE(empty.TTTRef, -1);
        QCOMPARE(empty.AvailableQuantity, 0.0);
        QCOMPARE(empty.ToString(), QStringLiteral("TStockQuantityItem(-1)"));

        // Arguments in order are Id -1, StockItemRef 4, BatchId 6, TTTRef 8, code, name, expiry,
        // then resumed 1, delivered 10, prescribed 2, available 7 and selected 3.
        const TStockQuantityItem item(-1, 4, 6, 8, QStringLiteral("123"), QStringLiteral("Név"), Day(2030, 1, 1), 1, 10,
                                      2, 7, 3);
        QCOMPARE(item.StockItemRef, 4);
        QCOMPARE(item.BatchId, 6);
        QCOMPARE(item.TTTRef, 8);
        QCOMPARE(item.TTTCode, QStringLiteral("123"));
        QCOMPARE(item.TTTName, QStringLiteral("Név"));
        QCOMPARE(item.ExpirationDate, Day(2030, 1, 1));
        QCOMPARE(item.ResumedQuantity, 1.0);
        QCOMPARE(item.DeliveredQuantity, 10.0);
        QCOMPARE(item.PrescribedQuantity, 2.0);
        QCOMPARE(item.AvailableQuantity, 7.0);
        QCOMPARE(item.SelectedQuantity, 3.0);
        // The outstanding 7 equals both the available 7 and 10 delivered − 1 resumed − 2
        // prescribed.
        QCOMPARE(item.OutstandingQuantity(), 7.0);

        TStockQuantityItemList list;
        // An empty list totals 0.
        QCOMPARE(list.SelectedTotal(), 0.0);
        list.Add(std::make_unique<TStockQuantityItem>(item));
        // AddNew appends a default item and returns a pointer to it, so its fields can be set in
        // place.
        list.AddNew()->SelectedQuantity = 1.5;
        list.AddNew();
        QCOMPARE(list.Count(), 3);
        // The selected quantities add up as 3 + 1.5 + 0 = 4.5.
        QCOMPARE(list.SelectedTotal(), 4.5);
        // The expiry must match exactly; one day later there is no match.
        QCOMPARE(list.FindByTTTRefAndExpiration(8, Day(2030, 1, 1)), list.GetItem(0));
        QCOMPARE(list.FindByTTTRefAndExpiration(8, Day(2030, 1, 2)), nullptr);
    }

    void otherInstituteViewItem() {
        const TStockOfOtherInstituteViewItem empty;
        QCOMPARE(empty.Id, -1);
        QCOMPARE(empty.BatchId, -1);
        QCOMPARE(empty.TTTRef, -1);
        QCOMPARE(empty.OperationRef, 0);
        // A default view item's DeliveryNoteRef is 0, unlike the -1 on a new stock line.
        QCOMPARE(empty.DeliveryNoteRef, 0);

        const TStockOfOtherInstituteViewItem item(11, 5, 12, QStringLiteral("ABC"), Day(2030, 1, 31), 15, 1, 10, 2.5,
                                                  6.5, 3, QStringLiteral("I-0001/24/"), QStringLiteral("Kórház"),
                                                  QStringLiteral("Fő utca 1."), Day(2024, 3, 1), Day(2024, 3, 2),
                                                  TDateTime(), Moment(2024, 3, 2, 9, 30));
        // The four quantities take the doubles 1, 10, 2.5 and 6.5 in order, and the note reference
        // takes the following 3.
        QCOMPARE(item.ResumedQuantity, 1.0);
        QCOMPARE(item.DeliveredQuantity, 10.0);
        QCOMPARE(item.PrescribedQuantity, 2.5);
        QCOMPARE(item.AvailableQuantity, 6.5);
        QCOMPARE(item.DeliveryNoteRef, 3);
        QCOMPARE(item.ToString(),
                 QStringLiteral("TStockOfOtherInstituteViewItem(11, 5, 12, 'ABC', 2030-01-31T00:00:00, 15, 10, 2.5, 3, "
                                "'I-0001/24/', 'Kórház', 'Fő utca 1.', 2024-03-01T00:00:00, 2024-03-02T00:00:00, "
                                "1899-12-30T00:00:00, 2024-03-02T09:30:00)"));
    }

    void otherInstituteViewSort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("ids");
        // Names compare case-insensitively: alfa, Beta, Zeta.
        QTest::newRow("name") << "TTTName" << false << QList<int>{2, 3, 1};
        // Note numbers compare as text, so "10" < "2" < "9" gives 3, 1, 2.
        QTest::newRow("note number, as text") << "DeliveryNoteNumber" << false << QList<int>{3, 1, 2};
        // A lower-case property name still matches; descending by receiver gives Zala, Eger, Baja.
        QTest::newRow("receiver") << "deliveryname" << true << QList<int>{1, 3, 2};
        QTest::newRow("hand-over day, ties by Id") << "TradeDate" << false << QList<int>{1, 2, 3};
        QTest::newRow("handed over") << "DeliveredQuantity" << true << QList<int>{2, 1, 3};
        // This key sorts by PrescribedQuantity, ascending 0, 2, 3.
        QTest::newRow("redeemed there") << "PrescriptedQuantity" << false << QList<int>{3, 2, 1};
        // An unknown key keeps the insertion order.
        QTest::newRow("unknown name") << "ResumeDate" << false << QList<int>{1, 2, 3};
    }
    void otherInstituteViewSort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, ids);
        TStockOfOtherInstituteViewItemList list;
        // Fills only the fields the sort keys read; everything else keeps its default.
        const auto add = [&list](int id, const char* name, const char* number, const char* receiver, TDateTime trade,
                                 double delivered, double prescribed) {
            auto item = std::make_unique<TStockOfOtherInstituteViewItem>();
            item->Id = id;
            item->TTTName = QString::fromUtf8(name);
            item->DeliveryNoteNumber = QString::fromUtf8(number);
            item->DeliveryName = QString::fromUtf8(receiver);
            item->TradeDate = trade;
            item->DeliveredQuantity = delivered;
            item->PrescribedQuantity = prescribed;
            list.Add(std::move(item));
        };
        add(1, "Zeta", "2", "Zala", Day(2024, 1, 1), 5, 3);
        add(2, "alfa", "9", "Baja", Day(2024, 1, 2), 8, 2);
        add(3, "Beta", "10", "Eger", Day(2024, 1, 2), 1, 0);
        list.Sort(TSortProperty{property, descending});
        QList<int> sorted;
        for (int i = 0; i < list.Count(); ++i)
            sorted << list.GetItem(i)->Id;
        QCOMPARE(sorted, ids);
        QCOMPARE(list.FindById(3)->TTTName, QStringLiteral("Beta"));
    }
};

QTEST_GUILESS_MAIN(tst_StockItems)
#include "tst_stockitems.moc"
