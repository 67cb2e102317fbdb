/*
 * Checks the pure functions behind the stock pickers (TStockPickRules) and the line editor
 * (TStockItemDataRules) with Qt Test tables. Rows builds a picker list for a single medicine,
 * TTTRef 7, and Selected reads the chosen quantities back in list order. Entry produces a
 * line-editor entry that each data row breaks one field at a time. Day and Today give the fixed
 * dates that the expiry and opening-day rules are judged against.
 */
#include "core/stock/TStockItemDataRules.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QtTest>

using TEntry = TStockItemDataRules::TEntry;
// Lets TEntry travel through QVariant in the data columns of lineEditorMessages.
Q_DECLARE_METATYPE(TEntry)

// The rules of the stock pickers and of the line editor that need no window.
class tst_StockPickRules : public QObject {
    Q_OBJECT

private:
    // Midnight of the given day.
    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // Noon of 2024-05-06: half a day past midnight, so rows on "today" show that the rules compare
    // days, not the time of day.
    static TDateTime Today() { return TDateTime(Day(2024, 5, 6).Days() + 0.5); }

    // Rows of one medicine: (expiry, available) pairs in list order.
    static std::unique_ptr<TStockQuantityItemList> Rows(const QList<QPair<TDateTime, double>>& rows) {
        auto list = std::make_unique<TStockQuantityItemList>();
        for (const auto& row : rows) {
            TStockQuantityItem* item = list->AddNew();
            item->TTTRef = 7;
            item->ExpirationDate = row.first;
            item->AvailableQuantity = row.second;
            // Presets a value the rules must overwrite, so a row left untouched by a fill shows up
            // as 99 instead of passing as 0.
            item->SelectedQuantity = 99;
        }
        return list;
    }

    static QList<double> Selected(const TStockQuantityItemList& list) {
        QList<double> selected;
        for (int i = 0; i < list.Count(); ++i)
            selected << list.GetItem(i)->SelectedQuantity;
        return selected;
    }

    // For kind 4, this entry unchanged yields no message, as the "valid receipt" row shows. The
    // opening day 2024-01-15 and the expiry 2025-01-01 serve as the baseline the date rows move
    // away from.
    static TEntry Entry(int kind) {
        TEntry entry;
        entry.Kind = kind;
        entry.HasMedicine = true;
        entry.Quantity = 5;
        entry.StockOpenDate = Day(2024, 1, 15);
        entry.ExpirationDate = Day(2025, 1, 1);
        return entry;
    }

