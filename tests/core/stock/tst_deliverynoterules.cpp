/*
 * Tests the delivery note and taking-back rules that run without a window or a database. Covered
 * are the read-only and visibility flags of each operation kind, the picker's expiry filter, how
 * an operation maps to its correction, line colours and commands, the parties filled into a new
 * note, the field and date messages, the number comparison, and how lines are built from picks.
 * Each `_data` slot fills a table of rows, and the slot of the same name fetches each row and
 * compares it. Operations are given by number and turned into kinds through `TOperationTypes`, and
 * "today" is held at a fixed noon.
 */
#include "core/base/EKalvoError.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteLines.h"
#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TDeliveryNoteValidator.h"
#include "core/stock/TExpirationFilter.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TResumeDeliveryRules.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QtTest>

using TEntry = TDeliveryNoteValidator::TEntry;
// QtTest keeps its data columns in QVariant, so `TEntry` and `TDateTime` must be declared
// metatypes before `addColumn<TEntry>` and `addColumn<TDateTime>` can compile.
Q_DECLARE_METATYPE(TEntry)
Q_DECLARE_METATYPE(TDateTime)

// The rules of the delivery note dialog and of the taking-back dialog that need no window and no database.
class tst_DeliveryNoteRules : public QObject {
    Q_OBJECT

private:
    static TDateTime Day(int year, int month, int day) { return TDateTime::FromYmd(year, month, day); }
    // Noon of 2024-05-06: the comparisons look at the day only.
    static TDateTime Today() { return TDateTime(Day(2024, 5, 6).Days() + 0.5); }
    // The validator's messages are UTF-8 char constants with accented letters. Converting them
    // here lets them compare equal to the QStrings the rules return.
    static QString M(const char* text) { return QString::fromUtf8(text); }
    // The mode, validator and entry work on an operation's kind rather than its number, so each
    // row's operation number goes through the operation type table first.
    static int KindOf(int32_t operation) { return TOperationTypes::GetOperationType(operation).Kind; }

    // A receipt whose every field is right.
    static TEntry Entry(int32_t operation) {
        // The delivery date 2024-05-02 and the trade date 2024-05-03 both fall before `Today()`
        // (2024-05-06) and within three months of each other. The single line keeps the "no lines"
        // message away, so `fieldMessages` expects no message for this entry.
        TEntry entry;
        entry.Kind = KindOf(operation);
        entry.SourceName = QStringLiteral("Gyógyszer Nagyker Kft.");
        entry.SourceAddress = QStringLiteral("Budapest, Fő út 1.");
        entry.DeliveryNoteNumber = QStringLiteral("SZ-17");
        entry.DeliveryAddress = QStringLiteral("Pécs, Kert u. 2.");
        entry.DeliveryDate = Day(2024, 5, 2);
        entry.TradeDate = Day(2024, 5, 3);
        entry.LineCount = 1;
        return entry;
    }

    // `FillNewNoteParties` copies `PartnerName` and `DealerAddress` into the note's own side.
    // These values are the `own` and `ownAddress` that `partiesOfANewNote_data` expects.
    static TKalvoSettings Settings() {
        TKalvoSettings settings;
        settings.PartnerName = QStringLiteral("Orvan Pécs");
        settings.DealerAddress = QStringLiteral("Pécs, Kert u. 2.");
        return settings;
    }

    // Only the operation is set, because the colour and command rules under test read nothing else
    // of a line.
    static TStockItem Line(int32_t operation) {
        TStockItem line;
        line.OperationRef = operation;
        return line;
    }

