/*
 * Tests, run against a test database, of the stock checks that back the delivery note dialog and
 * of saving notes. Stock fills a data folder with opening stock, and Levels, Counters and
 * NoteLines read results back as one text each through SQL. init pins the application clock to
 * Now() and cleanup resets the application context, so every slot sees one fixed day.
 * ValidateQuantities and StoredDataMessage check a note before saving. SaveDeliveryNote stores the
 * note together with its lines and may commit a reserved document number. Several slots open extra
 * TDataAccess connections to the same database to act as other workstations.
 */
#include "TStockFixture.h"
#include "TTestDatabase.h"
#include "core/base/TSettings.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/services/TAppContext.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TSequenceService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TDeliveryNoteValidator.h"
#include "core/stock/TOperationTypes.h"

#include <QThread>
#include <QtTest>
#include <chrono>
#include <vector>

using namespace StockFixture;

// The checks of the delivery note dialog that read the stock, and saving notes in one transaction with them.
class tst_DeliveryNoteSave : public QObject {
    Q_OBJECT

    int32_t m_alfa = 0;
    int32_t m_beta = 0;
    // Expiry day after today, used for stock that every operation may take.
    const TDateTime m_expiry = Day(2025, 1, 31);
    // Expired before today (2024-05-06), and expiring today.
    const TDateTime m_expired = Day(2024, 4, 30);
    const TDateTime m_expiresToday = Day(2024, 5, 6);

    // Only the date part is kept; the clock is pinned in init, so each call within a slot gives
    // the same day.
    static TDateTime Today() { return Now().DateOnly(); }
    static TOperationType Operation(int32_t id) { return TOperationTypes::GetOperationType(id); }
    // The dialog mode is built from the operation's Kind, not from its id.
    static TDeliveryNoteMode Mode(int32_t id) { return TDeliveryNoteMode(Operation(id).Kind); }
    // The message constants are UTF-8 C strings, and the service returns QString.
    static QString M(const char* text) { return QString::fromUtf8(text); }

    // A data folder with stock: Alfa 10 (expiring in 2025), 4 expired, 2 expiring today; Béta 5.
    void Stock(TDataAccess& da) {
        m_alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        m_beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        TStockItem line = Line(TOperationTypes::OpeningStock, m_alfa, m_expiry, 10);
        da.PutStockItem(line);
        line = Line(TOperationTypes::OpeningStock, m_alfa, m_expired, 4);
        da.PutStockItem(line);
        line = Line(TOperationTypes::OpeningStock, m_alfa, m_expiresToday, 2);
        da.PutStockItem(line);
        line = Line(TOperationTypes::OpeningStock, m_beta, m_expiry, 5);
        da.PutStockItem(line);
    }

    // The second date is the performance day; saveReceipt expects each stored line to be dated
    // with it.
    static TDeliveryNote Note(const QString& number) {
        return TDeliveryNote(TDeliveryNote::UndefinedId(), QStringLiteral("Kiadó"), QStringLiteral("Kiadó utca 1."),
                             QStringLiteral("Átvevő"), QStringLiteral("Átvevő tér 2."), number, Day(2024, 5, 2),
                             Day(2024, 5, 3), TDateTime(), QString());
    }
    // AddNew appends a line to the note's list, which is then overwritten with the built line.
    static void AddLine(TDeliveryNote& note, int32_t operation, int32_t tttRef, double quantity, TDateTime expiry) {
        *note.StockItems.AddNew() = Line(operation, tttRef, expiry, quantity, TDateTime());
    }

