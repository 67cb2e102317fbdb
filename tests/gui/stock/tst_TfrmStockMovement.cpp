/*
 * Tests the stock-movement picker dialogs by working their widgets as a user would, against a test
 * database that FillStock fills. Each test builds the database first and then opens a dialog,
 * either directly or through Execute. With Execute, steps queued on TModalDriver act inside the
 * modal loop. The tests check combo entries, table rows, typed quantities and the messages that
 * TRecordingPrompter records. FillStock has to run before the dialog is built, because the tests
 * expect the combo and rows to be filled straight after construction; init and cleanup surround
 * every test with StockDialogTest's start and finish.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TStockDialogTestHelpers.h"
#include "TTestDatabase.h"
#include "core/services/TAppContext.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/stock/TfrmStockMovement.h"
#include "gui/stock/TfrmStockMovementForOtherInstitute.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace StockFixture;
using namespace StockDialogTest;
using namespace MasterDataTest;

// The two stock pickers, driven as the user drives them.
class tst_TfrmStockMovement : public QObject {
    Q_OBJECT

private:
    // Ids of medicines A to D, set by FillStock and then used to build lines and to compare picks;
    // they stay 0 in a test that never calls FillStock.
    int32_t m_a = 0, m_b = 0, m_c = 0, m_d = 0;

    // Four medicines: A with three expiry days (5, 3, 4), B with an expired and a good day, C with one, D used
    // up to 0.
    void FillStock(TDataAccess& da) {
        // The codes given here come back in the combo texts as the " - TK100" to " - TK400"
        // suffixes.
        m_a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Algopyrin"));
        m_b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béres csepp"));
        m_c = AddMedicine(da, QStringLiteral("300"), QStringLiteral("Cavinton"));
        m_d = AddMedicine(da, QStringLiteral("400"), QStringLiteral("Dolorin"));
        // Worked totals: A has 5+3+4 = 12 on hand, which the requested-quantity test relies on;
        // D's opening 2 minus its prescription of 2 leaves 0, so D is left out of ordinary
        // choosers; B's 2024.05.01 line is the one the tests treat as expired.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, m_a, Day(2025, 1, 31), 5),
                                Line(TOperationTypes::OpeningStock, m_a, Day(2024, 12, 31), 3),
                                Line(TOperationTypes::OpeningStock, m_a, Day(2025, 6, 30), 4),
                                Line(TOperationTypes::OpeningStock, m_b, Day(2024, 5, 1), 2),
                                Line(TOperationTypes::OpeningStock, m_b, Day(2025, 3, 31), 6),
                                Line(TOperationTypes::OpeningStock, m_c, Day(2025, 2, 28), 1),
                                Line(TOperationTypes::OpeningStock, m_d, Day(2025, 1, 31), 2),
                                Line(TOperationTypes::Prescription, m_d, Day(2025, 1, 31), 2)})
            da.PutStockItem(line);
    }

    // Looks the widgets up by object name; findChild gives null for a missing name, and later uses
    // would then dereference it. The dialog is shown and exposed so that clicks and visual
    // rectangles work. A failing QVERIFY here only returns from the constructor, so the test goes
    // on after the failure is recorded.
    struct TForm {
        explicit TForm(QDialog& dialog)
            : cbMedicineList(dialog.findChild<QComboBox*>(QStringLiteral("cbMedicineList"))),
              lvMain(dialog.findChild<QTableView*>(QStringLiteral("lvMain"))),
              edRequestedQuantity(dialog.findChild<QLineEdit*>(QStringLiteral("edRequestedQuantity"))),
              lblRequestedInfo(dialog.findChild<QLabel*>(QStringLiteral("lblRequestedInfo"))),
              bbOK(dialog.findChild<QPushButton*>(QStringLiteral("bbOK"))) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        }
        QComboBox* cbMedicineList;
        QTableView* lvMain;
        QLineEdit* edRequestedQuantity;
        QLabel* lblRequestedInfo;
        QPushButton* bbOK;
    };

    // Lists the combo texts in index order, so a prompt entry at index 0 is included.
    static QStringList Items(const QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // Reads the horizontal header captions from the view's model, one per column.
    static QStringList Headers(const QTableView* view) {
        QStringList headers;
        for (int i = 0; i < view->model()->columnCount(); ++i)
            headers << view->model()->headerData(i, Qt::Horizontal).toString();
        return headers;
    }

    // Fails with the missing text as the message; QVERIFY2 returns only from Choose, so the caller
    // carries on. setCurrentIndex fires the same change as a user's pick.
    static void Choose(TForm& form, const QString& text) {
        const int index = form.cbMedicineList->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        form.cbMedicineList->setCurrentIndex(index);
    }

    // Maps an operation id from TOperationTypes to the type the dialogs take.
    static TOperationType Operation(int32_t id) { return TOperationTypes::GetOperationType(id); }

    // The picker of a prescription's lines (any medicine, stock not expired), the medicine chosen in it.
    struct TPrescriptionPicker {
        // Members are initialised in declaration order, so dialog exists before form looks up its
        // widgets. The fixed medicine is 0 (a free choice), and there are no document lines and no
        // old lines.
        explicit TPrescriptionPicker(const QString& medicine)
            : dialog(nullptr, Operation(TOperationTypes::Prescription), 0, TDataAccess::ExpirationFilterNotExpired,
                     nullptr, nullptr),
              form(dialog) {
            Choose(form, medicine);
        }
        TfrmStockMovement dialog;
        TForm form;
    };

    // The same picker run as the prescription dialog runs it: the picks, none when it was cancelled.
    static std::unique_ptr<TStockQuantityItemList> ExecuteForPrescription() {
        // Uses the same filter and operation as TPrescriptionPicker; returns null when the dialog
        // is cancelled or when there is nothing to pick.
        return TfrmStockMovement::Execute(nullptr, 0, TDataAccess::ExpirationFilterNotExpired, nullptr, nullptr,
                                          Operation(TOperationTypes::Prescription));
    }

    // Rows as "expiry=available" in the order shown.
    static QStringList Rows(const QTableView* view) {
        // Column 0 holds the quantity to take, 1 the expiry and 2 the amount available, for
        // example "2025.03.31=6" for B.
        QStringList rows;
        const QStringList expiry = ColumnTexts(view, 1);
        const QStringList available = ColumnTexts(view, 2);
        for (int i = 0; i < expiry.size(); ++i)
            rows << expiry[i] + QLatin1Char('=') + available[i];
        return rows;
    }

private slots:
    // Each test starts and finishes through StockDialogTest so that its state does not carry over
    // to the next test.
    void init() { StockDialogTest::StartTest(); }
    void cleanup() { StockDialogTest::FinishTest(); }

    // The document already holds a line of A, so A is not offered. D is at 0, so only B and C
    // follow the prompt entry. The title and header show the operation, and the table stays empty
    // with OK disabled until a medicine is chosen.
    void chooserOffersEachMedicineInStockOncePerDocument() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TStockItemList documentLines;
        // Only TTTRef is set, which is enough for the dialog to leave A out.
        documentLines.AddNew()->TTTRef = m_a;
        TfrmStockMovement dialog(nullptr, Operation(TOperationTypes::IssueToOtherInstitute), 0,
                                 TDataAccess::ExpirationFilterNotExpired, &documentLines, nullptr);
        TForm form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kiadás más intézmény számára"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("Kiadás más intézmény számára"));
        QCOMPARE(Items(form.cbMedicineList),
                 (QStringList{QStringLiteral("Válasszon gyógyszert!"), QStringLiteral("Béres csepp - TK200"),
                              QStringLiteral("Cavinton - TK300")}));
        QCOMPARE(form.cbMedicineList->currentIndex(), 0);
        QVERIFY(form.cbMedicineList->isEnabled());
        QVERIFY(!form.bbOK->isEnabled());
        QCOMPARE(Headers(form.lvMain),
                 (QStringList{QStringLiteral("Kivételezendő mennyiség"), QStringLiteral("Lejárat dátuma"),
                              QStringLiteral("Rendelkezésre áll")}));
        QCOMPARE(form.lvMain->model()->rowCount(), 0);
    }

    // A prescription picker without document lines offers A, B and C. Once a medicine is chosen
    // there is no prompt entry, and switching medicines keeps the three entries.
    void choosingAMedicineRemovesThePromptForGood() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TPrescriptionPicker picker(QStringLiteral("Béres csepp - TK200"));
        auto& [dialog, form] = picker;
        QCOMPARE(Items(form.cbMedicineList),
                 (QStringList{QStringLiteral("Algopyrin - TK100"), QStringLiteral("Béres csepp - TK200"),
                              QStringLiteral("Cavinton - TK300")}));
        QCOMPARE(form.cbMedicineList->currentText(), QStringLiteral("Béres csepp - TK200"));
        // Only the stock not yet expired is offered.
        QCOMPARE(Rows(form.lvMain), QStringList{QStringLiteral("2025.03.31=6")});
        // Every row starts with a quantity of 0, so there is nothing to confirm yet.
        QCOMPARE(ColumnTexts(form.lvMain, 0), QStringList{QStringLiteral("0")});
        QVERIFY(!form.bbOK->isEnabled());
        Choose(form, QStringLiteral("Algopyrin - TK100"));
        QCOMPARE(form.cbMedicineList->count(), 3);
        // A's three expiry lines replace B's line, and the first row becomes current so it can be
        // edited straight away.
        QCOMPARE(form.lvMain->model()->rowCount(), 3);
        QVERIFY(form.lvMain->currentIndex().isValid());
        QCOMPARE(form.lvMain->currentIndex().row(), 0);
    }

    // Each row gives the text typed over B's good line (6 available), which held 2 beforehand; the
    // text shown afterwards; and the expected error. Rejected input keeps the earlier 2, "1,5" is
    // read as 1.5, and "-0" is taken as 0 with no message.
    void typedQuantities_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString range =
            QStringLiteral("A kivételezendő mennyiségnek pozitívnak kell lennie és nem lehet nagyobb a rendelkezésre "
                           "állónál!");
        const QString invalid = QStringLiteral("Érvénytelen mennyiség érték!");
        // The texts are built from UTF-8 so that the group-separator row keeps its exact
        // characters.
        const auto row = [](const char* name, const char* typed, const char* shown, const QString& message) {
            QTest::newRow(name) << QString::fromUtf8(typed) << QString::fromUtf8(shown) << message;
        };
        row("all that is there", "6", "6", QString());
        row("one more", "7", "2", range);
        row("negative", "-1", "2", range);
        row("minus zero", "-0", "0", QString());
        row("decimal", "1.5", "1.5", QString());
        row("decimal comma", "1,5", "1.5", QString());
        row("group separator", "1 000", "2", invalid);
        row("digits and letters", "1x", "2", invalid);
        row("exponent", "1e3", "2", invalid);
        row("letters", "x", "2", invalid);
        row("empty", "", "2", invalid);
    }

    void typedQuantities() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TPrescriptionPicker picker(QStringLiteral("Béres csepp - TK200"));
        auto& [dialog, form] = picker;
        // A known earlier value of 2 makes OK enabled and gives rejected input something to fall
        // back to.
        TypeQuantity(form.lvMain, 0, QStringLiteral("2"));
        QVERIFY(form.bbOK->isEnabled());

        TypeQuantity(form.lvMain, 0, typed);
        // The prompt arrives asynchronously: without a message, a short wait lets any stray prompt
        // appear before the count is checked; with a message, QTRY keeps polling until it shows
        // up.
        if (message.isEmpty()) {
            QTest::qWait(20);
            QCOMPARE(prompter.Count(), 0);
        } else {
            QTRY_COMPARE(prompter.Count(), 1);
            QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
            QCOMPARE(prompter.Last().Text, message);
        }
        QCOMPARE(ColumnTexts(form.lvMain, 0), QStringList{shown});
        // OK follows the shown quantity: it is disabled only when the row holds 0, as in the "-0"
        // case.
        QCOMPARE(form.bbOK->isEnabled(), shown != QStringLiteral("0"));
        // An error message never closes the picker.
        QVERIFY(dialog.isVisible());
    }

    // F2 opens the quantity editor on row 1 with "0" in it. Escape throws away the typed 3, so all
    // of A's rows stay 0.
    void f2StartsEditingEscCancels() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TPrescriptionPicker picker(QStringLiteral("Algopyrin - TK100"));
        auto& [dialog, form] = picker;
        QLineEdit* editor = StartEdit(form.lvMain, 1, Qt::Key_F2);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("0"));
        QTest::keyClicks(editor, QStringLiteral("3"));
        SaveScreenshot(&dialog, QStringLiteral("TfrmStockMovement_editing"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(PickEditor(form.lvMain) == nullptr);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"0", "0", "0"}));

        // A click on a row edits its quantity, whichever cell was hit.
        SelectRow(form.lvMain, 2);
        QTest::mouseClick(form.lvMain->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.lvMain->visualRect(form.lvMain->model()->index(2, 2)).center());
        editor = PickEditor(form.lvMain);
        QVERIFY(editor != nullptr);
        QCOMPARE(form.lvMain->currentIndex().row(), 2);
        // Selecting the text first lets the typed 4 replace the "0" rather than being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("4"));
        QTest::keyClick(editor, Qt::Key_Enter);
        QTRY_COMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"0", "0", "4"}));
        QCOMPARE(prompter.Count(), 0);
    }

    // While an editor is open, close() is refused and the edit is dropped. A later reject() then
    // closes the dialog with the Rejected result.
    void closingWhileEditingCancelsTheEdit() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TPrescriptionPicker picker(QStringLiteral("Algopyrin - TK100"));
        auto& [dialog, form] = picker;
        QLineEdit* editor = StartEdit(form.lvMain, 0);
        QVERIFY(editor != nullptr);
        QTest::keyClicks(editor, QStringLiteral("2"));
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QVERIFY(PickEditor(form.lvMain) == nullptr);
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // C has a single line with 1 available, left at quantity 0.
    void zeroQuantityQuestion() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TPrescriptionPicker picker(QStringLiteral("Cavinton - TK300"));
        auto& [dialog, form] = picker;
        // OK is offered only with a quantity; the question guards a confirmation that comes anyway.
        QVERIFY(!form.bbOK->isEnabled());
        // The slot is called by name because the disabled button cannot be clicked.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "bbOKClick"));
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("Az érintett tételhez 0 mennyiséget választott! Folytatja a műveletet?"));
        QCOMPARE(prompter.Last().Buttons, QMessageBox::Yes | QMessageBox::No);
        // With no answer queued, the question leaves the dialog open; once a Yes answer is queued,
        // the same call accepts it.
        QVERIFY(dialog.isVisible());
        prompter.AddAnswer(mbYes);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "bbOKClick"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The step is queued before Execute because it can only run inside the modal loop that Execute
    // enters. It picks 2 from row 0 and 1 from row 2 of A.
    void executeReturnsThePicks() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal));
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            TypeQuantity(form.lvMain, 0, QStringLiteral("2"));
            TypeQuantity(form.lvMain, 2, QStringLiteral("1"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        std::unique_ptr<TStockQuantityItemList> picks = ExecuteForPrescription();
        // Fails when the step never met a modal dialog.
        QVERIFY(TModalDriver::AllDone());
        QVERIFY(picks);
        // The pick list holds all three rows, including the one left at 0, and its selected total
        // is 2+1 = 3.
        QCOMPARE(picks->Count(), 3);
        QCOMPARE(picks->SelectedTotal(), 3.0);
        QCOMPARE(picks->GetItem(0)->TTTRef, m_a);
        QCOMPARE(prompter.Count(), 0);

        // "Mégse" returns nothing.
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal));
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            TypeQuantity(form.lvMain, 0, QStringLiteral("2"));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
        });
        // The cancel button makes Execute give back null even though a quantity was typed.
        QVERIFY(!ExecuteForPrescription());
    }

    // Without FillStock there is no stock, so Execute shows an information message and returns
    // null without opening a modal, which is why no step is queued.
    void executeWithNothingToPick() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        QVERIFY(!ExecuteForPrescription());
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Last().Text, QStringLiteral("A feltételnek megfelelő gyógyszer nincs a készletben!"));
    }

    // Passing C's id as the fixed medicine gives a single disabled entry with no prompt, and C's
    // row is shown straight away.
    void fixedMedicine() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TfrmStockMovement dialog(nullptr, Operation(TOperationTypes::Withdrawal), m_c,
                                 TDataAccess::ExpirationFilterNotExpired, nullptr, nullptr);
        TForm form(dialog);
        QCOMPARE(Items(form.cbMedicineList), QStringList{QStringLiteral("Cavinton - TK300")});
        QVERIFY(!form.cbMedicineList->isEnabled());
        QCOMPARE(Rows(form.lvMain), QStringList{QStringLiteral("2025.02.28=1")});
    }

    // Under the expired filter only B's 2024.05.01 line qualifies, so B is the only medicine after
    // the prompt.
    void expiredStockForScrapping() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TfrmStockMovement dialog(nullptr, Operation(TOperationTypes::Withdrawal), 0,
                                 TDataAccess::ExpirationFilterExpired, nullptr, nullptr);
        TForm form(dialog);
        QCOMPARE(Items(form.cbMedicineList),
                 (QStringList{QStringLiteral("Válasszon gyógyszert!"), QStringLiteral("Béres csepp - TK200")}));
        Choose(form, QStringLiteral("Béres csepp - TK200"));
        QCOMPARE(Rows(form.lvMain), QStringList{QStringLiteral("2024.05.01=2")});
    }

    // The old lines add back what they took: A's 2025.01.31 line shows 5+2 = 7 and D shows 0+2 =
    // 2. This is why D is offered, at index 4 after the prompt, A, B and C.
    void correctionTakesAgainWhatTheOldLinesTook() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TStockItemList oldLines;
        oldLines.Add(std::make_unique<TStockItem>(Line(TOperationTypes::Prescription, m_a, Day(2025, 1, 31), 2)));
        oldLines.Add(std::make_unique<TStockItem>(Line(TOperationTypes::Prescription, m_d, Day(2025, 1, 31), 2)));
        TfrmStockMovement dialog(nullptr, Operation(TOperationTypes::PrescriptionModification), 0,
                                 TDataAccess::ExpirationFilterNotExpired, nullptr, &oldLines);
        TForm form(dialog);
        // A correction also offers medicines used up to 0.
        QCOMPARE(form.cbMedicineList->findText(QStringLiteral("Dolorin - TK400")), 4);
        Choose(form, QStringLiteral("Algopyrin - TK100"));
        QStringList rows = Rows(form.lvMain);
        // The rows are sorted because this test does not check the order in which they are shown.
        rows.sort();
        QCOMPARE(rows, (QStringList{"2024.12.31=3", "2025.01.31=7", "2025.06.30=4"}));
        Choose(form, QStringLiteral("Dolorin - TK400"));
        QCOMPARE(Rows(form.lvMain), QStringList{QStringLiteral("2025.01.31=2")});
        // Without the old lines nothing is added.
        TfrmStockMovement plain(nullptr, Operation(TOperationTypes::PrescriptionModification), m_a,
                                TDataAccess::ExpirationFilterNotExpired, nullptr, nullptr);
        TForm plainForm(plain);
        rows = Rows(plainForm.lvMain);
        rows.sort();
        QCOMPARE(rows, (QStringList{"2024.12.31=3", "2025.01.31=5", "2025.06.30=4"}));
    }

    // The requested quantity is spread over A's lines with the earliest expiry first. Typing 7
    // takes 3 from 2024.12.31 and 4 from 2025.01.31. Typing 70 exceeds the 12 on hand, so every
    // line is filled and the label reports 12. Text that is not a number keeps the previous spread
    // and reports the input as invalid. Typing 6 gives 3+3+0.
    void requestedQuantityFillsEarliestExpiryFirst() {
        TTestDatabase db(true);
        FillStock(db.DataAccess());
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(*static_cast<QDialog*>(modal));
            // The requested-quantity field stays disabled until a medicine is chosen.
            QVERIFY(!form.edRequestedQuantity->isEnabled());
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            // The rows come sorted by expiry, even though FillStock stored them in the order
            // 2025.01.31, 2024.12.31, 2025.06.30.
            QCOMPARE(Rows(form.lvMain), (QStringList{"2024.12.31=3", "2025.01.31=5", "2025.06.30=4"}));
            QTest::keyClicks(form.edRequestedQuantity, QStringLiteral("7"));
            QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"3", "4", "0"}));
            QVERIFY(form.bbOK->isEnabled());
            QCOMPARE(form.lblRequestedInfo->text(), QString());
            // The keys are added to the existing "7", so the field now reads 70.
            QTest::keyClicks(form.edRequestedQuantity, QStringLiteral("0"));
            QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"3", "5", "4"}));
            QCOMPARE(form.lblRequestedInfo->text(), QStringLiteral("A kért mennyiségből csak 12 áll rendelkezésre!"));
            form.edRequestedQuantity->clear();
            QTest::keyClicks(form.edRequestedQuantity, QStringLiteral("x"));
            QCOMPARE(form.lblRequestedInfo->text(), QStringLiteral("A kért mennyiség érvénytelen!"));
            QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"3", "5", "4"}));
            form.edRequestedQuantity->clear();
            QTest::keyClicks(form.edRequestedQuantity, QStringLiteral("6"));
            QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"3", "3", "0"}));
            // The rows can still be changed one by one.
            TypeQuantity(form.lvMain, 2, QStringLiteral("1"));
            QCOMPARE(ColumnTexts(form.lvMain, 0), (QStringList{"3", "3", "1"}));
            SaveScreenshot(modal, QStringLiteral("TfrmStockMovement_requested"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        std::unique_ptr<TStockQuantityItemList> picks = ExecuteForPrescription();
        QVERIFY(TModalDriver::AllDone());
        QVERIFY(picks);
        // The row edit leaves 3+3+1, so the confirmed total is 7.
        QCOMPARE(picks->SelectedTotal(), 7.0);
        QCOMPARE(prompter.Count(), 0);
        // Nothing was written: picking is not taking.
        QCOMPARE(TAppContext::DataAccess().GetAvailableStock(m_a), 12.0);
    }

    // Batch 77 gives out 4 at 2025.01.31 and 3 at 2024.12.31, and 1 of the 2025.01.31 lot is
    // redeemed. Batch 78's 2 at 2025.06.30 is expected not to appear, since the document's line
    // belongs to batch 77. The available amount is the amount given out minus the amounts taken
    // back and redeemed: 4-0-1 = 3 and 3-0-0 = 3.
    void otherInstitutePicker() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        FillStock(da);
        TStockItem handOver1 = Line(TOperationTypes::IssueToOtherInstitute, m_a, Day(2025, 1, 31), 4);
        handOver1.BatchId = 77;
        TStockItem handOver2 = Line(TOperationTypes::IssueToOtherInstitute, m_a, Day(2024, 12, 31), 3);
        handOver2.BatchId = 77;
        TStockItem redeemed = Line(TOperationTypes::OtherInstitutePrescription, m_a, Day(2025, 1, 31), 1);
        redeemed.BatchId = 77;
        TStockItem other = Line(TOperationTypes::IssueToOtherInstitute, m_a, Day(2025, 6, 30), 2);
        other.BatchId = 78;
        for (TStockItem* line : {&handOver1, &handOver2, &redeemed, &other})
            da.PutStockItem(*line);

        TRecordingPrompter prompter;
        TStockItemList documentLines;
        documentLines.Add(std::make_unique<TStockItem>(redeemed));
        TfrmStockMovementForOtherInstitute dialog(nullptr, &documentLines,
                                                  Operation(TOperationTypes::OtherInstitutePrescription));
        TForm form(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vény kiadás más intézmény számára"));
        // The medicine is fixed by the document's line, so the combo holds only A and is disabled.
        QCOMPARE(Items(form.cbMedicineList), QStringList{QStringLiteral("Algopyrin - TK100")});
        QVERIFY(!form.cbMedicineList->isEnabled());
        QCOMPARE(Headers(form.lvMain),
                 (QStringList{"Kivétel", "Megnevezés", "Érvényesség", "Kiadott mennyiség", "Visszavett mennyiség",
                              "Beváltott mennyiség", "Rendelkezésre álló mennyiség"}));
        QStringList rows;
        for (int row = 0; row < form.lvMain->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 7; ++column)
                cells << form.lvMain->model()->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        QCOMPARE(rows, (QStringList{"0|Algopyrin|2024.12.31|3|0|0|3", "0|Algopyrin|2025.01.31|4|0|1|3"}));
        QCOMPARE(form.lvMain->currentIndex().row(), 0);
        QVERIFY(!form.bbOK->isEnabled());

        // Non-numeric text brings up the invalid-value message, and 4 is more than the 3
        // available, so it brings up the range message. Then 3 is accepted and enables OK.
        TypeQuantity(form.lvMain, 0, QStringLiteral("x"));
        QTRY_COMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Érvénytelen menyiség érték!"));
        TypeQuantity(form.lvMain, 0, QStringLiteral("4"));
        QTRY_COMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("A kivételezendő mennyiségnek pozitívnak kell lennie és nem lehet nagyobb a "
                                "rendelkezésre állónál!"));
        TypeQuantity(form.lvMain, 0, QStringLiteral("3"));
        QVERIFY(form.bbOK->isEnabled());
        SaveScreenshot(&dialog, QStringLiteral("TfrmStockMovementForOtherInstitute"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // TakePickList gives the accepted picks, and their total is the 3 typed.
        QCOMPARE(dialog.TakePickList()->SelectedTotal(), 3.0);

        // A modification may take again what the prescription took.
        TfrmStockMovementForOtherInstitute modification(
            nullptr, &documentLines, Operation(TOperationTypes::OtherInstitutePrescriptionModification));
        TForm modificationForm(modification);
        QStringList available = ColumnTexts(modificationForm.lvMain, 6);
        available.sort();
        QCOMPARE(available, (QStringList{"3", "4"}));
    }

    // An empty document list gives an empty combo and an empty table, and OK stays disabled.
    void otherInstitutePickerWithoutLines() {
        TTestDatabase db(true);
        TStockItemList none;
        TfrmStockMovementForOtherInstitute dialog(nullptr, &none,
                                                  Operation(TOperationTypes::OtherInstitutePrescription));
        TForm form(dialog);
        QCOMPARE(form.lvMain->model()->rowCount(), 0);
        QCOMPARE(form.cbMedicineList->count(), 0);
        QVERIFY(!form.bbOK->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs the private slots as tests; including the moc output
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_TfrmStockMovement)
#include "tst_TfrmStockMovement.moc"
