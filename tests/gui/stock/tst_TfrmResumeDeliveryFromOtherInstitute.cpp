/*
 * Tests the dialog for taking back stock that was handed over to another institution by driving it
 * as a user would. HandOver seeds each test's fresh database with an opening stock, a hand-over
 * note and one redemption against its batch. Each test registers a callback with TModalDriver
 * before calling the static ResumeDeliveryNote or ViewDeliveryNote, because that call blocks while
 * the dialog is modal. The callback reaches the widgets through TForm, types quantities and clicks
 * buttons, while TRecordingPrompter records every message and supplies any queued answers. After
 * the call returns, the tests check the return value, that the callback ran, the stored notes and
 * the stock levels.
 */
#include "TDeliveryTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "core/reporting/TDeliveryDocument.h"
#include "core/services/TAppContext.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "gui/reporting/TOfficeDocument.h"
#include "gui/stock/TfrmResumeDeliveryFromOtherInstitute.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace StockFixture;
using namespace StockDialogTest;
using namespace DeliveryTest;
using namespace MasterDataTest;

// Taking back stock handed over to another institution, driven as the user drives it.
class tst_TfrmResumeDeliveryFromOtherInstitute : public QObject {
    Q_OBJECT

private:
    // Ids of the two medicines, the hand-over note and its batch, filled in by HandOver and read
    // by the assertions and by later takings back.
    int32_t m_alfa = 0;
    int32_t m_beta = 0;
    int32_t m_handOver = 0;
    int32_t m_batch = 0;
    TDialogSetUp m_setUp;