    // Row i gets `StockItemRef` 100+i, `BatchId` 50+i, `TTTRef` 7+i and an expiry on the first of
    // month 1+i in 2025, so a built line shows which pick it came from. For example, `TTTRef` 9
    // means the third row.
    static std::unique_ptr<TStockQuantityItemList> Picks(const QList<double>& selected) {
        auto picks = std::make_unique<TStockQuantityItemList>();
        for (int i = 0; i < selected.size(); ++i) {
            TStockQuantityItem* row = picks->AddNew();
            row->StockItemRef = 100 + i;
            row->BatchId = 50 + i;
            row->TTTRef = 7 + i;
            row->TTTName = QStringLiteral("Szer %1").arg(i);
            row->ExpirationDate = Day(2025, 1 + i, 1);
            row->AvailableQuantity = 20;
            row->SelectedQuantity = selected[i];
        }
        return picks;
    }

private slots:
    // Each flag string has six characters in the order `modesByOperation` builds them: a letter
    // where the mode answers true and '-' where it answers false.
    void modesByOperation_data() {
        QTest::addColumn<int>("operation");
        // Read-only flags: source, receiver, number; then generated number, picked lines, correction.
        QTest::addColumn<QString>("flags");
        QTest::newRow("receipt with delivery note") << 5 << "-R----";
        QTest::newRow("receipt from another Orvan") << 9 << "-R----";
        QTest::newRow("taking back by hand") << 13 << "-R----";
        QTest::newRow("correction of a receipt") << 7 << "-R---C";
        QTest::newRow("correction of a receipt from another Orvan") << 11 << "-R---C";
        QTest::newRow("hand-over to another Orvan") << 14 << "S-NGP-";
        QTest::newRow("hand-over to another institution") << 15 << "S-NGP-";
        QTest::newRow("withdrawal") << 24 << "SRNGP-";
    }
    // The flags of the mode are assembled in the same order as the data column, so a single string
    // compare checks all six answers at once.
    void modesByOperation() {
        QFETCH(int, operation);
        QFETCH(QString, flags);
        const TDeliveryNoteMode mode(KindOf(operation));
        QString actual;
        actual += mode.IsSourceReadOnly() ? QLatin1Char('S') : QLatin1Char('-');
        actual += mode.IsReceiverReadOnly() ? QLatin1Char('R') : QLatin1Char('-');
        actual += mode.IsNumberReadOnly() ? QLatin1Char('N') : QLatin1Char('-');
        actual += mode.HasDocumentNumber() ? QLatin1Char('G') : QLatin1Char('-');
        actual += mode.IsIssue() ? QLatin1Char('P') : QLatin1Char('-');
        actual += mode.IsCorrection() ? QLatin1Char('C') : QLatin1Char('-');
        QCOMPARE(actual, flags);
        QCOMPARE(mode.IsReceipt(), !mode.IsIssue());
        // A saved note's ID (3 here) shows the document button exactly when the mode has a
        // document number. The ID -1, a note not yet stored, never shows it.
        QCOMPARE(mode.IsDocumentButtonVisible(3), mode.HasDocumentNumber());
        QVERIFY(!mode.IsDocumentButtonVisible(-1));
        // The three-month rule belongs to receipts only.
        QCOMPARE(mode.LimitsTradeDateAfterDeliveryDate(), mode.IsReceipt());
    }

