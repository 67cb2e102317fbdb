/*
 * Unit tests for delivery notes and note lists that need no database. Notes get fixed header
 * texts, and lines get defaults for everything but their operation. Lines renders a line list as
 * "Id:operation:quantity" texts, so a whole list is compared in one step. Each data-driven slot
 * reads the rows of the table built by its _data slot of the same name. The correction tests copy
 * a stored note with its lines, edit the copy, then call PrepareCorrection with the stored lines
 * and check the list it leaves.
 */
#include "core/base/EKalvoError.h"
#include "core/stock/TDeliveryNoteList.h"

#include <QTest>

// Delivery notes: the values derived from their lines, copying, the preparation of a corrected receipt and the
// sorting of note lists.
class tst_DeliveryNotes : public QObject {
    Q_OBJECT

    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // The second and fourth texts are the issuing company and the receiver; PartnerName returns
    // one or the other depending on the lines' operations, and the receiver when there are none.
    static std::unique_ptr<TDeliveryNote> Note(int32_t id = 1) {
        return std::make_unique<TDeliveryNote>(id, QStringLiteral("Szállító Kft."), QStringLiteral("Gyár utca 2."),
                                               QStringLiteral("Orvan"), QStringLiteral("Fő utca 1."),
                                               QStringLiteral("SZ-1"), Day(2024, 3, 1), Day(2024, 3, 2), TDateTime(),
                                               QString());
    }
    // The id goes into both of the first two constructor arguments, and note.Id is passed so the
    // line refers to its note. Defaults: medicine 1, quantity 1, batch 1, no expiry.
    static TStockItem* AddLine(TDeliveryNote& note, int32_t id, int32_t operationRef, int32_t tttRef = 1,
                               double quantity = 1, int32_t batchId = 1, TDateTime expiry = TDateTime()) {
        note.StockItems.Add(std::make_unique<TStockItem>(id, id, batchId, operationRef, tttRef, QString(), expiry,
                                                         note.Id, -1, quantity, TDateTime(), TDateTime()));
        // The new line is the last one; the returned pointer stays owned by the note's list and is
        // valid only until the list deletes that line.
        return note.StockItems.GetItem(note.StockItems.Count() - 1);
    }
    // "Id:operation:quantity" of each line, in list order.
    static QStringList Lines(const TStockItemList& lines) {
        QStringList texts;
        for (int i = 0; i < lines.Count(); ++i) {
            const TStockItem* line = lines.GetItem(i);
            // QString::arg(double) prints whole quantities without decimals, so 10 reads "10" and
            // 8 reads "8".
            texts << QStringLiteral("%1:%2:%3").arg(line->Id).arg(line->OperationRef).arg(line->Quantity);
        }
        return texts;
    }

private slots:
    void noteWithoutLines() {
        auto note = Note();
        QCOMPARE(note->RelatedOperationType(), 0);
        QCOMPARE(note->FirstBatchId(), 0);
        QCOMPARE(note->PartnerName(), QStringLiteral("Orvan"));
        // ~TOperationSet(0) has every bit set, so the false result shows that no line matches, not
        // that the set is empty.
        QVERIFY(!note->HasOperationType(~TOperationSet(0)));
        const TDeliveryNote empty;
        QCOMPARE(empty.Id, -1);
        QCOMPARE(empty.StockItems.Count(), 0);
    }

    // Each row adds one line per operation in order and gives the related operation and the
    // partner it expects. For example, {13, 15, 13} expects 15 and the receiver, while {13} alone
    // expects 13 with the issuing company as partner.
    void relatedOperationAndPartner_data() {
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<int>("related");
        QTest::addColumn<QString>("partner");
        QTest::newRow("corrected receipt") << QList<int>{8, 7, 5} << 5 << "Szállító Kft.";
        QTest::newRow("other Orvan receipt") << QList<int>{12, 11, 9} << 9 << "Szállító Kft.";
        QTest::newRow("hand-over taken back") << QList<int>{13, 15, 13} << 15 << "Orvan";
        QTest::newRow("hand-over to Orvan") << QList<int>{14} << 14 << "Orvan";
        QTest::newRow("withdrawal") << QList<int>{24} << 24 << "Orvan";
        QTest::newRow("taking back only") << QList<int>{13} << 13 << "Szállító Kft.";
        QTest::newRow("unknown operation first") << QList<int>{0, 5} << 0 << "Orvan";
    }
    void relatedOperationAndPartner() {
        QFETCH(QList<int>, operations);
        QFETCH(int, related);
        QFETCH(QString, partner);
        auto note = Note();
        // Ids count down from 10, so the first line added has the highest id.
        for (int i = 0; i < operations.size(); ++i)
            AddLine(*note, 10 - i, operations[i]);
        QCOMPARE(note->RelatedOperationType(), related);
        QCOMPARE(note->PartnerName(), partner);
        // Finding it leaves the lines in that order.
        QCOMPARE(note->StockItems.GetItem(0)->OperationRef, related);
    }