    // Turns the UTF-8 message constants into QStrings, so they compare equal with what
    // FieldMessages returns.
    static QString M(const char* text) { return QString::fromUtf8(text); }

private slots:
    void checkQuantity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("value");
        const int ok = TStockPickRules::qcValid;
        const int nan = TStockPickRules::qcNotANumber;
        const int range = TStockPickRules::qcOutOfRange;
        // A quantity equal to the available amount is valid. Any failure leaves value at 0.
        QTest::newRow("all of it") << "5" << 5.0 << ok << 5.0;
        QTest::newRow("one more") << "6" << 5.0 << range << 0.0;
        QTest::newRow("negative") << "-1" << 5.0 << range << 0.0;
        // Accepted as zero. checkQuantity also asserts the result has no sign bit, so "-0" comes
        // back as +0.
        QTest::newRow("minus zero") << "-0" << 5.0 << ok << 0.0;
        QTest::newRow("zero") << "0" << 5.0 << ok << 0.0;
        QTest::newRow("letters") << "x" << 5.0 << nan << 0.0;
        QTest::newRow("empty") << "" << 5.0 << nan << 0.0;
        QTest::newRow("decimal point") << "1.5" << 5.0 << ok << 1.5;
        // The Hungarian decimal comma and the point alike, whatever the locale; nothing that could be read as
        // a number of another magnitude (group separators, exponents) or with letters dropped.
        QTest::newRow("decimal comma") << "2,5" << 5.0 << ok << 2.5;
        // A separator with digits on only one side is still read: "2," gives 2 and ",5" gives 0.5.
        QTest::newRow("comma without fraction") << "2," << 5.0 << ok << 2.0;
        QTest::newRow("comma first") << ",5" << 5.0 << ok << 0.5;
        QTest::newRow("blanks around") << " 3 " << 5.0 << ok << 3.0;
        QTest::newRow("two separators") << "1,2,3" << 5.0 << nan << 0.0;
        // Accepting "1.000,5" would mean a thousand and a half. The row rejects it even though
        // 5000 is available, so no group separator is accepted.
        QTest::newRow("group and decimal") << "1.000,5" << 5000.0 << nan << 0.0;
        QTest::newRow("blank inside") << "1 000" << 5000.0 << nan << 0.0;
        QTest::newRow("letter after digits") << "2a" << 5.0 << nan << 0.0;
        QTest::newRow("letter between digits") << "2x5" << 50.0 << nan << 0.0;
        QTest::newRow("exponent above") << "1e3" << 5.0 << nan << 0.0;
        QTest::newRow("exponent within") << "5e-1" << 5.0 << nan << 0.0;
        QTest::newRow("plus sign") << "+2" << 5.0 << nan << 0.0;
        QTest::newRow("infinity") << "inf" << 5.0 << nan << 0.0;
        QTest::newRow("not a number") << "nan" << 5.0 << nan << 0.0;
        // The available amount is rounded before the comparison: 4.6 becomes 5, so "5" passes.
        QTest::newRow("available rounded up") << "5" << 4.6 << ok << 5.0;
        // 2.5 rounds half to even, giving 2, so "3" exceeds it and is out of range.
        QTest::newRow("half rounds to even") << "3" << 2.5 << range << 0.0;
    }

    void checkQuantity() {
        QFETCH(QString, text);
        QFETCH(double, available);
        QFETCH(int, result);
        QFETCH(double, value);
        double read = 0.0;
        // The rule writes its parsed value through the pointer, and 0 on any failure.
        QCOMPARE(int(TStockPickRules::CheckQuantity(text, available, &read)), result);
        QCOMPARE(read, value);
        QVERIFY(!std::signbit(read));
    }

    // Old quantities are added back only when both TTTRef and the exact expiry moment match. Row 1
    // (2025-06-01, 0 available) gains 3. Row 0 stays 4 because the matching-date line belongs to
    // medicine 8. Row 2 stays 2 because the old expiry is noon, not midnight.
    void oldQuantitiesAreAvailableAgain() {
        auto rows = Rows({{Day(2025, 1, 1), 4}, {Day(2025, 6, 1), 0}, {Day(2026, 1, 1), 2}});
        TStockItemList old;
        TStockItem* a = old.AddNew();
        a->TTTRef = 7;
        a->ExpirationDate = Day(2025, 6, 1);
        a->Quantity = 3;
        TStockItem* other = old.AddNew(); // another medicine
        other->TTTRef = 8;
        other->ExpirationDate = Day(2025, 1, 1);
        other->Quantity = 10;
        TStockItem* later = old.AddNew(); // the same expiry a moment later does not match
        later->TTTRef = 7;
        later->ExpirationDate = TDateTime(Day(2026, 1, 1).Days() + 0.5);
        later->Quantity = 10;
        TStockPickRules::AddOldQuantities(*rows, old);
        QCOMPARE(rows->GetItem(0)->AvailableQuantity, 4.0);
        QCOMPARE(rows->GetItem(1)->AvailableQuantity, 3.0);
        QCOMPARE(rows->GetItem(2)->AvailableQuantity, 2.0);
    }

    // Filling goes by expiry, 2025-01 (3), 2025-03 (4), 2025-06 (0), 2026-01 (5), and then writes
    // back by list position. Requesting 10 takes 3 + 4, nothing from 2025-06, and the last 3 from
    // 2026-01, giving {3, 3, 0, 4}.
    void fillEarliestExpiryFirst_data() {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("selected");
        // The rows in list order: 2026-01 (5), 2025-01 (3), 2025-06 (0), 2025-03 (4).
        QTest::newRow("nothing") << 0.0 << 0.0 << QList<double>{0, 0, 0, 0};
        QTest::newRow("within the earliest") << 2.0 << 2.0 << QList<double>{0, 2, 0, 0};
        QTest::newRow("the earliest in full") << 3.0 << 3.0 << QList<double>{0, 3, 0, 0};
        QTest::newRow("over two days") << 5.0 << 5.0 << QList<double>{0, 3, 0, 2};
        QTest::newRow("over three days") << 10.0 << 10.0 << QList<double>{3, 3, 0, 4};
        QTest::newRow("all") << 12.0 << 12.0 << QList<double>{5, 3, 0, 4};
        // The return value is what was actually selected, capped at the 12 available.
        QTest::newRow("more than there is") << 20.0 << 12.0 << QList<double>{5, 3, 0, 4};
        QTest::newRow("fraction") << 3.5 << 3.5 << QList<double>{0, 3, 0, 0.5};
        // A negative request selects nothing and clears every row's preset.
        QTest::newRow("negative") << -4.0 << 0.0 << QList<double>{0, 0, 0, 0};
    }

    void fillEarliestExpiryFirst() {
        QFETCH(double, requested);
        QFETCH(double, total);
        QFETCH(QList<double>, selected);
        auto rows = Rows({{Day(2026, 1, 1), 5}, {Day(2025, 1, 1), 3}, {Day(2025, 6, 1), 0}, {Day(2025, 3, 1), 4}});
        // The returned total, the per-row selection and the list's own SelectedTotal must all
        // agree.
        QCOMPARE(TStockPickRules::FillEarliestExpiryFirst(*rows, requested), total);
        QCOMPARE(Selected(*rows), selected);
        QCOMPARE(rows->SelectedTotal(), total);
    }

    void fillKeepsListOrderWithinADay() {
        // Rows with equal expiries are taken in list order. The earliest row has −1 available, so
        // it gets 0 rather than a negative share: a request of 3 gives {2, 1, 0}.
        auto rows = Rows({{Day(2025, 1, 1), 2}, {Day(2025, 1, 1), 2}, {Day(2024, 12, 1), -1}});
        QCOMPARE(TStockPickRules::FillEarliestExpiryFirst(*rows, 3), 3.0);
        QCOMPARE(Selected(*rows), (QList<double>{2, 1, 0}));
    }

    // Output uses a point separator, no grouping or exponent, drops the sign of zero, and uses the
    // shortest text that reads back to the same double, hence the long 0.1 + 0.2 result.
    void quantityText() {
        QCOMPARE(TStockPickRules::QuantityText(5), QStringLiteral("5"));
        QCOMPARE(TStockPickRules::QuantityText(1.5), QStringLiteral("1.5"));
        QCOMPARE(TStockPickRules::QuantityText(-0.0), QStringLiteral("0"));
        QCOMPARE(TStockPickRules::QuantityText(1234567), QStringLiteral("1234567"));
        QCOMPARE(TStockPickRules::QuantityText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    }

    // In the rows below, the chooser is locked only for kinds 1, 2, 5, 6, 9 and 10 when a medicine
    // is set. A tttRef of 0 counts as none, as the kind-2 row shows. Expiry is hidden only for 13,
    // and the opening day is shown only for kinds 0 to 2.
    void lineEditorSetUp_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("tttRef");
        QTest::addColumn<bool>("chooser");
        QTest::addColumn<bool>("expiry");
        QTest::addColumn<bool>("openDay");
        QTest::newRow("new opening stock") << 0 << -1 << true << true << true;
        QTest::newRow("opening stock of a medicine") << 0 << 5 << true << true << true;
        QTest::newRow("opening correction") << 2 << 5 << false << true << true;
        QTest::newRow("opening modification") << 1 << 5 << false << true << true;
        QTest::newRow("opening correction without medicine") << 2 << 0 << true << true << true;
        QTest::newRow("receipt") << 4 << 5 << true << true << false;
        QTest::newRow("receipt correction") << 6 << 5 << false << true << false;
        QTest::newRow("receipt modification") << 5 << 5 << false << true << false;
        QTest::newRow("other Orvan correction") << 10 << 5 << false << true << false;
        QTest::newRow("other Orvan modification") << 9 << 5 << false << true << false;
        QTest::newRow("receipt storno") << 7 << 5 << true << true << false;
        QTest::newRow("taking back") << 12 << 5 << true << true << false;
        QTest::newRow("hand-over") << 13 << 5 << true << false << false;
    }

    void lineEditorSetUp() {
        QFETCH(int, kind);
        QFETCH(int, tttRef);
        QFETCH(bool, chooser);
        QFETCH(bool, expiry);
        QFETCH(bool, openDay);
        QCOMPARE(TStockItemDataRules::IsMedicineChooserEnabled(kind, tttRef), chooser);
        QCOMPARE(TStockItemDataRules::IsExpirationDateShown(kind), expiry);
        QCOMPARE(TStockItemDataRules::IsStockOpenDateShown(kind), openDay);
        // The opening day is editable only for kind 0 with no recorded day. A recorded day locks
        // it for every kind.
        QCOMPARE(TStockItemDataRules::IsStockOpenDateEnabled(kind, TDateTime()), kind == 0);
        QVERIFY(!TStockItemDataRules::IsStockOpenDateEnabled(kind, Day(2024, 1, 15)));
    }

    void lineEditorMessages_data() {
        QTest::addColumn<TEntry>("entry");
        QTest::addColumn<QStringList>("messages");
        using R = TStockItemDataRules;

        QTest::newRow("valid receipt") << Entry(4) << QStringList();
        TEntry e = Entry(4);
        e.HasMedicine = false;
        QTest::newRow("no medicine") << e << QStringList{M(R::MsgNoMedicine)};
        e = Entry(4);
        // A negative quantity gets its own message, distinct from the one for zero.
        e.Quantity = -1;
        QTest::newRow("negative quantity") << e << QStringList{M(R::MsgBadQuantity)};
        for (int kind : {0, 3, 4, 8}) {
            e = Entry(kind);
            e.Quantity = 0;
            QTest::addRow("zero quantity, kind %d", kind) << e << QStringList{M(R::MsgNoQuantity)};
        }
        // Kinds 1 and 2 accept zero, while the kinds above reject it.
        for (int kind : {1, 2}) {
            e = Entry(kind);
            e.Quantity = 0;
            QTest::addRow("zero quantity, opening correction kind %d", kind) << e << QStringList();
        }

        // The first opening stock entry chooses its day, not before this year.
        e = Entry(0);
        // The opening day is checked only while its field is enabled. The year is taken from
        // Today, 2024, so 2023-12-31 fails and 2024-01-01 passes.
        e.StockOpenDateEnabled = true;
        e.StockOpenDate = Day(2023, 12, 31);
        QTest::newRow("opening day last year") << e << QStringList{M(R::MsgBadStockOpenDate)};
        e.StockOpenDate = Day(2024, 1, 1);
        QTest::newRow("opening day on new year") << e << QStringList();
        // With the field disabled, a recorded day from last year is not checked.
        e.StockOpenDateEnabled = false;
        e.StockOpenDate = Day(2023, 12, 31);
        QTest::newRow("recorded opening day last year") << e << QStringList();

        // Expiry: from the opening day for the opening stock, never in the past for a receipt, from tomorrow for
        // the receipts from another Orvan and the taking back; at most ten years ahead.
        e = Entry(0);
        e.ExpirationDate = e.StockOpenDate;
        QTest::newRow("opening stock expiring on the opening day") << e << QStringList();
        // One day before the opening day 2024-01-15.
        e.ExpirationDate = Day(2024, 1, 14);
        QTest::newRow("opening stock expiring before the opening day") << e << QStringList{M(R::MsgBadExpirationDate)};
        for (int kind : {4, 6}) {
            e = Entry(kind);
            e.ExpirationDate = Day(2024, 5, 6);
            QTest::addRow("kind %d expiring today", kind) << e << QStringList();
            // For kinds 4 and 6, the opening day 2024-01-15 is already in the past relative to
            // Today, so it no longer serves as the lower bound.
            e.ExpirationDate = e.StockOpenDate;
            QTest::addRow("kind %d expiring on the opening day, in the past", kind)
                << e << QStringList{M(R::MsgBadExpirationDate)};
            e.ExpirationDate = Day(2024, 5, 5);
            QTest::addRow("kind %d expired yesterday", kind) << e << QStringList{M(R::MsgBadExpirationDate)};
            // Even without an opening day, the 1900-01-01 default is still rejected.
            e.StockOpenDate = TDateTime();
            e.ExpirationDate = Day(1900, 1, 1);
            QTest::addRow("kind %d left on 1900.01.01, no opening day", kind)
                << e << QStringList{M(R::MsgBadExpirationDate)};
        }
        // A correction of a stored line keeps the line's day, also one that has passed since.
        e = Entry(6);
        // With the expiry field disabled, the stored date is not checked at all.
        e.ExpirationDateEnabled = false;
        e.ExpirationDate = Day(2024, 5, 5);
        QTest::newRow("correction of a line expired since") << e << QStringList();
        for (int kind : {8, 12}) {
            e = Entry(kind);
            e.StockOpenDate = TDateTime();
            e.ExpirationDate = Day(1900, 1, 1);
            QTest::addRow("kind %d left on 1900.01.01", kind) << e << QStringList{M(R::MsgBadExpirationDate)};
        }
        e = Entry(8);
        e.ExpirationDate = Day(2024, 5, 6);
        // Kind 8 must expire after today, so today's date is rejected and tomorrow's is accepted.
        QTest::newRow("other Orvan expiring today") << e << QStringList{M(R::MsgBadExpirationDate)};
        e.ExpirationDate = Day(2024, 5, 7);
        QTest::newRow("other Orvan expiring tomorrow") << e << QStringList();
        // The upper bound is inclusive: Today plus ten years, 2034-05-06, passes; one day later
        // fails.
        e.ExpirationDate = Day(2034, 5, 6);
        QTest::newRow("ten years ahead") << e << QStringList();
        e.ExpirationDate = Day(2034, 5, 7);
        QTest::newRow("ten years and a day") << e << QStringList{M(R::MsgBadExpirationDate)};
        e = Entry(0);
        e.StockOpenDate = TDateTime();
        e.ExpirationDate = Day(1900, 1, 1);
        // For kind 0 without a recorded opening day, even 1900-01-01 produces no expiry message.
        QTest::newRow("no opening day recorded, field off") << e << QStringList();

        TEntry all = Entry(0);
        all.HasMedicine = false;
        all.Quantity = 0;
        all.StockOpenDateEnabled = true;
        all.StockOpenDate = Day(2023, 6, 1);
        all.ExpirationDate = Day(2023, 5, 1);
        // All four faults at once, and the messages come back in field order, not just as a set.
        QTest::newRow("all at once, in order") << all
                                               << QStringList{M(R::MsgNoMedicine), M(R::MsgNoQuantity),
                                                              M(R::MsgBadStockOpenDate), M(R::MsgBadExpirationDate)};
    }

    void lineEditorMessages() {
        QFETCH(TEntry, entry);
        QFETCH(QStringList, messages);
        // Every row is judged against the same noon-of-2024-05-06 moment.
        QCOMPARE(TStockItemDataRules::FieldMessages(entry, Today()), messages);
    }

    void correctionLimit() {
        // 10 were recorded, 7 are still in stock: 3 were used up.
        QVERIFY(TStockItemDataRules::IsBelowUsedQuantity(10, 7, 2));
        QVERIFY(!TStockItemDataRules::IsBelowUsedQuantity(10, 7, 3));
        // Nothing has been used, so even zero is allowed.
        QVERIFY(!TStockItemDataRules::IsBelowUsedQuantity(10, 10, 0));
    }
};

QTEST_GUILESS_MAIN(tst_StockPickRules)
#include "tst_stockpickrules.moc"