    // Opening stock of 20 Alfa and 8 Béta; handed over on 2024-05-02: 10 Alfa and 5 Béta, of which the other
    // institution's prescriptions have redeemed 3 Alfa.
    void HandOver(TDataAccess& da) {
        // AddMedicine returns the new medicine's id, which the stock lines and the row checks
        // refer to.
        m_alfa = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Alfa"));
        m_beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        // Without this opening stock, handing over 10 Alfa and 5 Béta would have nothing to draw
        // from; afterwards the levels are 10 Alfa and 3 Béta.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, m_alfa, Day(2025, 1, 31), 20),
                                Line(TOperationTypes::OpeningStock, m_beta, Day(2025, 3, 31), 8)})
            da.PutStockItem(line);
        // The dialog later shows "Kórház" as the delivery name, this number as the note number,
        // and 2024-05-02 as the trade date.
        TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"),
                           QStringLiteral("Kórház"), QStringLiteral("Szigetvár"),
                           QStringLiteral("I-0001/24/0212345678"), Day(2024, 5, 1), Day(2024, 5, 2), TDateTime(),
                           QString());
        *note.StockItems.AddNew() = Line(TOperationTypes::IssueToOtherInstitute, m_alfa, Day(2025, 1, 31), 10);
        *note.StockItems.AddNew() = Line(TOperationTypes::IssueToOtherInstitute, m_beta, Day(2025, 3, 31), 5);
        // Saving gives the note its Id and its batch, so both are read only after this call
        // returns.
        TDeliveryNoteService::SaveDeliveryNote(da, TOperationTypes::GetOperationType(15), note, nullptr,
                                               Now().DateOnly());
        m_handOver = note.Id;
        // Every taking-back line and the redemption below must carry this batch id to count
        // against what is out.
        m_batch = note.FirstBatchId();
        TStockItem redeemed = Line(TOperationTypes::OtherInstitutePrescription, m_alfa, Day(2025, 1, 31), 3);
        // Tying the 3 redeemed Alfa to the batch makes the dialog's Alfa row read 10 handed over,
        // 3 redeemed and 7 available. The stock level stays at 10.
        redeemed.BatchId = m_batch;
        da.PutStockItem(redeemed);
    }

    // Looks up the dialog's widgets by object name once per callback.
    struct TForm {
        explicit TForm(QWidget* dialog)
            : lblHeader(dialog->findChild<QLabel*>(QStringLiteral("lblHeader"))),
              txtDeliveryName(dialog->findChild<QLineEdit*>(QStringLiteral("txtDeliveryName"))),
              txtDeliveryNoteNumber(dialog->findChild<QLineEdit*>(QStringLiteral("txtDeliveryNoteNumber"))),
              dtTradeDate(dialog->findChild<QDateEdit*>(QStringLiteral("dtTradeDate"))),
              dtResumeDate(dialog->findChild<QDateEdit*>(QStringLiteral("dtResumeDate"))),
              lblResumeDate(dialog->findChild<QLabel*>(QStringLiteral("lblResumeDate"))),
              lvMain(dialog->findChild<QTableView*>(QStringLiteral("lvMain"))),
              bbDocument(dialog->findChild<QPushButton*>(QStringLiteral("bbDocument"))),
              bbOK(dialog->findChild<QPushButton*>(QStringLiteral("bbOK"))),
              bbCancel(dialog->findChild<QPushButton*>(QStringLiteral("bbCancel"))) {
            // Only these three are checked; the other pointers may be null if a name is not found.
            // On failure QVERIFY returns from the constructor and marks the test failed.
            QVERIFY(lvMain != nullptr && bbOK != nullptr && dtResumeDate != nullptr);
        }
        QLabel* lblHeader;
        QLineEdit* txtDeliveryName;
        QLineEdit* txtDeliveryNoteNumber;
        QDateEdit* dtTradeDate;
        QDateEdit* dtResumeDate;
        QLabel* lblResumeDate;
        QTableView* lvMain;
        QPushButton* bbDocument;
        QPushButton* bbOK;
        QPushButton* bbCancel;
    };

    // Returns the display text of every column of one row. The asserts read the columns as: typed
    // quantity, name, expiry date, handed over, taken back, redeemed, still available.
    static QStringList Row(const QTableView* view, int row) {
        QStringList cells;
        for (int column = 0; column < view->model()->columnCount(); ++column)
            cells << view->model()->data(view->model()->index(row, column)).toString();
        return cells;
    }

    // True while the outstanding list, read with these filter arguments, still has any entry. The
    // tests use it to see whether the batch has left that list.
    static bool StillOut(TDataAccess& da) {
        return da.GetStockListOfOtherInstituteItemsFiltered(0, QString(), QString(), true)->Count() > 0;
    }

    // Takes back the quantities (row, quantity) on the day from the note, with OK.
    void TakeBack(int32_t noteId, const QList<QPair<int, QString>>& rows, const QDate& day) {
        // The callback is registered first because ResumeDeliveryNote blocks until the modal
        // dialog closes. The rows are typed in the given order, then the day is set, then OK is
        // pressed.
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                for (const auto& [row, quantity] : rows)
                    TypeQuantity(form.lvMain, row, quantity);
                form.dtResumeDate->setDate(day);
                Click(form.bbOK);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        // True means the taking back was saved. AllDone then confirms the queued callback actually
        // ran.
        QVERIFY(TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, noteId));
        QVERIFY(TModalDriver::AllDone());
    }