    // Net stock per medicine and expiry day: each quantity is multiplied by its operation type's
    // Multiplier and summed. The rows come out as "ttt@yyyy-mm-dd=q", ordered by medicine and day,
    // and %g drops trailing zeros (13.0 prints as 13).
    static QString Levels(TDataAccess& da) {
        return Scalar(da, QStringLiteral("select group_concat(TTTRef || '@' || substr(ExpirationDate, 1, 10) || '=' "
                                         "|| printf('%g', Quantity), ' ') from (select TTTRef, ExpirationDate, "
                                         "sum(Quantity * Multiplier) as Quantity from StockItem join "
                                         "StockOperationType on StockOperationType.Id = StockItem.OperationRef "
                                         "group by TTTRef, ExpirationDate order by TTTRef, ExpirationDate) as Level"))
            .toString();
    }
    // The BATCH_ID sequence is left out, so an empty text means that no document number was
    // committed.
    static QString Counters(TDataAccess& da) {
        return Scalar(da,
                      QStringLiteral("select group_concat(SequenceKey || '/' || SubKey || '=' || CurrentValue, ' ') "
                                     "from (select * from Sequence where SequenceKey <> 'BATCH_ID') as Counter"))
            .toString();
    }
    // The note's lines as "operation:medicine:quantity", ordered by Id, which is the order they
    // were stored.
    static QString NoteLines(TDataAccess& da, int32_t noteId) {
        return Scalar(da,
                      QStringLiteral(
                          "select group_concat(OperationRef || ':' || TTTRef || ':' || printf('%g', Quantity), ' ') "
                          "from (select * from StockItem where DeliveryNoteRef = %1 order by Id) as Line")
                          .arg(noteId))
            .toString();
    }

private slots:
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(Now())); }
    void cleanup() { TAppContext::Reset(); }

    // Lines of (medicine, expiry, quantity) against the stock: true when it holds them.
    void validateQuantities_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("valid");
        QTest::newRow("all of it") << 15 << "A 10" << true;
        QTest::newRow("one more than there is") << 15 << "A 11" << false;
        QTest::newRow("two medicines, each within") << 14 << "A 10, B 5" << true;
        QTest::newRow("the second line too much") << 14 << "A 1, B 6" << false;
        QTest::newRow("one day's stock does not cover another's") << 24 << "A 12" << false;
        QTest::newRow("two lines of one day are added up") << 15 << "A 6, A 5" << false;
        QTest::newRow("a medicine without stock") << 24 << "C 1" << false;
        QTest::newRow("withdrawal of expired stock") << 24 << "X 4" << true;
        QTest::newRow("withdrawal of too much expired stock") << 24 << "X 5" << false;
        QTest::newRow("no expired stock handed over") << 15 << "X 1" << false;
        QTest::newRow("none expiring today handed over") << 14 << "T 1" << false;
        QTest::newRow("withdrawal of stock expiring today") << 24 << "T 2" << true;
    }
    void validateQuantities() {
        QFETCH(int, operation);
        QFETCH(QString, lines);
        QFETCH(bool, valid);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        TDeliveryNote note = Note(QStringLiteral("X"));
        for (const QString& line : lines.split(QStringLiteral(", "))) {
            const QChar which = line.at(0);
            const int32_t medicine = which == QLatin1Char('B') ? m_beta : which == QLatin1Char('C') ? 999 : m_alfa;
            const TDateTime expiry = which == QLatin1Char('X')   ? m_expired
                                     : which == QLatin1Char('T') ? m_expiresToday
                                                                 : m_expiry;
            AddLine(note, operation, medicine, line.mid(2).toDouble(), expiry);
        }
        // Both calls must agree: the message is empty exactly when the quantities are valid.
        QCOMPARE(TDeliveryNoteService::ValidateQuantities(da, Mode(operation), note, Today()), valid);
        QCOMPARE(TDeliveryNoteService::StoredDataMessage(da, Mode(operation), note, Today()),
                 valid ? QString() : M(TDeliveryNoteValidator::MsgQuantityNotAvailable));
    }

    // What a stored note already took is there for it again; beyond that, the stock as for any note.
    void storedNoteCountsItsOwnLines() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        TDeliveryNote note = Note(QStringLiteral("S-1"));
        AddLine(note, TOperationTypes::IssueToOtherInstitute, m_alfa, 8, m_expiry);
        da.PutDeliveryNote(note);
        const TDeliveryNoteMode mode = Mode(TOperationTypes::IssueToOtherInstitute);
        QVERIFY(TDeliveryNoteService::ValidateQuantities(da, mode, note, Today()));
        note.StockItems.GetItem(0)->Quantity = 10;
        QVERIFY(TDeliveryNoteService::ValidateQuantities(da, mode, note, Today()));
        note.StockItems.GetItem(0)->Quantity = 11;
        QVERIFY(!TDeliveryNoteService::ValidateQuantities(da, mode, note, Today()));
    }

    // The expected results: blanks anywhere are ignored, letter case counts, and a note with the
    // stored note's own Id is never a duplicate of itself.
    void numberUniqueness_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("unique");
        QTest::newRow("the same") << "SZ 12/A" << false << false;
        QTest::newRow("blanks around it") << "  SZ 12/A " << false << false;
        QTest::newRow("without the blank") << "SZ12/A" << false << false;
        QTest::newRow("blanks elsewhere") << "S Z 1 2 / A" << false << false;
        QTest::newRow("other letter case") << "sz 12/a" << false << true;
        QTest::newRow("another number") << "SZ 12/B" << false << true;
        QTest::newRow("the note itself") << "SZ12/A" << true << true;
    }
    void numberUniqueness() {
        QFETCH(QString, number);
        QFETCH(bool, own);
        QFETCH(bool, unique);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        TDeliveryNote stored = Note(QStringLiteral("SZ 12/A"));
        AddLine(stored, TOperationTypes::DeliveryNoteReceipt, m_alfa, 1, m_expiry);
        da.PutDeliveryNote(stored);
        TDeliveryNote note = Note(number);
        // With the stored note's Id, the check must skip that note.
        if (own)
            note.Id = stored.Id;
        QCOMPARE(da.CheckDeliveryNoteNumberUnique(note.Id, number.trimmed()), unique);
        QCOMPARE(TDeliveryNoteService::StoredDataMessage(da, Mode(TOperationTypes::DeliveryNoteReceipt), note, Today()),
                 unique ? QString() : M(TDeliveryNoteValidator::MsgNumberNotUnique));
    }

    void saveReceipt() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        TDeliveryNote note = Note(QStringLiteral("SZ-1"));
        AddLine(note, TOperationTypes::DeliveryNoteReceipt, m_alfa, 3, m_expiry);
        AddLine(note, TOperationTypes::DeliveryNoteReceipt, m_beta, 2, Day(2026, 2, 28));
        // The reservation is taken before the save and passed into it; a receipt ends up
        // committing nothing.
        const auto reservation = TSequenceService::GetSequence(da, Operation(TOperationTypes::DeliveryNoteReceipt));
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(TOperationTypes::DeliveryNoteReceipt), note,
                                               reservation.get(), Today());
        QVERIFY(note.Id > 0);
        QCOMPARE(NoteLines(da, note.Id), QStringLiteral("5:%1:3 5:%2:2").arg(m_alfa).arg(m_beta));
        // Every line is dated on the performance day and carries the stored note.
        QCOMPARE(Scalar(da, QStringLiteral("select count(*) from StockItem where DeliveryNoteRef = %1 and "
                                           "StockDate = '2024-05-03T00:00:00.000'")
                                .arg(note.Id))
                     .toInt(),
                 2);
        QCOMPARE(note.StockItems.GetItem(0)->DeliveryNoteRef, note.Id);
        // The receipt adds to the stock: Alfa's 2025 day goes from 10 to 13, and Béta gets a new
        // 2026 day with 2.
        QCOMPARE(Levels(da), QStringLiteral("%1@2024-04-30=4 %1@2024-05-06=2 %1@2025-01-31=13 %2@2025-01-31=5 "
                                            "%2@2026-02-28=2")
                                 .arg(m_alfa)
                                 .arg(m_beta));
        // A receipt has no document number to commit.
        QCOMPARE(Counters(da), QString());
    }

    void saveHandOverCommitsItsNumber() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        const TOperationType operation = Operation(TOperationTypes::IssueToOtherInstitute);
        const auto reservation = TSequenceService::GetSequence(da, operation);
        TDeliveryNote note = Note(QStringLiteral("I-0001/24/x"));
        AddLine(note, operation.Id, m_alfa, 10, m_expiry);
        TDeliveryNoteService::SaveDeliveryNote(da, operation, note, reservation.get(), Today());
        // The hand-over commits the reserved number as key I, sub-key 2024, value 1. The next
        // reservation then offers 2, and all 10 of Alfa's 2025 stock is gone.
        QCOMPARE(Counters(da), QStringLiteral("I/2024=1"));
        QCOMPARE(NoteLines(da, note.Id), QStringLiteral("15:%1:10").arg(m_alfa));
        QCOMPARE(da.GetAvailableStock(m_alfa, m_expiry), 0.0);
        QCOMPARE(TSequenceService::GetSequence(da, operation)->CurrentValue, 2);
    }

    // A refused save and a failing one store nothing, leave the number to be offered again and the note as it
    // was, so that the next OK does everything anew.
    void failedSavesLeaveNothing_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("quantity refused") << true;
        QTest::newRow("a line cannot be written") << false;
    }
    void failedSavesLeaveNothing() {
        QFETCH(bool, refused);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        const TOperationType operation = Operation(TOperationTypes::Withdrawal);
        const auto reservation = TSequenceService::GetSequence(da, operation);
        TDeliveryNote note = Note(QStringLiteral("S-0001"));
        AddLine(note, operation.Id, m_beta, 2, m_expiry);
        // The Béta line itself is fine, so the unchanged counts and levels below show it was not
        // kept either.
        AddLine(note, operation.Id, m_alfa, refused ? 11 : 3, m_expiry);
        if (!refused)
            FailLinesOfQuantity(da, 3);
        const int notes = Count(da, QStringLiteral("DeliveryNote"));
        const int lines = Count(da, QStringLiteral("StockItem"));
        const QString levels = Levels(da);
        try {
            TDeliveryNoteService::SaveDeliveryNote(da, operation, note, reservation.get(), Today());
            QFAIL("saved");
        } catch (const EDeliveryNoteRefused& error) {
            QVERIFY(refused);
            QCOMPARE(error.Message(), M(TDeliveryNoteValidator::MsgQuantityNotAvailable));
        } catch (const EDatabaseError&) {
            QVERIFY(!refused);
        }
        // The transaction must be closed, whichever exception ended the save.
        QVERIFY(!da.InTransaction());
        QCOMPARE(Count(da, QStringLiteral("DeliveryNote")), notes);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), lines);
        QCOMPARE(Levels(da), levels);
        QCOMPARE(Counters(da), QString());
        QCOMPARE(note.Id, -1);
        QCOMPARE(note.StockItems.Count(), 2);
        // A batch handed out during the failed save must not stay on the note, nor an Id, nor the
        // numbering.
        QCOMPARE(note.StockItems.GetItem(0)->BatchId, -1);
        QCOMPARE(TSequenceService::GetSequence(da, operation)->CurrentValue, reservation->CurrentValue);

        // Put right, the same note and number go in.
        if (refused)
            note.StockItems.GetItem(1)->Quantity = 3;
        else
            TTestDatabase::StopRefusing(da, QStringLiteral("FailingLine"), QStringLiteral("StockItem"));
        // The same reservation is reused and this time commits S/2024=1.
        TDeliveryNoteService::SaveDeliveryNote(da, operation, note, reservation.get(), Today());
        QCOMPARE(Counters(da), QStringLiteral("S/2024=1"));
        QCOMPARE(NoteLines(da, note.Id), QStringLiteral("24:%1:2 24:%2:3").arg(m_beta).arg(m_alfa));
    }

    // Two workstations issue the last packs: both saw the stock, the one saving second is refused and writes
    // nothing.
    void secondIssueOfTheLastPacksIsRefused() {
        TTestDatabase db;
        TDataAccess& first = db.DataAccess();
        Stock(first);
        // A second connection made from the same settings, sharing the pinned clock, acts as
        // another workstation.
        TDataAccess second(db.Settings(), TAppContext::SharedClock());
        const TOperationType handOver = Operation(TOperationTypes::IssueToOtherOrvan);
        const TOperationType withdrawal = Operation(TOperationTypes::Withdrawal);
        TDeliveryNote mine = Note(QStringLiteral("O-1"));
        AddLine(mine, handOver.Id, m_beta, 4, m_expiry);
        TDeliveryNote theirs = Note(QStringLiteral("S-1"));
        AddLine(theirs, withdrawal.Id, m_beta, 3, m_expiry);
        QCOMPARE(TDeliveryNoteService::StoredDataMessage(first, Mode(handOver.Id), mine, Today()), QString());
        QCOMPARE(TDeliveryNoteService::StoredDataMessage(second, Mode(withdrawal.Id), theirs, Today()), QString());
        const auto theirNumber = TSequenceService::GetSequence(second, withdrawal);

        // No reservation is passed, and the empty Counters below show that nothing was committed
        // on either connection.
        TDeliveryNoteService::SaveDeliveryNote(first, handOver, mine, nullptr, Today());
        QVERIFY_THROWS_EXCEPTION(EDeliveryNoteRefused, TDeliveryNoteService::SaveDeliveryNote(
                                                           second, withdrawal, theirs, theirNumber.get(), Today()));
        QCOMPARE(first.GetAvailableStock(m_beta, m_expiry), 1.0);
        QCOMPARE(Count(first, QStringLiteral("DeliveryNote")), 1);
        QCOMPARE(Counters(first), QString());
    }

    // Eight workstations issuing the last packs of three medicines at once, each through a connection of its
    // own: a save re-checks the stock inside its write transaction, so none overdraws, every refusal is the
    // quantity message, and exactly the successful saves are stored.
    void concurrentIssuesNeverOverdraw() {
        constexpr int Writers = 8;
        const int issuesPerWriter = TTestDatabase::IsServerRun() ? 200 : 40;
        constexpr int PacksPerMedicine = 150;
        TTestDatabase db;
        TDataAccess& setup = db.DataAccess();
        QList<int32_t> medicines;
        for (const char* name : {"Első", "Második", "Harmadik"}) {
            const int32_t id = AddMedicine(setup, QString::number(medicines.size() + 7), M(name));
            TStockItem line = Line(TOperationTypes::OpeningStock, id, m_expiry, PacksPerMedicine);
            setup.PutStockItem(line);
            medicines << id;
        }

        struct TOutcome {
            int Saved = 0;
            QStringList OtherRefusals;
        };
        QList<TOutcome> outcomes(Writers);
        const TOperationType withdrawal = Operation(TOperationTypes::Withdrawal);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int w = 0; w < Writers; ++w) {
            // Every thread captures by reference but writes only its own outcomes[w]; medicines
            // and withdrawal are only read.
            threads.emplace_back(QThread::create([&, w] {
                // Each thread has its own connection, so the saves really run in parallel
                // transactions.
                TDataAccess mine(db.Settings(), TAppContext::SharedClock());
                for (int i = 0; i < issuesPerWriter; ++i) {
                    TDeliveryNote note = Note(QStringLiteral("W%1-%2").arg(w).arg(i));
                    AddLine(note, withdrawal.Id, medicines.at((w + i) % medicines.size()), 1 + (i % 2), m_expiry);
                    try {
                        TDeliveryNoteService::SaveDeliveryNote(mine, withdrawal, note, nullptr, Today());
                        ++outcomes[w].Saved;
                    } catch (const EDeliveryNoteRefused& e) {
                        // The expected quantity refusal is counted as neither a save nor an error;
                        // any other refusal text is collected.
                        if (e.Message() != M("A megadott mennyiség a raktárkészlet szerint nem kiadható!"))
                            outcomes[w].OtherRefusals << e.Message();
                    } catch (const EKalvoError& e) {
                        // Any other EKalvoError is collected, so the main thread can report it
                        // rather than the thread ending on it.
                        outcomes[w].OtherRefusals << e.Message();
                    }
                }
            }));
            threads.back()->start();
        }
        for (const auto& thread : threads)
            QVERIFY(thread->wait(std::chrono::minutes(5)));

        int saved = 0;
        for (const TOutcome& outcome : outcomes) {
            QVERIFY2(outcome.OtherRefusals.isEmpty(), qPrintable(outcome.OtherRefusals.join(QLatin1Char('\n'))));
            saved += outcome.Saved;
        }
        // More was asked than there is: some saves were refused, and what was saved took all but a pack or so.
        QVERIFY(saved < Writers * issuesPerWriter);
        double left = 0;
        for (const int32_t medicine : medicines) {
            const double available = setup.GetAvailableStock(medicine, m_expiry);
            QVERIFY2(available >= 0, qPrintable(QString::number(available)));
            // Requests are of 1 or 2 packs, so a medicine can keep at most 1 pack that a request
            // of 2 could not take.
            QVERIFY(available < 2);
            left += available;
        }
        // Each saved note has exactly one line, so notes and withdrawal lines must both equal the
        // number of successful saves.
        QCOMPARE(Count(setup, QStringLiteral("DeliveryNote")), saved);
        QCOMPARE(
            Scalar(setup, QStringLiteral("select count(*) from StockItem where OperationRef = %1").arg(withdrawal.Id))
                .toInt(),
            saved);
        // Nothing is lost or created: what was withdrawn plus what is left equals the 3 × 150
        // opening packs.
        QCOMPARE(
            Scalar(setup,
                   QStringLiteral("select sum(Quantity) from StockItem where OperationRef = %1").arg(withdrawal.Id))
                    .toDouble() +
                left,
            3.0 * PacksPerMedicine);
    }

    // A receipt of 10 of Alfa of which 8 were handed over: a correction may not leave less than those 8 (the
    // stock would fall below zero), neither by lowering the line nor by removing it; a removed quantity of -1.
    void correctionBelowWhatWasIssuedIsRefused_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<double>("corrected");
        QTest::addColumn<bool>("refused");
        QTest::newRow("lowered to 2") << int(TOperationTypes::DeliveryNoteReceipt) << 2.0 << true;
        QTest::newRow("lowered to 7.5") << int(TOperationTypes::DeliveryNoteReceipt) << 7.5 << true;
        QTest::newRow("removed") << int(TOperationTypes::DeliveryNoteReceipt) << -1.0 << true;
        QTest::newRow("lowered to what was issued") << int(TOperationTypes::DeliveryNoteReceipt) << 8.0 << false;
        QTest::newRow("raised") << int(TOperationTypes::DeliveryNoteReceipt) << 12.0 << false;
        QTest::newRow("other Orvan, lowered to 2") << int(TOperationTypes::OtherOrvanReceipt) << 2.0 << true;
        QTest::newRow("other Orvan, removed") << int(TOperationTypes::OtherOrvanReceipt) << -1.0 << true;
        QTest::newRow("other Orvan, lowered to 9") << int(TOperationTypes::OtherOrvanReceipt) << 9.0 << false;
    }
    void correctionBelowWhatWasIssuedIsRefused() {
        QFETCH(int, operation);
        QFETCH(double, corrected);
        QFETCH(bool, refused);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        const TDateTime expiry = Day(2026, 1, 1);
        TDeliveryNote receipt = Note(QStringLiteral("SZ-5"));
        AddLine(receipt, operation, m_alfa, 10, expiry);
        AddLine(receipt, operation, m_beta, 5, expiry);
        // No reservation is passed for the receipt or for the hand-over that follows.
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(operation), receipt, nullptr, Today());
        TDeliveryNote handOver = Note(QStringLiteral("I-1"));
        AddLine(handOver, TOperationTypes::IssueToOtherInstitute, m_alfa, 8, expiry);
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(TOperationTypes::IssueToOtherInstitute), handOver, nullptr,
                                               Today());
        const QString linesBefore = NoteLines(da, receipt.Id);

        // This maps the stored receipt operation to its correction operation.
        const int32_t correctionId = TDeliveryNoteMode::CorrectionOperation(operation);
        // The note is read back with its lines, so it can be edited the way the dialog would.
        std::unique_ptr<TDeliveryNote> note = da.GetDeliveryNote(receipt.Id, true);
        TStockItem* alfa = note->StockItems.FindByTTTRef(m_alfa);
        if (corrected < 0) {
            note->StockItems.Delete(note->StockItems.IndexOf(alfa));
        } else {
            // The edited line is marked with the modified-line operation of its stored operation
            // before its quantity changes.
            alfa->OperationRef = TDeliveryNoteMode::ModifiedLineOperation(alfa->OperationRef);
            alfa->Quantity = corrected;
        }
        // A refused save must leave the edited note with this many lines.
        const int linesInNote = note->StockItems.Count();
        try {
            TDeliveryNoteService::SaveDeliveryNote(da, Operation(correctionId), *note, nullptr, Today());
            QVERIFY2(!refused, "saved");
        } catch (const EDeliveryNoteRefused& error) {
            QVERIFY2(refused, qPrintable(error.Message()));
            // The medicine, its expiry day and the 8 already handed over.
            QCOMPARE(error.Message(), QStringLiteral("Nem lehet a rendelkezésre álló készlet alá korrigálni! Alfa "
                                                     "(lejárat: 2026.01.01): már felhasznált mennyiség: 8."));
            QVERIFY(!da.InTransaction());
            QCOMPARE(NoteLines(da, receipt.Id), linesBefore);
            QCOMPARE(note->StockItems.Count(), linesInNote);
        }
        // Whatever happened, no stock fell below zero; Béta was not touched.
        QCOMPARE(da.GetAvailableStock(m_alfa, expiry), refused ? 2.0 : corrected - 8);
        QCOMPARE(da.GetAvailableStock(m_beta, expiry), 5.0);
    }

    // A receipt of 10 of Alfa and 5 of Béta, corrected: Alfa to 8, Béta removed.
    void correctionKeepsTheReplacedLinesAsCancellations() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        Stock(da);
        TDeliveryNote receipt = Note(QStringLiteral("SZ-9"));
        AddLine(receipt, TOperationTypes::DeliveryNoteReceipt, m_alfa, 10, Day(2026, 1, 1));
        AddLine(receipt, TOperationTypes::DeliveryNoteReceipt, m_beta, 5, Day(2026, 1, 1));
        TDeliveryNoteService::SaveDeliveryNote(da, Operation(TOperationTypes::DeliveryNoteReceipt), receipt, nullptr,
                                               Today());

        const TOperationType correction = Operation(TOperationTypes::DeliveryNoteReceiptCorrection);
        std::unique_ptr<TDeliveryNote> note = da.GetDeliveryNote(receipt.Id, true);
        // The user changes Alfa's quantity and removes Béta; the number is taken meanwhile by another note, so
        // the first save is refused and must leave the edited note as it was.
        TStockItem* alfa = note->StockItems.FindByTTTRef(m_alfa);
        alfa->OperationRef = TDeliveryNoteMode::ModifiedLineOperation(alfa->OperationRef);
        alfa->Quantity = 8;
        // The note read back may list its lines in either order, so the line that is not Alfa is
        // deleted.
        note->StockItems.Delete(note->StockItems.GetItem(0) == alfa ? 1 : 0);
        note->DeliveryNoteNumber = QStringLiteral("SZ10");
        // Blanks are ignored when numbers are compared, so "SZ 10" clashes with the edited note's
        // "SZ10".
        TDeliveryNote other = Note(QStringLiteral("SZ 10"));
        AddLine(other, TOperationTypes::DeliveryNoteReceipt, m_alfa, 1, m_expiry);
        da.PutDeliveryNote(other);
        QVERIFY_THROWS_EXCEPTION(EDeliveryNoteRefused,
                                 TDeliveryNoteService::SaveDeliveryNote(da, correction, *note, nullptr, Today()));
        QCOMPARE(note->StockItems.Count(), 1);

        note->DeliveryNoteNumber = QStringLiteral("SZ-9");
        TDeliveryNoteService::SaveDeliveryNote(da, correction, *note, nullptr, Today());
        // The stored lines become cancellations of Alfa's 10 and Béta's 5 (operation 8), followed
        // by the corrected line of 8 (operation 7).
        QCOMPARE(NoteLines(da, receipt.Id), QStringLiteral("8:%1:10 8:%2:5 7:%1:8").arg(m_alfa).arg(m_beta));
        // Compared with before the receipt: Alfa up by 8, Béta by nothing (the other note added 1 of Alfa).
        QCOMPARE(da.GetAvailableStock(m_alfa, Day(2026, 1, 1)), 8.0);
        QCOMPARE(da.GetAvailableStock(m_beta, Day(2026, 1, 1)), 0.0);
        QCOMPARE(da.GetAvailableStock(m_beta), 5.0);
        // The corrected line keeps where its stock came from.
        QCOMPARE(Scalar(da, QStringLiteral("select count(distinct StockItemRef) from StockItem where "
                                           "DeliveryNoteRef = %1 and TTTRef = %2")
                                .arg(receipt.Id)
                                .arg(m_alfa))
                     .toInt(),
                 1);
    }
};

QTEST_GUILESS_MAIN(tst_DeliveryNoteSave)
#include "tst_deliverynotesave.moc"