    // HasOperationType is true when some line's operation is in the set. FirstBatchId gives the
    // first line's batch (44), not the smallest batch.
    void hasOperationTypeAndFirstBatch() {
        auto note = Note();
        AddLine(*note, 1, 15, 1, 1, 44);
        AddLine(*note, 2, 22, 1, 1, 45);
        AddLine(*note, 3, 99, 1, 1, 46);
        QVERIFY(note->HasOperationType(TOperationTypes::ResumableDeliveryKinds));
        QVERIFY(note->HasOperationType(TOperationTypes::OtherInstitutePrescriptionKinds)); // operation 22
        QVERIFY(!note->HasOperationType(TOperationTypes::ReceiptKinds));
        QVERIFY(!note->HasOperationType(MakeOperationSet({21, 22})));
        QCOMPARE(note->FirstBatchId(), 44);
    }

    void toStringAndCopy() {
        auto note = Note(6);
        AddLine(*note, 1, 5, 1, 10);
        AddLine(*note, 2, 5, 2, 4);
        note->DeliveryReason = QStringLiteral("Lejárt készítmény");
        note->ResumeDate = Day(2024, 4, 1);
        // ToString lists the header fields with ISO dates, the resume date, and the line count
        // last. DeliveryReason is not part of it.
        QCOMPARE(note->ToString(), QStringLiteral("TDeliveryNote(6, 'Szállító Kft.', 'Gyár utca 2.', 'Orvan', "
                                                  "'Fő utca 1.', 'SZ-1', 2024-03-01T00:00:00, 2024-03-02T00:00:00, "
                                                  "2024-04-01T00:00:00, 2)"));

        const TDeliveryNote header(*note, false);
        QCOMPARE(header.StockItems.Count(), 0);
        // Replacing the trailing ", 2)" with ", 0)" shows that the header-only copy differs from
        // the source in nothing but its line count.
        QCOMPARE(header.ToString(), note->ToString().replace(QStringLiteral(", 2)"), QStringLiteral(", 0)")));
        QCOMPARE(header.DeliveryReason, note->DeliveryReason);

        TDeliveryNote full(*note, true);
        QCOMPARE(Lines(full.StockItems), Lines(note->StockItems));
        // Changing and deleting lines of the full copy leaves the source's lines as they were, so
        // the copy owns lines of its own.
        full.StockItems.GetItem(0)->Quantity = 1;
        full.StockItems.Delete(1);
        QCOMPARE(Lines(note->StockItems), (QStringList{"1:5:10", "2:5:4"}));
    }