private slots:
    // Each test slot runs between Start and Finish of the shared dialog setup.
    void init() { m_setUp.Start(); }
    void cleanup() { m_setUp.Finish(); }

    // The batch's rows, and the rules of a typed quantity: up to what is still out, a number.
    void rowsAndQuantities() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TRecordingPrompter prompter;
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Visszavételezés más intézménytől"));
                QCOMPARE(form.lblHeader->text(), QStringLiteral("Visszavételezés más intézménytől"));
                QCOMPARE(form.txtDeliveryName->text(), QStringLiteral("Kórház"));
                QVERIFY(!form.txtDeliveryName->isEnabled());
                QCOMPARE(form.txtDeliveryNoteNumber->text(), QStringLiteral("I-0001/24/0212345678"));
                QCOMPARE(form.dtTradeDate->date(), QDate(2024, 5, 2));
                QVERIFY(!form.dtTradeDate->isEnabled());
                // The resume date starts at 2024-05-06, which takingBackDay treats as today
                // (2024-05-07 is "tomorrow").
                QCOMPARE(form.dtResumeDate->date(), QDate(2024, 5, 6));
                QVERIFY(form.dtResumeDate->isEnabled());
                QVERIFY(form.bbDocument->isVisible());
                // Alfa: 10 handed over, 0 taken back, 3 redeemed, so 10 - 0 - 3 = 7 available, and
                // nothing typed yet.
                QCOMPARE(Row(form.lvMain, 0), (QStringList{"0", "Alfa", "2025.01.31", "10", "0", "3", "7"}));
                QCOMPARE(Row(form.lvMain, 1), (QStringList{"0", "Béta", "2025.03.31", "5", "0", "0", "5"}));
                QCOMPARE(form.lvMain->currentIndex().row(), 0);
                // OK stays disabled until some row holds an accepted quantity.
                QVERIFY(!form.bbOK->isEnabled());

                // 8 exceeds the 7 available, so the range error is shown as a critical message.
                TypeQuantity(form.lvMain, 0, QStringLiteral("8"));
                QTRY_COMPARE(prompter.Count(), 1);
                QCOMPARE(prompter.Last().Text, M("A visszavételezendő mennyiségnek pozitívnak kell lennie és nem "
                                                 "lehet nagyobb a rendelkezésre állónál!"));
                QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
                // A non-number gets its own message rather than the range one.
                TypeQuantity(form.lvMain, 0, QStringLiteral("x"));
                QTRY_COMPARE(prompter.Count(), 2);
                QCOMPARE(prompter.Last().Text, M("Érvénytelen menyiség érték!"));
                // -1 fails the positive-quantity rule; this third prompt's text is not checked.
                // The cell keeps 0 and OK stays off.
                TypeQuantity(form.lvMain, 0, QStringLiteral("-1"));
                QTRY_COMPARE(prompter.Count(), 3);
                QCOMPARE(Row(form.lvMain, 0).first(), QStringLiteral("0"));
                QVERIFY(!form.bbOK->isEnabled());
                // Exactly the available 7 is accepted without a prompt and enables OK.
                TypeQuantity(form.lvMain, 0, QStringLiteral("7"));
                QCOMPARE(Row(form.lvMain, 0).first(), QStringLiteral("7"));
                QVERIFY(form.bbOK->isEnabled());

                // Typing again: the dialog does not close while a cell is being edited, Esc only ends the edit.
                QVERIFY(StartEdit(form.lvMain, 1, Qt::Key_F2) != nullptr);
                SaveScreenshot(dialog, QStringLiteral("TfrmResumeDeliveryFromOtherInstitute_editing"));
                QTest::keyClick(PickEditor(form.lvMain), Qt::Key_Escape);
                QVERIFY(dialog->isVisible());
                QTRY_VERIFY(PickEditor(form.lvMain) == nullptr);
                // Ending the edit with Esc produced no prompt.
                QCOMPARE(prompter.Count(), 3);
                // The typed 7 is thrown away only after the question is answered Yes.
                prompter.AddAnswer(mbYes);
                Click(form.bbCancel);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        // Cancel makes ResumeDeliveryNote return false.
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, m_handOver));
        QVERIFY(TModalDriver::AllDone());
        // The fourth prompt is the question about discarding the typed 7, and only the hand-over
        // note is in the table.
        QCOMPARE(prompter.Count(), 4);
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 1);
    }

    // The taking-back day: not after today, not before the hand-over, not before the previous taking back.
    void takingBackDay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        // Each row is a taking-back day that must be refused, with its exact message, including
        // the trailing newline.
        QTest::newRow("tomorrow") << QDate(2024, 5, 7)
                                  << M("A visszahozatal dátuma nem lehet nagyobb a napi dátumnál!\n");
        // 2024-05-01 is before the 2024-05-02 hand-over.
        QTest::newRow("before the hand-over")
            << QDate(2024, 5, 1)
            << M("A visszahozatal dátuma nem lehet kisebb a kiadás vagy az előző visszahozatal "
                 "dátumánál!\n");
        // 2024-05-03 is after the hand-over but before the 2024-05-04 taking back done first in
        // the test.
        QTest::newRow("before the previous taking back")
            << QDate(2024, 5, 3)
            << M("A visszahozatal dátuma nem lehet kisebb a kiadás vagy az előző visszahozatal "
                 "dátumánál!\n");
    }
    void takingBackDay() {
        QFETCH(QDate, day);
        QFETCH(QString, message);
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TRecordingPrompter prompter;
        // Takes back 1 Béta on 2024-05-04, so the dialog below opens on a batch with a previous
        // taking back.
        TakeBack(m_handOver, {{1, QStringLiteral("1")}}, QDate(2024, 5, 4));
        // The highest id is the note just created by that taking back.
        const int32_t previous = Scalar(db.DataAccess(), QStringLiteral("select max(Id) from DeliveryNote")).toInt();
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                // 2 Alfa is within the 7 available, so only the day can cause the refusal.
                TypeQuantity(form.lvMain, 0, QStringLiteral("2"));
                form.dtResumeDate->setDate(day);
                Click(form.bbOK);
                QCOMPARE(prompter.Last().Text, message);
                // A refused day leaves the dialog open for another try.
                QVERIFY(dialog->isVisible());
                // Yes to throwing the typed quantity away.
                prompter.AddAnswer(mbYes);
                Click(form.bbCancel);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        // Opening the dialog from the later note still works on the whole batch. Cancel returns
        // false, and the count of 2 shows nothing new was saved.
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, previous));
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 2);
    }

    // Part of the batch comes back, then the rest: each taking back is a new note in the batch, and the batch
    // leaves the outstanding list when nothing is out any more.
    void takingBackPartThenRest() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TDataAccess& da = db.DataAccess();
        TRecordingPrompter prompter;
        // Before any taking back: 20 - 10 = 10 Alfa and 8 - 5 = 3 Béta; the redeemed 3 does not
        // lower the level.
        COMPARE_LEVELS(db, (QStringList{Level(m_alfa, QStringLiteral("2025-01-31"), QStringLiteral("10")),
                                        Level(m_beta, QStringLiteral("2025-03-31"), QStringLiteral("3"))}));

        TakeBack(m_handOver, {{0, QStringLiteral("4")}}, QDate(2024, 5, 4));
        QCOMPARE(prompter.Last().Text, M("Az adatok sikeresen mentésre kerültek!"));
        // The taking back is stored as a new note, so the highest id differs from the hand-over's.
        const int32_t first = Scalar(da, QStringLiteral("select max(Id) from DeliveryNote")).toInt();
        QVERIFY(first != m_handOver);
        const std::unique_ptr<TDeliveryNote> firstNote = da.GetDeliveryNote(first, true);
        // The new note copies the hand-over's number and delivery name.
        QCOMPARE(firstNote->DeliveryNoteNumber, QStringLiteral("I-0001/24/0212345678"));
        QCOMPARE(firstNote->DeliveryName, QStringLiteral("Kórház"));
        QCOMPARE(firstNote->ResumeDate, Day(2024, 5, 4));
        QCOMPARE(firstNote->StockItems.Count(), 1);
        const TStockItem& line = *firstNote->StockItems.GetItem(0);
        QCOMPARE(line.OperationRef, TOperationTypes::ResumeFromOtherInstitute);
        QCOMPARE(line.BatchId, m_batch);
        QCOMPARE(line.TTTRef, m_alfa);
        QCOMPARE(line.Quantity, 4.0);
        // The line's stock date is the resume day, not the 2025-01-31 expiry used in HandOver.
        QCOMPARE(line.StockDate, Day(2024, 5, 4));
        QVERIFY(StillOut(da));
        // 10 + 4 taken back gives 14 Alfa.
        COMPARE_LEVELS(db, (QStringList{Level(m_alfa, QStringLiteral("2025-01-31"), QStringLiteral("14")),
                                        Level(m_beta, QStringLiteral("2025-03-31"), QStringLiteral("3"))}));

        // From the latest taking back: what is left of the batch.
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                // 10 handed over, 4 taken back, 3 redeemed: 10 - 4 - 3 = 3 still out.
                QCOMPARE(Row(form.lvMain, 0), (QStringList{"0", "Alfa", "2025.01.31", "10", "4", "3", "3"}));
                TypeQuantity(form.lvMain, 0, QStringLiteral("3"));
                // Taking back the last 3 Alfa and all 5 Béta leaves nothing out.
                TypeQuantity(form.lvMain, 1, QStringLiteral("5"));
                Click(form.bbOK);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        QVERIFY(TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, first));
        QVERIFY(TModalDriver::AllDone());
        QVERIFY(!StillOut(da));
        // The notes are the hand-over and two takings back; the levels become 14 + 3 = 17 Alfa and
        // 3 + 5 = 8 Béta.
        QCOMPARE(Count(da, QStringLiteral("DeliveryNote")), 3);
        COMPARE_LEVELS(db, (QStringList{Level(m_alfa, QStringLiteral("2025-01-31"), QStringLiteral("17")),
                                        Level(m_beta, QStringLiteral("2025-03-31"), QStringLiteral("8"))}));
    }

    // Another workstation takes back part of the batch while the dialog is open: the quantity typed against
    // what was out when the dialog read the batch is refused when it is saved, nothing is stored, and the
    // dialog stays open; what is still out can then be taken back.
    void takingBackWhatAnotherWorkstationTookBackIsRefused() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TDataAccess& da = db.DataAccess();
        TRecordingPrompter prompter;
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                // 7 is accepted because it matches what was available when the dialog read the
                // batch.
                TypeQuantity(form.lvMain, 0, QStringLiteral("7"));
                QVERIFY(form.bbOK->isEnabled());

                // A second data access on the same settings acts as the other workstation.
                TDataAccess other(db.Settings(), TAppContext::SharedClock());
                std::unique_ptr<TDeliveryNote> theirs = other.GetDeliveryNote(m_handOver, true);
                // Resetting the id makes the copied hand-over save as a new note. Its lines are
                // then replaced by one taking back of 5 Alfa in the batch.
                TBaseIdentifiedBusinessItem::ResetId(*theirs);
                theirs->StockItems.Clear();
                TStockItem* line = theirs->StockItems.AddNew();
                *line = Line(TOperationTypes::ResumeFromOtherInstitute, m_alfa, Day(2025, 1, 31), 5);
                line->BatchId = m_batch;
                theirs->ResumeDate = Day(2024, 5, 5);
                // After this, only 10 - 3 - 5 = 2 Alfa is still out.
                TDeliveryNoteService::SaveResumeDeliveryNote(other, *theirs, m_batch);

                // Clearing first makes the count below cover only what the OK press shows.
                prompter.Clear();
                Click(form.bbOK);
                QCOMPARE(prompter.Count(), 1);
                QCOMPARE(prompter.Last().Text, M("A visszavételezendő mennyiségnek pozitívnak kell lennie és nem "
                                                 "lehet nagyobb a rendelkezésre állónál!"));
                QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
                QVERIFY(dialog->isVisible());
                // The notes are the hand-over and the other workstation's taking back; the refused
                // 7 stored nothing.
                QCOMPARE(Count(da, QStringLiteral("DeliveryNote")), 2);
                // 2 equals what is now still out, so this second OK saves and closes.
                TypeQuantity(form.lvMain, 0, QStringLiteral("2"));
                Click(form.bbOK);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        QVERIFY(TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, m_handOver));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Last().Text, M("Az adatok sikeresen mentésre kerültek!"));
        QCOMPARE(Count(da, QStringLiteral("DeliveryNote")), 3);
        // Of the 10 handed over: 3 redeemed, 5 and 2 taken back, so no Alfa is out any more.
        COMPARE_LEVELS(db, (QStringList{Level(m_alfa, QStringLiteral("2025-01-31"), QStringLiteral("17")),
                                        Level(m_beta, QStringLiteral("2025-03-31"), QStringLiteral("3"))}));
    }

    // "Mégse" after quantities were typed asks before they are thrown away: No keeps the dialog and the typed
    // quantity, Yes closes it with nothing stored.
    void closingWithTypedQuantitiesAsks() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TRecordingPrompter prompter;
        TModalDriver::WhenModal(
            [&](QWidget* dialog) {
                TForm form(dialog);
                // Types 2 Béta so that Cancel has something to lose.
                TypeQuantity(form.lvMain, 1, QStringLiteral("2"));
                // No answer is queued for this question, and the dialog stays open with the typed
                // 2 kept.
                Click(form.bbCancel);
                QCOMPARE(prompter.Count(), 1);
                QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
                QCOMPARE(prompter.Last().Text, M("A rögzített adatok nem kerültek mentésre, bezáráskor elvesznek. "
                                                 "Biztosan kilép mentés nélkül?"));
                QVERIFY(dialog->isVisible());
                QCOMPARE(Row(form.lvMain, 1).value(0), QStringLiteral("2"));
                prompter.AddAnswer(mbYes);
                // Esc asks the same question; with Yes queued the dialog closes.
                QTest::keyClick(dialog, Qt::Key_Escape);
            },
            "TfrmResumeDeliveryFromOtherInstitute");
        // Two prompts, the question asked twice, and no new note.
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, m_handOver));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(Count(db.DataAccess(), QStringLiteral("DeliveryNote")), 1);
    }

    // Read only, the dialog shows every group of the batch, the settled ones too.
    void viewOfTheBatch() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        TRecordingPrompter prompter;
        // Takes back all 5 Béta, so that group of the batch is settled.
        TakeBack(m_handOver, {{1, QStringLiteral("5")}}, QDate(2024, 5, 4));
        // The batch is viewed once from the hand-over and once from the taking-back note.
        for (const int32_t noteId :
             {m_handOver, Scalar(db.DataAccess(), QStringLiteral("select max(Id) from DeliveryNote")).toInt()}) {
            TModalDriver::WhenModal(
                [&](QWidget* dialog) {
                    TForm form(dialog);
                    // Both passes show the hand-over's title, whichever note opened the dialog.
                    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kiadás más intézmény számára"));
                    // The settled Béta row is still listed: 5 handed over, 5 taken back, 0 left.
                    QCOMPARE(Row(form.lvMain, 1), (QStringList{"0", "Béta", "2025.03.31", "5", "5", "0", "0"}));
                    QVERIFY(!form.bbOK->isEnabled());
                    QVERIFY(!form.dtResumeDate->isEnabled());
                    // The day of the taking back shows only where there was one.
                    QCOMPARE(form.dtResumeDate->isVisible(), noteId != m_handOver);
                    QCOMPARE(form.lblResumeDate->isVisible(), noteId != m_handOver);
                    SelectRow(form.lvMain, 0);
                    // In the read-only view, trying to edit row 0 opens no editor.
                    QVERIFY(StartEdit(form.lvMain, 0) == nullptr);
                    QVERIFY(form.bbDocument->isVisible());
                    // The document button asks whether to make the hand-over's protocol; no answer
                    // is queued for it.
                    Click(form.bbDocument);
                    if (noteId != m_handOver)
                        SaveScreenshot(dialog, QStringLiteral("TfrmResumeDeliveryFromOtherInstitute_view"));
                    Click(form.bbCancel);
                },
                "TfrmResumeDeliveryFromOtherInstitute");
            // ViewDeliveryNote returns false after Cancel.
            QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ViewDeliveryNote(nullptr, noteId));
            QVERIFY(TModalDriver::AllDone());
        }
        // The hand-over's protocol was never printed: each time the user is asked whether to make it.
        const QString question = TDeliveryDocument::RecreateQuestion(
            QDir(m_setUp.ProgramPath()).filePath(QStringLiteral("Documents/I-0001_24_0212345678.odt")));
        int asked = 0;
        for (const TPromptRecord& record : prompter.Records())
            asked += record.Text == question ? 1 : 0;
        // One question per pass, so two in total.
        QCOMPARE(asked, 2);
    }

    // Only a note that holds something handed over to another institution can be taken back from.
    void receiptsCannotBeTakenBack() {
        TTestDatabase db(true);
        RecordInstitution();
        HandOver(db.DataAccess());
        // A receipt note whose only line is a DeliveryNoteReceipt, with nothing handed over to
        // another institution.
        TDeliveryNote receipt(TDeliveryNote::UndefinedId(), QStringLiteral("Nagyker"), QStringLiteral("Budapest"),
                              QStringLiteral("Orvan Pécs"), QStringLiteral("Pécs"), QStringLiteral("SZ-1"),
                              Day(2024, 5, 1), Day(2024, 5, 1), TDateTime(), QString());
        *receipt.StockItems.AddNew() = Line(TOperationTypes::DeliveryNoteReceipt, m_alfa, Day(2025, 1, 31), 1);
        // Stored directly, without the delivery note service used in HandOver.
        db.DataAccess().PutDeliveryNote(receipt);
        // Both entry points refuse such a note and return false.
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, receipt.Id));
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ViewDeliveryNote(nullptr, receipt.Id));
        // 999 is expected to name no note here, and that also gives false.
        QVERIFY(!TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(nullptr, 999));
    }
};

// Creates the application object and runs the private slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TfrmResumeDeliveryFromOtherInstitute)
#include "tst_TfrmResumeDeliveryFromOtherInstitute.moc"