    // `expiredOnly` only changes the filter of a withdrawal (24). Hand-overs get `NotExpired` even
    // when it is true.
    void pickerNeverOffersExpiredStockButToAWithdrawalOfExpiredItems_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("expiredOnly");
        QTest::addColumn<int>("filter");
        QTest::newRow("hand-over to another Orvan") << 14 << true << TExpirationFilter::NotExpired;
        QTest::newRow("hand-over to another institution") << 15 << true << TExpirationFilter::NotExpired;
        QTest::newRow("withdrawal of expired items") << 24 << true << TExpirationFilter::Expired;
        QTest::newRow("withdrawal of other items") << 24 << false << TExpirationFilter::NotExpired;
    }
    void pickerNeverOffersExpiredStockButToAWithdrawalOfExpiredItems() {
        QFETCH(int, operation);
        QFETCH(bool, expiredOnly);
        QFETCH(int, filter);
        QCOMPARE(TDeliveryNoteMode(KindOf(operation)).PickerExpirationFilter(expiredOnly), filter);
    }

    // `correction` 0 marks an operation with no correction; for that operation
    // `CorrectionOperation` must throw.
    void correctionOperation_data() {
        QTest::addColumn<int>("related");
        QTest::addColumn<int>("correction");
        QTest::newRow("receipt") << 5 << 7;
        QTest::newRow("receipt, modified") << 6 << 7;
        QTest::newRow("receipt, corrected") << 7 << 7;
        QTest::newRow("from another Orvan") << 9 << 11;
        QTest::newRow("from another Orvan, modified") << 10 << 11;
        QTest::newRow("from another Orvan, corrected") << 11 << 11;
        QTest::newRow("cancelled receipt") << 8 << 0;
        QTest::newRow("hand-over") << 14 << 0;
        QTest::newRow("withdrawal") << 24 << 0;
    }
    // Both the modified, corrected and base operations of a receipt family map to the same
    // correction operation. The `QFAIL` is reached only if `CorrectionOperation` returns instead
    // of throwing.
    void correctionOperation() {
        QFETCH(int, related);
        QFETCH(int, correction);
        if (correction != 0) {
            QCOMPARE(TDeliveryNoteMode::CorrectionOperation(related), correction);
            QCOMPARE(TDeliveryNoteMode::ModifiedLineOperation(related), correction);
            return;
        }
        try {
            TDeliveryNoteMode::CorrectionOperation(related);
            QFAIL("no exception");
        } catch (const EKalvoError& error) {
            // The message is compared as text, with the related operation's name taken from the
            // operation type table.
            QCOMPARE(error.Message(), QStringLiteral("A \"forásművelet\" (%1) nem megfelelő!!")
                                          .arg(TOperationTypes::GetOperationType(related).Name));
        }
        // A line of another operation keeps it when it is edited.
        QCOMPARE(TDeliveryNoteMode::ModifiedLineOperation(related), related);
    }

    // Only the cancellation operations (8 and 12) make a line unchangeable. Operation 0 falls back
    // to the normal colour and stays changeable.
    void lineColorsAndCommands_data() {
        QTest::addColumn<int>("lineOperation");
        QTest::addColumn<int>("color");
        QTest::addColumn<bool>("changeable");
        QTest::newRow("receipt") << 5 << int(TDeliveryNoteMode::lcNormal) << true;
        QTest::newRow("receipt, modified") << 6 << int(TDeliveryNoteMode::lcCorrection) << true;
        QTest::newRow("receipt, corrected") << 7 << int(TDeliveryNoteMode::lcCorrection) << true;
        QTest::newRow("receipt, cancelled") << 8 << int(TDeliveryNoteMode::lcCancellation) << false;
        QTest::newRow("other Orvan, corrected") << 11 << int(TDeliveryNoteMode::lcCorrection) << true;
        QTest::newRow("other Orvan, cancelled") << 12 << int(TDeliveryNoteMode::lcCancellation) << false;
        QTest::newRow("hand-over") << 15 << int(TDeliveryNoteMode::lcNormal) << true;
        QTest::newRow("not an operation") << 0 << int(TDeliveryNoteMode::lcNormal) << true;
    }
    // `CanDeleteLine` is static, while `CanModifyLine` depends on the mode, so a correction mode
    // (7) and a receipt mode (5) are both built. The first argument is the right to change, and
    // the second is the selected line, or `nullptr` when none is selected.
    void lineColorsAndCommands() {
        QFETCH(int, lineOperation);
        QFETCH(int, color);
        QFETCH(bool, changeable);
        QCOMPARE(int(TDeliveryNoteMode::LineColor(lineOperation)), color);
        const TStockItem line = Line(lineOperation);
        const TDeliveryNoteMode correction(KindOf(7));
        const TDeliveryNoteMode receipt(KindOf(5));
        QCOMPARE(TDeliveryNoteMode::CanDeleteLine(true, &line), changeable);
        QCOMPARE(correction.CanModifyLine(true, &line), changeable);
        // Only a correction changes quantities; nothing without the right or a selected line.
        QVERIFY(!receipt.CanModifyLine(true, &line));
        QVERIFY(!correction.CanModifyLine(false, &line));
        QVERIFY(!TDeliveryNoteMode::CanDeleteLine(false, &line));
        QVERIFY(!correction.CanModifyLine(true, nullptr));
        QVERIFY(!TDeliveryNoteMode::CanDeleteLine(true, nullptr));
    }

    // Expected fields come in the order company name, company address, delivery name, delivery
    // address. Receipts fill the receiving side from the settings, a hand-over fills the source
    // side, and a withdrawal fills both.
    void partiesOfANewNote_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("parties");
        const QString own = QStringLiteral("Orvan Pécs");
        const QString ownAddress = QStringLiteral("Pécs, Kert u. 2.");
        QTest::newRow("receipt") << 5 << QStringList{QString(), QString(), own, ownAddress};
        QTest::newRow("taking back by hand") << 13 << QStringList{QString(), QString(), own, ownAddress};
        QTest::newRow("hand-over") << 14 << QStringList{own, ownAddress, QString(), QString()};
        QTest::newRow("withdrawal") << 24 << QStringList{own, ownAddress, own, ownAddress};
    }
    void partiesOfANewNote() {
        QFETCH(int, operation);
        QFETCH(QStringList, parties);
        TDeliveryNote note;
        TDeliveryNoteMode(KindOf(operation)).FillNewNoteParties(note, Settings());
        QCOMPARE((QStringList{note.CompanyName, note.CompanyAddress, note.DeliveryName, note.DeliveryAddress}),
                 parties);
    }

    // Each row starts from a copy of the right entry, changes only what it tests, and adds the
    // whole expected message list.
    void fieldMessages_data() {
        QTest::addColumn<TEntry>("entry");
        QTest::addColumn<QStringList>("messages");
        const TEntry good = Entry(5);
        QTest::newRow("right") << good << QStringList();

        // Blank-only texts count as missing, and 2024-05-07 is a day after today. The expected
        // list shows the fixed order of the messages: source name, source address, number,
        // delivery address, delivery date, trade date, lines.
        TEntry e = good;
        e.SourceName = QStringLiteral("  ");
        e.SourceAddress.clear();
        e.DeliveryNoteNumber = QStringLiteral(" ");
        e.DeliveryAddress.clear();
        e.DeliveryDate = Day(2024, 5, 7);
        e.TradeDate = Day(2024, 5, 7);
        e.LineCount = 0;
        QTest::newRow("everything, in order") << e << QStringList{M(TDeliveryNoteValidator::MsgNoSourceName),
                                                                  M(TDeliveryNoteValidator::MsgNoSourceAddress),
                                                                  M(TDeliveryNoteValidator::MsgNoNumber),
                                                                  M(TDeliveryNoteValidator::MsgNoDeliveryAddress),
                                                                  M(TDeliveryNoteValidator::MsgBadDeliveryDate),
                                                                  M(TDeliveryNoteValidator::MsgBadTradeDate),
                                                                  M(TDeliveryNoteValidator::MsgNoLines)};

        // Today is noon of 2024-05-06 and these dates are midnight of the same day. They pass, so
        // the comparison looks at the day only.
        e = good;
        e.DeliveryDate = Day(2024, 5, 6);
        e.TradeDate = Day(2024, 5, 6);
        QTest::newRow("today, late in the day") << e << QStringList();

        // Three months after 2024-01-01 is 2024-04-01, so 2024-04-02 is one day too late.
        e = good;
        e.DeliveryDate = Day(2024, 1, 1);
        e.TradeDate = Day(2024, 4, 2);
        QTest::newRow("performance three months and a day after issue")
            << e << QStringList{M(TDeliveryNoteValidator::MsgTradeDateTooLate)};
        e.TradeDate = Day(2024, 4, 1);
        QTest::newRow("performance three months after issue") << e << QStringList();
        // Three months after 2023-11-30 lands in February 2024, which has 29 days, so 2024-02-29
        // is the limit and 2024-03-01 is late.
        e.DeliveryDate = Day(2023, 11, 30);
        e.TradeDate = Day(2024, 3, 1);
        QTest::newRow("to a shorter month: its last day is the limit")
            << e << QStringList{M(TDeliveryNoteValidator::MsgTradeDateTooLate)};
        e.TradeDate = Day(2024, 2, 29);
        QTest::newRow("to a shorter month, on its last day") << e << QStringList();

        // Four months between the dates give no message, because
        // `LimitsTradeDateAfterDeliveryDate` holds for receipts only.
        e = Entry(15);
        e.DeliveryDate = Day(2024, 1, 1);
        e.TradeDate = Day(2024, 5, 1);
        QTest::newRow("a hand-over has no three-month rule") << e << QStringList();

        // An enabled reason field on a withdrawal demands text. Disabling it drops the check even
        // when the text is empty.
        e = Entry(24);
        e.ReasonDetailsEnabled = true;
        QTest::newRow("withdrawal for another reason, none given")
            << e << QStringList{M(TDeliveryNoteValidator::MsgNoReason)};
        e.ReasonDetails = QStringLiteral("Eltört");
        QTest::newRow("withdrawal for another reason, given") << e << QStringList();
        e.ReasonDetails.clear();
        e.ReasonDetailsEnabled = false;
        QTest::newRow("withdrawal of expired items") << e << QStringList();
        // On a hand-over the enabled reason field is ignored.
        e = Entry(15);
        e.ReasonDetailsEnabled = true;
        QTest::newRow("the reason belongs to withdrawals") << e << QStringList();
    }
    void fieldMessages() {
        QFETCH(TEntry, entry);
        QFETCH(QStringList, messages);
        QCOMPARE(TDeliveryNoteValidator::FieldMessages(entry, Today()), messages);
    }

    // Blanks are dropped at the ends and inside, and the other characters keep their place.
    void comparableNumber() {
        QCOMPARE(TDeliveryNoteValidator::ComparableNumber(QStringLiteral(" SZ 12 / A ")), QStringLiteral("SZ12/A"));
        // Only blanks: letter case and other characters still tell numbers apart.
        QCOMPARE(TDeliveryNoteValidator::ComparableNumber(QStringLiteral("sz-12")), QStringLiteral("sz-12"));
    }

    // The note already holds one line, so the picked lines are appended at indexes 1 and 2. The
    // pick with quantity 0 is skipped, which is why 2 lines are added and the second new line
    // comes from the third pick (`TTTRef` 9). `now` is a tenth of a day after noon today.
    void pickedLines() {
        TDeliveryNote note;
        note.Id = 4;
        note.StockItems.AddNew()->OperationRef = 15;
        const TDateTime now = TDateTime(Today().Days() + 0.1);
        QCOMPARE(TDeliveryNoteLines::AddPickedLines(note, *Picks({3, 0, 2.5}), 15, now), 2);
        QCOMPARE(note.StockItems.Count(), 3);
        const TStockItem& first = *note.StockItems.GetItem(1);
        QCOMPARE(first.StockItemRef, 100);
        QCOMPARE(first.TTTRef, 7);
        QCOMPARE(first.TTTName, QStringLiteral("Szer 0"));
        QCOMPARE(first.ExpirationDate, Day(2025, 1, 1));
        QCOMPARE(first.Quantity, 3.0);
        QCOMPARE(first.OperationRef, 15);
        QCOMPARE(first.DeliveryNoteRef, 4);
        QCOMPARE(first.CreationDate, now);
        // The batch and the day come with the save.
        QCOMPARE(first.BatchId, -1);
        QCOMPARE(first.Id, -1);
        QCOMPARE(note.StockItems.GetItem(2)->TTTRef, 9);
        QCOMPARE(note.StockItems.GetItem(2)->Quantity, 2.5);
    }

    // On an unsaved note (ID -1), `SetResumeLines` replaces the existing line rather than
    // appending, so the count stays 1. The new line takes batch 31 and operation 13 from the
    // arguments, not from the pick (whose `BatchId` was 51). `StockItemRef` 101 and `TTTRef` 8
    // show it came from the second pick, the one with quantity 4.
    void resumeLines() {
        TDeliveryNote note;
        note.Id = -1;
        note.StockItems.AddNew()->OperationRef = 15;
        const TDateTime day = Day(2024, 5, 4);
        TDeliveryNoteLines::SetResumeLines(note, *Picks({0, 4}), 31, 13, day, Today());
        QCOMPARE(note.ResumeDate, day);
        QCOMPARE(note.StockItems.Count(), 1);
        const TStockItem& line = *note.StockItems.GetItem(0);
        QCOMPARE(line.OperationRef, 13);
        QCOMPARE(line.BatchId, 31);
        QCOMPARE(line.StockItemRef, 101);
        QCOMPARE(line.TTTRef, 8);
        QCOMPARE(line.Quantity, 4.0);
        QCOMPARE(line.StockDate, day);
        QCOMPARE(line.DeliveryNoteRef, -1);
        // Nothing taken back: no lines at all.
        TDeliveryNoteLines::SetResumeLines(note, *Picks({0}), 31, 13, day, Today());
        QCOMPARE(note.StockItems.Count(), 0);
    }

    // Lines of operations 15, 13 or 22 make a note resumable. Receipts, hand-overs of operation 14
    // and a note without lines do not.
    void resumableNotes_data() {
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<bool>("resumable");
        QTest::newRow("hand-over to another institution") << QList<int>{15} << true;
        QTest::newRow("a taking back") << QList<int>{13} << true;
        QTest::newRow("another institution's prescription, corrected") << QList<int>{22} << true;
        QTest::newRow("receipt") << QList<int>{5, 7, 8} << false;
        QTest::newRow("hand-over to another Orvan") << QList<int>{14} << false;
        QTest::newRow("no lines") << QList<int>{} << false;
    }
    void resumableNotes() {
        QFETCH(QList<int>, operations);
        QFETCH(bool, resumable);
        TDeliveryNote note;
        for (const int operation : operations)
            note.StockItems.AddNew()->OperationRef = operation;
        QCOMPARE(TResumeDeliveryRules::IsResumable(note), resumable);
    }

    // `previous` is the day of the last taking back; an empty `TDateTime` stands for none.
    // `resumeDates` passes the hand-over day 2024-05-02 and today 2024-05-06.
    void resumeDates_data() {
        QTest::addColumn<TDateTime>("day");
        QTest::addColumn<TDateTime>("previous");
        QTest::addColumn<QStringList>("messages");
        const QString late = M(TResumeDeliveryRules::MsgResumeAfterToday);
        const QString early = M(TResumeDeliveryRules::MsgResumeTooEarly);
        // The hand-over was performed on 2024-05-02.
        QTest::newRow("today") << Day(2024, 5, 6) << TDateTime() << QStringList();
        QTest::newRow("tomorrow") << Day(2024, 5, 7) << TDateTime() << QStringList{late};
        QTest::newRow("on the hand-over's day") << Day(2024, 5, 2) << TDateTime() << QStringList();
        QTest::newRow("before the hand-over") << Day(2024, 5, 1) << TDateTime() << QStringList{early};
        // The previous taking back falls at 0.7 of 2024-05-04, later than the midnight of the
        // chosen day, and it still passes, so only the day is compared.
        QTest::newRow("on the previous taking back's day")
            << Day(2024, 5, 4) << TDateTime(Day(2024, 5, 4).Days() + 0.7) << QStringList();
        QTest::newRow("before the previous taking back") << Day(2024, 5, 3) << Day(2024, 5, 4) << QStringList{early};
    }
    void resumeDates() {
        QFETCH(TDateTime, day);
        QFETCH(TDateTime, previous);
        QFETCH(QStringList, messages);
        // The arguments are the chosen day, the hand-over day, the previous taking back, and
        // today.
        QCOMPARE(TResumeDeliveryRules::DateMessages(day, Day(2024, 5, 2), previous, Today()), messages);
    }
};

// `QTEST_GUILESS_MAIN` builds a `main` without a GUI application. The moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_DeliveryNoteRules)
#include "tst_deliverynoterules.moc"
