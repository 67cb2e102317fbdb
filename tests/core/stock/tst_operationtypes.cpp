/*
 * Tests the stock operation table and the two ways an operation set can be read. It checks the
 * per-id records and the Multiplier and name lookups for ids 1 to Count. It checks that invalid
 * ids throw from GetOperationType while the other lookups fall back to defaults. The same bit mask
 * is read two ways: by position through GetIdList and IsOperationInSet, and by kind through
 * IsOperationOfKind. The OperationsOfKinds helper turns a kind reading into a list of ids. The
 * families tests tie each operation to its cancellation and correction operations, where 0 means
 * there is none.
 */
#include "core/base/EKalvoError.h"
#include "core/stock/TOperationTypes.h"

#include <QTest>

// The operation table, the two readings of the operation sets and the correction families.
class tst_OperationTypes : public QObject {
    Q_OBJECT

    static QList<int> OperationsOfKinds(TOperationSet kindSet) {
        // Reads a set by kind: scans every id from 1 to Count in ascending order and keeps those
        // whose kind bit is set, so the result compares directly with a list literal.
        QList<int> ids;
        for (int id = 1; id <= TOperationTypes::Count; ++id)
            if (TOperationTypes::IsOperationOfKind(id, kindSet))
                ids << id;
        return ids;
    }

private slots:
    void tableInvariants() {
        const auto& all = TOperationTypes::All();
        for (int id = 1; id <= TOperationTypes::Count; ++id) {
            const TOperationType type = TOperationTypes::GetOperationType(id);
            QCOMPARE(type.Id, id);
            // All() is zero-based while ids start at 1, so operation id sits at index id - 1 and
            // must carry the same name as the record fetched by id.
            QCOMPARE(type.Name, all[static_cast<size_t>(id - 1)].Name);
            // Operations 22 and 23 share the kind of operation 20; every other kind is its number less one.
            QCOMPARE(int(type.Kind), (id == 22 || id == 23) ? 19 : id - 1);
            // The direction name follows only the sign of the multiplier: positive and negative
            // each have their own label, and a zero multiplier, as on the stornos, gives an empty
            // name.
            const int32_t multiplier = type.Direction.Multiplier;
            QCOMPARE(type.Direction.Name, multiplier > 0   ? QStringLiteral("Bevétel")
                                          : multiplier < 0 ? QStringLiteral("Kiadás")
                                                           : QString());
        }
    }