    // A receipt of 10 of A and 5 of B, corrected: A changed to 8 and B removed.
    void correctionOfAReceipt_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("correction");
        QTest::addColumn<int>("cancellation");
        QTest::newRow("with delivery note") << 5 << 7 << 8;
        QTest::newRow("from another Orvan") << 9 << 11 << 12;
    }
    void correctionOfAReceipt() {
        QFETCH(int, operation);
        QFETCH(int, correction);
        QFETCH(int, cancellation);
        const int medicineA = 1;
        const int medicineB = 2;
        // The temporary note from Note(3) lives only until the end of this statement; stored keeps
        // a header-only copy of it.
        TDeliveryNote stored(*Note(3), false);
        AddLine(stored, 20, operation, medicineA, 10, 7, Day(2030, 1, 31));
        AddLine(stored, 21, operation, medicineB, 5, 7, Day(2030, 1, 31));
        // This reads the level before editing, so the check below shows that the correction
        // changes A from 10 to 8.
        const double levelA = stored.StockItems.StockLevel(medicineA);

        TDeliveryNote edited(stored, true);
        edited.StockItems.GetItem(0)->Quantity = 8;
        edited.StockItems.Delete(1);
        // PrepareCorrection is expected to leave a new line with id -1 and the correction
        // operation for the changed quantity, followed by one cancellation line per replaced or
        // removed stored line, each with its stored quantity.
        edited.PrepareCorrection(stored.StockItems, correction);

        QCOMPARE(Lines(edited.StockItems),
                 (QStringList{QStringLiteral("-1:%1:8").arg(correction), QStringLiteral("20:%1:10").arg(cancellation),
                              QStringLiteral("21:%1:5").arg(cancellation)}));
        // The new line keeps where its stock came from and its batch; the cancellations belong to the note.
        QCOMPARE(edited.StockItems.GetItem(0)->StockItemRef, 20);
        QCOMPARE(edited.StockItems.GetItem(0)->BatchId, 7);
        QCOMPARE(edited.StockItems.GetItem(1)->DeliveryNoteRef, 3);
        QCOMPARE(edited.StockItems.GetItem(2)->DeliveryNoteRef, 3);
        QCOMPARE(levelA, 10.0);
        // A's level: the cancellation takes off 10 and the new line adds 8, giving 8. B's
        // cancellation of 5 takes it to 0.
        QCOMPARE(edited.StockItems.StockLevel(medicineA), 8.0);
        QCOMPARE(edited.StockItems.StockLevel(medicineB), 0.0);
        // This yields the correction operation of the row, so the note's related operation becomes
        // the correction.
        QCOMPARE(edited.RelatedOperationType(), operation == 5 ? 7 : 11);
    }

    void correctionLeavesUnchangedLines() {
        TDeliveryNote stored(*Note(3), false);
        AddLine(stored, 20, 5, 1, 10);
        TDeliveryNote edited(stored, true);
        edited.PrepareCorrection(stored.StockItems, 7);
        // A note with no edits gets neither new lines nor cancellations.
        QCOMPARE(Lines(edited.StockItems), QStringList{"20:5:10"});
    }

    // Two stored lines of one medicine and expiry day: only the edited one is replaced, and a line added during
    // the correction replaces nothing.
    void correctionMatchesStoredLinesById() {
        const TDateTime expiry = Day(2030, 1, 31);
        TDeliveryNote stored(*Note(3), false);
        AddLine(stored, 20, 5, 1, 10, 7, expiry);
        AddLine(stored, 21, 5, 1, 5, 7, expiry);
        TDeliveryNote edited(stored, true);
        edited.StockItems.GetItem(1)->Quantity = 4;
        // This line is added already with the correction operation and has no batch; it must pass
        // through unchanged.
        TStockItem* added = AddLine(edited, -1, 7, 1, 3, -1, expiry);
        added->StockItemRef = -1;
        edited.PrepareCorrection(stored.StockItems, 7);

        QCOMPARE(Lines(edited.StockItems), (QStringList{"20:5:10", "-1:7:4", "-1:7:3", "21:8:5"}));
        QCOMPARE(edited.StockItems.StockLevel(1), 17.0);
    }

    // None of these operations is a receipt correction; 5 is the receipt itself.
    void correctionNeedsAReceiptCorrection_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("opening stock correction") << 3;
        QTest::newRow("receipt") << 5;
        QTest::newRow("hand-over") << 15;
        QTest::newRow("unknown") << 0;
    }
    void correctionNeedsAReceiptCorrection() {
        QFETCH(int, operation);
        TDeliveryNote stored(*Note(3), false);
        AddLine(stored, 20, 5, 1, 10);
        TDeliveryNote edited(stored, true);
        edited.StockItems.GetItem(0)->Quantity = 8;
        QVERIFY_THROWS_EXCEPTION(EKalvoError, edited.PrepareCorrection(stored.StockItems, operation));
        // After the exception, the edited lines stay as the user left them, with quantity 8 and no
        // lines added.
        QCOMPARE(Lines(edited.StockItems), QStringList{"20:5:8"});
    }

    // Notes 2, 3 and 4 have no company of their own, so their partner is the receiver. Note 4 has
    // no lines, so its related operation is 0.
    void sort_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("ids");
        // Notes: 1 receipt from "Zeta" numbered "10"; 2 hand-over to "alfa" numbered "9"; 3 withdrawal by "Béta"
        // numbered "A1"; 4 without lines, receiver "beta".
        QTest::newRow("partner") << "CompanyName" << false << QList<int>{2, 4, 3, 1};
        // Numbers are compared as text, so "10" sorts before "9".
        QTest::newRow("number as text") << "DeliveryNoteNumber" << false << QList<int>{1, 2, 3, 4};
        // A property name in lower case still matches.
        QTest::newRow("number descending") << "deliverynotenumber" << true << QList<int>{4, 3, 2, 1};
        QTest::newRow("issue date") << "DeliveryDate" << false << QList<int>{3, 1, 4, 2};
        // The expected order is by related operation: 0, 5, 15, 24.
        QTest::newRow("related operation") << "RelatedOperationType" << false << QList<int>{4, 1, 2, 3};
        // An unknown property leaves the list in the order the notes were added.
        QTest::newRow("unknown name") << "TradeDate" << false << QList<int>{1, 2, 3, 4};
    }
    void sort() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, ids);
        TDeliveryNoteList list;
        const auto add = [&list](int id, const char* company, const char* receiver, const char* number,
                                 TDateTime issued, int operation) {
            auto note = std::make_unique<TDeliveryNote>(
                id, QString::fromUtf8(company), QString(), QString::fromUtf8(receiver), QString(),
                QString::fromUtf8(number), issued, issued, TDateTime(), QString());
            if (operation != 0)
                AddLine(*note, id * 10, operation);
            list.Add(std::move(note));
        };
        add(1, "Zeta", "Orvan", "10", Day(2024, 2, 1), 5);
        add(2, "Orvan", "alfa", "9", Day(2024, 4, 1), 15);
        add(3, "Orvan", "Béta", "A1", Day(2024, 1, 1), 24);
        add(4, "Orvan", "beta", "b2", Day(2024, 3, 1), 0);
        list.Sort(TSortProperty{property, descending});
        QList<int> sorted;
        for (int i = 0; i < list.Count(); ++i)
            sorted << list.GetItem(i)->Id;
        QCOMPARE(sorted, ids);
    }
};

QTEST_GUILESS_MAIN(tst_DeliveryNotes)
#include "tst_deliverynotes.moc"