    // Rows cover all three multiplier signs; every storno here, plus operations 20, 23 and 25, has
    // multiplier 0 and so leaves the stock unchanged.
    void operationType_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("multiplier");
        QTest::newRow("opening stock") << 1 << "Nyítókészlet" << 1;
        QTest::newRow("opening stock storno") << 4 << "Nyítókészlet stornó" << 0;
        QTest::newRow("receipt") << 5 << "Bevételezés szállítólevéllel" << 1;
        QTest::newRow("receipt correction") << 7 << "Bevételezés szállítólevéllel - korrekció" << 1;
        QTest::newRow("other Orvan storno") << 12 << "Bevételezés más Orvantól - stornó" << 0;
        QTest::newRow("taking back") << 13 << "Visszavételezés más intézménytől" << 1;
        QTest::newRow("to other Orvan") << 14 << "Kiadás más Orvan számára" << -1;
        QTest::newRow("to other institution") << 15 << "Kiadás más intézmény számára" << -1;
        QTest::newRow("prescription") << 16 << "Vénybeváltás" << -1;
        QTest::newRow("prescription correction") << 18 << "Vénykorrekció" << -1;
        QTest::newRow("prescription storno") << 19 << "Vény stornó" << 0;
        QTest::newRow("other institution prescription") << 20 << "Vény kiadás más intézmény számára" << 0;
        QTest::newRow("other institution storno") << 23 << "Vény stornó más intézmény számára" << 0;
        QTest::newRow("withdrawal") << 24 << "Selejtezés" << -1;
        QTest::newRow("old prescription correction") << 25 << "Régi vény korrekciója" << 0;
    }
    void operationType() {
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(int, multiplier);
        const TOperationType type = TOperationTypes::GetOperationType(id);
        QCOMPARE(type.Name, name);
        QCOMPARE(type.Direction.Multiplier, multiplier);
        // The shortcut lookups by id must agree with the fields of the full record for every
        // listed row.
        QCOMPARE(TOperationTypes::Multiplier(id), multiplier);
        QCOMPARE(TOperationTypes::DisplayName(id), name);
    }

    // Rows just below and above the valid range 1..25, plus a negative id.
    void invalidNumbers_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("0") << 0;
        QTest::newRow("26") << 26;
        QTest::newRow("-1") << -1;
    }
    void invalidNumbers() {
        QFETCH(int, id);
        QVERIFY(!TOperationTypes::IsValidOperationType(id));
        // GetOperationType throws EKalvoError on an invalid id, while the lookups after this block
        // return fallbacks instead: "NA", an empty sort name and multiplier 0.
        try {
            TOperationTypes::GetOperationType(id);
            QFAIL("no exception");
        } catch (const EKalvoError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Invalid Operation Type!"));
        }
        QCOMPARE(TOperationTypes::DisplayName(id), QStringLiteral("NA"));
        QCOMPARE(TOperationTypes::SortName(id), QString());
        QCOMPARE(TOperationTypes::Multiplier(id), 0);
        // Even with every bit set, an invalid id matches nothing under either reading.
        QVERIFY(!TOperationTypes::IsOperationOfKind(id, ~TOperationSet(0)));
        QVERIFY(!TOperationTypes::IsOperationInSet(id, ~TOperationSet(0)));
    }

    // Together with 0 and 26 in the invalid rows, this pins both edges of the valid range.
    void validBounds() {
        QVERIFY(TOperationTypes::IsValidOperationType(1));
        QVERIFY(TOperationTypes::IsValidOperationType(25));
    }

    // The sets read by position.
    void idList_data() {
        // Positional reading: bit n stands for operation n + 1, so CancellingOperations holds bits
        // 3, 7, 11, 18, 22 and 24. GetIdList joins the ids with ", " in ascending order, and an
        // empty set gives an empty string.
        QTest::addColumn<uint>("set");
        QTest::addColumn<QString>("ids");
        QTest::newRow("cancelling") << uint(TOperationTypes::CancellingOperations) << "4, 8, 12, 19, 23, 25";
        QTest::newRow("prescription") << uint(TOperationTypes::PrescriptionOperations) << "16, 17, 18, 20, 21, 22, 25";
        QTest::newRow("other institution") << uint(TOperationTypes::OtherInstituteOperations) << "13, 15, 20, 21, 22";
        QTest::newRow("empty") << 0u << "";
        // Bits 25 and 31 would stand for operations 26 and 32, which don't exist, so only bit 0
        // survives and the list is "1".
        QTest::newRow("bit 25 and above name no operation") << uint(MakeOperationSet({0, 25, 31})) << "1";
    }
    void idList() {
        QFETCH(uint, set);
        QFETCH(QString, ids);
        QCOMPARE(TOperationTypes::GetIdList(set), ids);
    }

    // The sets read by kind.
    void kindSets_data() {
        QTest::addColumn<uint>("set");
        QTest::addColumn<QList<int>>("operations");
        // Kind reading: the receipt kinds cover operations 1 to 13 and the issue kinds 14 to 25,
        // so the two together span the whole table.
        QTest::newRow("receipt kinds") << uint(TOperationTypes::ReceiptKinds)
                                       << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        QTest::newRow("issue kinds") << uint(TOperationTypes::IssueKinds)
                                     << QList<int>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
        QTest::newRow("kind 19") << uint(TOperationTypes::OtherInstitutePrescriptionKinds) << QList<int>{20, 22, 23};
        // Operations 22 and 23 take kind 19 instead of 21 and 22, so no operation carries either
        // kind and this set selects nothing.
        QTest::newRow("kinds 21 and 22 name no operation") << uint(MakeOperationSet({21, 22})) << QList<int>{};
        QTest::newRow("numbered documents") << uint(TOperationTypes::NumberedDocumentKinds) << QList<int>{14, 15, 24};
        QTest::newRow("taking back accepts")
            << uint(TOperationTypes::ResumableDeliveryKinds) << QList<int>{13, 15, 20, 22, 23};
        QTest::newRow("prescription corrections")
            << uint(TOperationTypes::PrescriptionCorrectionKinds) << QList<int>{17, 18, 21, 25};
    }
    void kindSets() {
        QFETCH(uint, set);
        QFETCH(QList<int>, operations);
        QCOMPARE(OperationsOfKinds(set), operations);
    }

    // The same bits select other operations in the two readings: bit 19 is operation 20 by position, but
    // operations 20, 22 and 23 by kind.
    void readingsDiffer() {
        const TOperationSet bit19 = MakeOperationSet({19});
        QCOMPARE(TOperationTypes::GetIdList(bit19), QStringLiteral("20"));
        QCOMPARE(OperationsOfKinds(bit19), (QList<int>{20, 22, 23}));
        // By position, operation 22 is bit 21, which bit19 lacks, even though its kind is 19.
        QVERIFY(!TOperationTypes::IsOperationInSet(22, bit19));
    }

    // A zero in either column means the operation has no such partner. Prescription families have
    // a cancellation but no correction. Cancellations and stand-alone operations have neither, and
    // invalid id 0 returns 0 rather than throwing.
    void families_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("cancellation");
        QTest::addColumn<int>("correction");
        QTest::newRow("opening stock") << 1 << 4 << 3;
        QTest::newRow("opening stock modification") << 2 << 4 << 3;
        QTest::newRow("opening stock correction") << 3 << 4 << 3;
        QTest::newRow("receipt") << 5 << 8 << 7;
        QTest::newRow("receipt correction") << 7 << 8 << 7;
        QTest::newRow("other Orvan receipt") << 9 << 12 << 11;
        QTest::newRow("other Orvan modification") << 10 << 12 << 11;
        QTest::newRow("prescription") << 16 << 19 << 0;
        QTest::newRow("prescription correction") << 18 << 19 << 0;
        QTest::newRow("other institution prescription") << 20 << 23 << 0;
        QTest::newRow("other institution correction") << 22 << 23 << 0;
        QTest::newRow("a cancellation itself") << 8 << 0 << 0;
        QTest::newRow("taking back") << 13 << 0 << 0;
        QTest::newRow("hand-over") << 15 << 0 << 0;
        QTest::newRow("withdrawal") << 24 << 0 << 0;
        QTest::newRow("old prescription correction") << 25 << 0 << 0;
        QTest::newRow("invalid") << 0 << 0 << 0;
    }
    void families() {
        QFETCH(int, id);
        QFETCH(int, cancellation);
        QFETCH(int, correction);
        QCOMPARE(TOperationTypes::GetCancellationOperation(id), cancellation);
        QCOMPARE(TOperationTypes::GetCorrectionOperation(id), correction);
        // What a cancellation relabels stops counting and leaves the line views.
        if (cancellation != 0) {
            // Every cancellation target must count zero and belong to the positional cancelling
            // set, so a relabelled row drops out of stock totals.
            QCOMPARE(TOperationTypes::Multiplier(cancellation), 0);
            QVERIFY(TOperationTypes::IsOperationInSet(cancellation, TOperationTypes::CancellingOperations));
        }
    }
};

QTEST_GUILESS_MAIN(tst_OperationTypes)
#include "tst_operationtypes.moc"
