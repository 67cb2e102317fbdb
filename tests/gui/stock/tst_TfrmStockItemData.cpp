/*
 * Drives TfrmStockItemData through its static entry points AddStockItem, EditStockItem,
 * CorrectStockItem and ViewStockItem. TModalDriver fills in the modal dialog as a user would, and
 * TRecordingPrompter captures every message box. The tests cover the opening day recorded in the
 * settings on the first entry, the validation messages for quantity and dates, focus order, and
 * the rows a correction writes. init and cleanup bracket every test through StockDialogTest. The
 * expected dates take today as 2024-05-06.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TStockDialogTestHelpers.h"
#include "TTestDatabase.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "gui/stock/TframeStockItemData.h"
#include "gui/stock/TfrmStockItemData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace StockFixture;
using namespace MasterDataTest;

// The opening stock dialog and its line editor, driven as the user drives them.
class tst_TfrmStockItemData : public QObject {
    Q_OBJECT

private:
    // Ids of the two medicines AddMedicines stores. They are set again in each test, since each
    // test opens a new database.
    int32_t m_a = 0, m_b = 0;

    // The dialog's controls, found by object name. The constructor waits until the dialog is
    // exposed, so the tests act on a visible form. Quantity is typed into edQuantity, while
    // udQuantity is checked for its range and enabled state.
    struct TForm {
        explicit TForm(QWidget* dialog)
            : cbMedicineList(dialog->findChild<QComboBox*>(QStringLiteral("cbMedicineList"))),
              udQuantity(dialog->findChild<QSpinBox*>(QStringLiteral("udQuantity"))),
              edQuantity(dialog->findChild<QLineEdit*>(QStringLiteral("edQuantity"))),
              dtExpirationDate(dialog->findChild<QDateEdit*>(QStringLiteral("dtExpirationDate"))),
              dtStockOpenDate(dialog->findChild<QDateEdit*>(QStringLiteral("dtStockOpenDate"))),
              bbOK(dialog->findChild<QPushButton*>(QStringLiteral("bbOK"))) {
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }
        QComboBox* cbMedicineList;
        QSpinBox* udQuantity;
        QLineEdit* edQuantity;
        QDateEdit* dtExpirationDate;
        QDateEdit* dtStockOpenDate;
        QPushButton* bbOK;
    };

    // The medicine combo offers them as "Algopyrin - TK100" and "Béres csepp - TK200", the texts
    // Choose looks for.
    void AddMedicines(TDataAccess& da) {
        m_a = AddMedicine(da, QStringLiteral("100"), QStringLiteral("Algopyrin"));
        m_b = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béres csepp"));
    }

    static void Choose(TForm& form, const QString& text) {
        // findText needs an exact match. If the text is not offered, QVERIFY2 fails with that text
        // and returns before anything is selected.
        const int index = form.cbMedicineList->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        form.cbMedicineList->setCurrentIndex(index);
    }

    static void TypeQuantity(TForm& form, const QString& text) {
        // Selecting all before typing makes the keys replace the field's initial "0" rather than
        // add to it.
        form.edQuantity->setFocus();
        form.edQuantity->selectAll();
        QTest::keyClicks(form.edQuantity, text);
    }

    // The stored opening stock of a medicine: "operation:quantity" per row, in the order of the rows.
    static QStringList Rows(TDataAccess& da, int32_t medicine) {
        QSqlQuery query = da.Prepare(QStringLiteral(
            "select OperationRef, Quantity, StockItemRef, BatchId from StockItem where TTTRef = :T order by Id"));
        query.bindValue(QStringLiteral(":T"), medicine);
        TDataAccess::Execute(query);
        QStringList rows;
        // Quantity is formatted from a double, so 10 prints as "10". A correction of 10 to 12, for
        // example, reads {"4:10", "3:12"}.
        while (query.next())
            rows << QStringLiteral("%1:%2").arg(query.value(0).toInt()).arg(query.value(1).toDouble());
        return rows;
    }

    static TDateTime RecordedOpenDate() {
        // Releasing first makes GetSettings load again, so the day returned is the stored one, not
        // the one held in memory. failedFirstEntryRecordsNoDay checks both.
        TAppContext::KalvoSettingsService().ReleaseSettings();
        return TAppContext::KalvoSettingsService().GetSettings().StockOpenDate;
    }

    // Records an opening stock of the medicine through the dialog; the step may change the form before OK.
    static bool AddOpeningStock(const QString& medicine, const QString& quantity, QDate expiry,
                                std::function<void(TForm&)> change = nullptr) {
        // The handler copies its arguments. change runs after the expiry is set, so it can
        // override any field just before OK is pressed.
        TModalDriver::WhenModal([=](QWidget* modal) {
            TForm form(modal);
            Choose(form, medicine);
            TypeQuantity(form, quantity);
            form.dtExpirationDate->setDate(expiry);
            if (change)
                change(form);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        const bool result = TfrmStockItemData::AddStockItem(nullptr);
        // AllDone being false means the handler never ran because no modal dialog appeared. Only a
        // warning is logged and the result is still returned.
        if (!TModalDriver::AllDone())
            qWarning("the opening stock dialog did not open");
        return result;
    }

    // The institution settings are recorded before any stock (the program asks for them at its first start).
    static void RecordSettings() {
        // Stores the current settings while no stock-open day is set, so the first opening entry
        // is the one that may set it.
        TAppContext::KalvoSettingsService().GetSettings();
        TAppContext::KalvoSettingsService().SaveSettings();
    }

    int32_t LastStockItemId(TDataAccess& da) { return da.GetLastAutoIncValue(QStringLiteral("StockItem")); }

private slots:
    void init() { StockDialogTest::StartTest(); }
    void cleanup() { StockDialogTest::FinishTest(); }

    void firstOpeningStockRecordsTheDay() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        RecordSettings();
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            // First-entry state: no medicine chosen (index -1), both medicines offered, quantity
            // "0", spin maximum 32767, expiry starting at 1900-01-01, and an editable open day
            // defaulting to today.
            QCOMPARE(modal->windowTitle(), QStringLiteral("Nyítókészlet"));
            QCOMPARE(modal->findChild<QLabel*>(QStringLiteral("lblHeader"))->text(), QStringLiteral("Nyítókészlet"));
            QVERIFY(form.cbMedicineList->isEnabled());
            QCOMPARE(form.cbMedicineList->currentIndex(), -1);
            QCOMPARE(form.cbMedicineList->count(), 2);
            QCOMPARE(form.edQuantity->text(), QStringLiteral("0"));
            QCOMPARE(form.udQuantity->maximum(), 32767);
            QCOMPARE(form.dtExpirationDate->date(), QDate(1900, 1, 1));
            QVERIFY(form.dtStockOpenDate->isEnabled());
            QVERIFY(form.dtStockOpenDate->isVisible());
            QCOMPARE(form.dtStockOpenDate->date(), QDate(2024, 5, 6));
            Choose(form, QStringLiteral("Béres csepp - TK200"));
            TypeQuantity(form, QStringLiteral("10"));
            form.dtExpirationDate->setDate(QDate(2025, 1, 31));
            // The user moves the open day back from 2024-05-06 to 2024-05-02, and that is the day
            // that gets recorded.
            form.dtStockOpenDate->setDate(QDate(2024, 5, 2));
            SaveScreenshot(modal, QStringLiteral("TfrmStockItemData_first"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmStockItemData::AddStockItem(nullptr));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // The stock for m_b is 10, and the settings hold 2024-05-02. The stored row has that
        // StockDate and the opening operation, and its StockItemRef refers to its own Id.
        QCOMPARE(da.GetAvailableStock(m_b), 10.0);
        QCOMPARE(RecordedOpenDate().ToDate(), QDate(2024, 5, 2));
        const std::unique_ptr<TStockItem> stored = da.GetStockItem(LastStockItemId(da));
        QCOMPARE(stored->StockDate, Day(2024, 5, 2));
        QCOMPARE(stored->OperationRef, TOperationTypes::OpeningStock);
        QCOMPARE(stored->StockItemRef, stored->Id);

        // From now on every entry uses the recorded day.
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            // The second entry finds the open-day field locked at the recorded 2024-05-02, and its
            // row gets that date.
            QVERIFY(!form.dtStockOpenDate->isEnabled());
            QCOMPARE(form.dtStockOpenDate->date(), QDate(2024, 5, 2));
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            TypeQuantity(form, QStringLiteral("4"));
            // A receipt may expire on the opening day itself.
            form.dtExpirationDate->setDate(QDate(2024, 5, 2));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmStockItemData::AddStockItem(nullptr));
        QCOMPARE(da.GetAvailableStock(m_a), 4.0);
        QCOMPARE(da.GetStockItem(LastStockItemId(da))->StockDate, Day(2024, 5, 2));
    }

    void lineEditorMessages_data() {
        // Each row breaks one rule, with today at 2024-05-06. 2023-12-31 fails as an open day. An
        // expiry one day before the open day fails, and so does 2034-05-07, ten years and a day
        // ahead. The last row breaks all three: the messages join in the order quantity, open day,
        // expiry, each ending in a newline.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QDate>("openDay");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<QString>("text");
        QTest::newRow("no quantity") << "0" << QDate(2024, 5, 6) << QDate(2025, 1, 1) << "A mennyiség nincs megadva!\n";
        QTest::newRow("opening day last year")
            << "5" << QDate(2023, 12, 31) << QDate(2025, 1, 1) << "A nyitókészlet dátuma érvénytelen!\n";
        QTest::newRow("expiry before the opening day")
            << "5" << QDate(2024, 5, 6) << QDate(2024, 5, 5) << "A lejárat dátuma érvénytelen!\n";
        QTest::newRow("expiry over ten years")
            << "5" << QDate(2024, 5, 6) << QDate(2034, 5, 7) << "A lejárat dátuma érvénytelen!\n";
        QTest::newRow("all at once") << "0" << QDate(2023, 1, 1) << QDate(2022, 1, 1)
                                     << "A mennyiség nincs megadva!\nA nyitókészlet dátuma érvénytelen!\n"
                                        "A lejárat dátuma érvénytelen!\n";
    }

    void lineEditorMessages() {
        QFETCH(QString, quantity);
        QFETCH(QDate, openDay);
        QFETCH(QDate, expiry);
        QFETCH(QString, text);
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            TypeQuantity(form, quantity);
            form.dtExpirationDate->setDate(expiry);
            form.dtStockOpenDate->setDate(openDay);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            // A refused OK leaves the dialog open and shows exactly one critical message with all
            // the failures. Cancel then closes it.
            QVERIFY(modal->isVisible());
            QCOMPARE(prompter.Count(), 1);
            QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
            QCOMPARE(prompter.Last().Text, text);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
        });
        QVERIFY(!TfrmStockItemData::AddStockItem(nullptr));
        QVERIFY(TModalDriver::AllDone());
        // A refused entry writes no StockItem row and leaves the settings' open day empty.
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 0);
        QCOMPARE(RecordedOpenDate(), TDateTime());
    }

    // The quantity of a receipt line is a whole number. What the user types stays as typed: a text that is not
    // a whole number within the field's range is refused with a message when OK is pressed, never read as a
    // quantity of another magnitude (the toolkit's field read "1,5" as 15 and dropped letters unseen). An empty
    // message: the line is taken with the value.
    void quantityFieldTakesWholeNumbers_data() {
        // value is the Quantity the line must end with. "2,0" is taken as 2 and shown as "2" once
        // the field loses focus, and 32767 is the largest accepted. Every refused text gives the
        // same message, and the line keeps 0.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        const QString bad = QStringLiteral("A megadott mennyiség érvénytelen!\n");
        QTest::newRow("digits") << "12"
                                << "12" << 12 << QString();
        QTest::newRow("the whole number with a comma") << "2,0"
                                                       << "2" << 2 << QString();
        QTest::newRow("the limit") << "32767"
                                   << "32767" << 32767 << QString();
        QTest::newRow("decimal point") << "1.5"
                                       << "1.5" << 0 << bad;
        QTest::newRow("decimal comma") << "2,5"
                                       << "2,5" << 0 << bad;
        QTest::newRow("minus") << "-3"
                               << "-3" << 0 << bad;
        QTest::newRow("letters") << "x"
                                 << "x" << 0 << bad;
        QTest::newRow("digits and letters") << "1x"
                                            << "1x" << 0 << bad;
        QTest::newRow("over the limit") << "40000"
                                        << "40000" << 0 << bad;
        QTest::newRow("exponent") << "1e3"
                                  << "1e3" << 0 << bad;
        QTest::newRow("group separator") << "1 000"
                                         << "1 000" << 0 << bad;
    }

    void quantityFieldTakesWholeNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        QFETCH(QString, message);
        TTestDatabase db(true);
        AddMedicines(db.DataAccess());
        TRecordingPrompter prompter;
        TStockItem line;
        // A receipt line, which has no opening day of its own, so only the quantity rules apply.
        line.OperationRef = TOperationTypes::DeliveryNoteReceipt;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            form.dtExpirationDate->setDate(QDate(2025, 1, 1));
            TypeQuantity(form, typed);
            // Moving focus to the combo makes the quantity field leave editing, so the shown text
            // is compared after focus-out.
            form.cbMedicineList->setFocus();
            QCOMPARE(form.edQuantity->text(), shown);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            if (!message.isEmpty()) {
                QVERIFY(modal->isVisible());
                QCOMPARE(prompter.Count(), 1);
                QCOMPARE(prompter.Last().Text, message);
                // Nothing typed is lost: the text stays for the user to put right.
                QCOMPARE(form.edQuantity->text(), shown);
                SaveScreenshot(modal, QStringLiteral("TfrmStockItemData_quantity_%1").arg(QTest::currentDataTag()));
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
            }
        });
        // EditStockItem returns true only when the line was taken; a refused dialog is closed with
        // Cancel, and the line keeps Quantity 0.
        QCOMPARE(TfrmStockItemData::EditStockItem(nullptr, line), message.isEmpty());
        QVERIFY(TModalDriver::AllDone());
        if (message.isEmpty()) {
            QCOMPARE(prompter.Count(), 0);
            QCOMPARE(line.Quantity, double(value));
        } else {
            QCOMPARE(line.Quantity, 0.0);
        }
    }

    // Every receipt line refuses an expiry day in the past, and the day the field starts on (1900.01.01) when
    // the user leaves it untouched, also while no opening-stock day is recorded; nothing reaches the line.
    // Today (2024-05-06) is the earliest day of a receipt with a delivery note and of its correction's new
    // lines; an invalid date is shown as QDate().
    void receiptExpiryIsNeverInThePast_data() {
        // Each operation gets three rows. An invalid QDate means the expiry is never set and stays
        // at 1900-01-01; the other two set yesterday and tomorrow. Today's date alone separates
        // operation 5, which is accepted, from operation 9, which is refused.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QDate>("expiry");
        QTest::addColumn<bool>("accepted");
        for (int operation : {5, 7, 9, 11, 13}) {
            QTest::addRow("operation %d, untouched", operation) << operation << QDate() << false;
            QTest::addRow("operation %d, yesterday", operation) << operation << QDate(2024, 5, 5) << false;
            QTest::addRow("operation %d, tomorrow", operation) << operation << QDate(2024, 5, 7) << true;
        }
        QTest::newRow("receipt expiring today") << 5 << QDate(2024, 5, 6) << true;
        QTest::newRow("from another Orvan expiring today") << 9 << QDate(2024, 5, 6) << false;
    }

    void receiptExpiryIsNeverInThePast() {
        QFETCH(int, operation);
        QFETCH(QDate, expiry);
        QFETCH(bool, accepted);
        TTestDatabase db(true);
        AddMedicines(db.DataAccess());
        TRecordingPrompter prompter;
        TStockItem line;
        line.OperationRef = operation;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            QVERIFY(form.dtExpirationDate->isEnabled());
            // Every operation starts with an editable expiry at 1900-01-01, the value the
            // untouched rows leave in place.
            QCOMPARE(form.dtExpirationDate->date(), QDate(1900, 1, 1));
            Choose(form, QStringLiteral("Béres csepp - TK200"));
            TypeQuantity(form, QStringLiteral("4"));
            if (expiry.isValid())
                form.dtExpirationDate->setDate(expiry);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            if (!accepted) {
                QVERIFY(modal->isVisible());
                QCOMPARE(prompter.Count(), 1);
                QCOMPARE(prompter.Last().Text, QStringLiteral("A lejárat dátuma érvénytelen!\n"));
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
            }
        });
        QCOMPARE(TfrmStockItemData::EditStockItem(nullptr, line), accepted);
        QVERIFY(TModalDriver::AllDone());
        // Once accepted, the line carries the chosen expiry and the quantity 4. When refused, both
        // keep their default values.
        QCOMPARE(line.ExpirationDate, accepted ? TDateTime::FromDate(expiry) : TDateTime());
        QCOMPARE(line.Quantity, accepted ? 4.0 : 0.0);
    }

    // The line dialog opens with the cursor in its first field the user can change, and Tab goes through the
    // editor's fields before the buttons: a new receipt line starts at the medicine, a changed line of a
    // correction (medicine and expiry kept) at the quantity.
    void lineDialogStartsInItsFirstField_data() {
        QTest::addColumn<bool>("correction");
        QTest::newRow("new receipt line") << false;
        QTest::newRow("line of a correction") << true;
    }
    void lineDialogStartsInItsFirstField() {
        QFETCH(bool, correction);
        TTestDatabase db(true);
        AddMedicines(db.DataAccess());
        TStockItem line;
        line.OperationRef = TOperationTypes::DeliveryNoteReceipt;
        if (correction) {
            // A nonzero Id with the correction operation, a medicine and an expiry makes a line
            // whose medicine and expiry are locked. Focus should then start at the quantity and
            // skip the two locked fields.
            line.Id = 7;
            line.OperationRef = TOperationTypes::DeliveryNoteReceiptCorrection;
            line.TTTRef = m_a;
            line.Quantity = 3;
            line.ExpirationDate = Day(2025, 1, 1);
        }
        // The fields by name: the dialog is gone when they are compared.
        QStringList visited;
        const QStringList expected =
            correction ? QStringList{"udQuantity", "bbOK", "bbCancel"}
                       : QStringList{"cbMedicineList", "udQuantity", "dtExpirationDate", "bbOK", "bbCancel"};
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            // Focus is read only after the dialog is active; before that focusWidget may not be
            // inside it.
            QVERIFY(QTest::qWaitForWindowActive(modal));
            visited << QApplication::focusWidget()->objectName();
            // Tab steps through a date's day, month and year before it leaves the field.
            for (int presses = 0; visited.size() < expected.size() && presses < 20; ++presses) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget()->objectName() != visited.last())
                    visited << QApplication::focusWidget()->objectName();
            }
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
        });
        QVERIFY(!TfrmStockItemData::EditStockItem(nullptr, line));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(visited, expected);
    }

    void editStockItemChangesOnlyTheLine() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TRecordingPrompter prompter;
        TStockItem line;
        line.OperationRef = TOperationTypes::OtherOrvanReceipt;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            // An other-Orvan receipt line gets its own title and has an expiry but no opening-day
            // field.
            QCOMPARE(modal->windowTitle(), QStringLiteral("Bevételezés más Orvantól"));
            // Receipt lines have no opening day of their own.
            QVERIFY(!form.dtStockOpenDate->isVisible());
            QVERIFY(form.dtExpirationDate->isVisible());
            Choose(form, QStringLiteral("Algopyrin - TK100"));
            TypeQuantity(form, QStringLiteral("6"));
            // From another Orvan the stock must expire tomorrow at the earliest.
            form.dtExpirationDate->setDate(QDate(2024, 5, 6));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            // The first OK, with today's date, is refused. The second, with 2024-05-07, is
            // accepted and closes the dialog, so the prompter still holds one message.
            QCOMPARE(prompter.Last().Text, QStringLiteral("A lejárat dátuma érvénytelen!\n"));
            form.dtExpirationDate->setDate(QDate(2024, 5, 7));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        QVERIFY(TfrmStockItemData::EditStockItem(nullptr, line));
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(line.TTTRef, m_a);
        QCOMPARE(line.TTTName, QStringLiteral("Algopyrin"));
        QCOMPARE(line.Quantity, 6.0);
        QCOMPARE(line.ExpirationDate, Day(2024, 5, 7));
        // EditStockItem fills only the line in memory; nothing is written to StockItem.
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 0);
    }

    void correctionReplacesTheRow() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TRecordingPrompter prompter;
        // Setup: an opening stock of 10 entered through the dialog. Its success message is cleared
        // before the correction is checked.
        QVERIFY(AddOpeningStock(QStringLiteral("Algopyrin - TK100"), QStringLiteral("10"), QDate(2025, 1, 31)));
        const int32_t id = LastStockItemId(da);
        const std::unique_ptr<TStockItem> before = da.GetStockItem(id);

        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            QCOMPARE(modal->windowTitle(), QStringLiteral("Nyítókészlet korrekció"));
            // A correction keeps its medicine and expiry.
            QVERIFY(!form.cbMedicineList->isEnabled());
            QVERIFY(!form.dtExpirationDate->isEnabled());
            QCOMPARE(form.cbMedicineList->currentText(), QStringLiteral("Algopyrin - TK100"));
            QCOMPARE(form.edQuantity->text(), QStringLiteral("10"));
            QCOMPARE(form.dtExpirationDate->date(), QDate(2025, 1, 31));
            QVERIFY(!form.dtStockOpenDate->isEnabled());
            TypeQuantity(form, QStringLiteral("12"));
            SaveScreenshot(modal, QStringLiteral("TfrmStockItemData_correction"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        prompter.Clear();
        QVERIFY(TfrmStockItemData::CorrectStockItem(nullptr, id));
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
        // The correction keeps the old row and adds one with the new quantity. The available stock
        // is 12, not 22, so only the new row counts.
        QCOMPARE(Rows(da, m_a), (QStringList{"4:10", "3:12"}));
        QCOMPARE(da.GetAvailableStock(m_a), 12.0);
        const std::unique_ptr<TStockItem> corrected = da.GetStockItem(LastStockItemId(da));
        // The new row keeps the old row's StockItemRef, BatchId and StockDate.
        QCOMPARE(corrected->StockItemRef, before->StockItemRef);
        QCOMPARE(corrected->BatchId, before->BatchId);
        QCOMPARE(corrected->StockDate, before->StockDate);

        // A line that is gone opens nothing.
        QVERIFY(!TfrmStockItemData::CorrectStockItem(nullptr, 999));
    }

    void correctionCannotGoBelowWhatWasUsed_data() {
        // 10 opened and 3 used by a prescription. 2 and 0 are below the 3 used and are refused
        // with the below-stock message; 3 is accepted and leaves 0 available.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("2 of the 3 used") << "2" << false;
        QTest::newRow("3, all used") << "3" << true;
        QTest::newRow("0, all used") << "0" << false;
    }

    void correctionCannotGoBelowWhatWasUsed() {
        QFETCH(QString, quantity);
        QFETCH(bool, accepted);
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TStockItem opening = Line(TOperationTypes::OpeningStock, m_a, Day(2025, 1, 31), 10);
        da.PutStockItem(opening);
        const int32_t id = LastStockItemId(da);
        TStockItem used = Line(TOperationTypes::Prescription, m_a, Day(2025, 1, 31), 3);
        da.PutStockItem(used);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            TypeQuantity(form, quantity);
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
            if (modal->isVisible()) {
                QCOMPARE(prompter.Last().Text,
                         QStringLiteral("Nem lehet a rendelkezésre álló készlet alá korrigálni!\n"));
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
            }
        });
        QCOMPARE(TfrmStockItemData::CorrectStockItem(nullptr, id), accepted);
        // If accepted, the available stock is the new quantity minus the 3 used, for example 3 - 3
        // = 0. If refused, it stays 10 - 3 = 7.
        QCOMPARE(da.GetAvailableStock(m_a), accepted ? quantity.toDouble() - 3 : 7.0);
    }

    void failedCorrectionLeavesTheOldRow() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TStockItem opening = Line(TOperationTypes::OpeningStock, m_a, Day(2025, 1, 31), 10);
        da.PutStockItem(opening);
        const int32_t id = LastStockItemId(da);
        // After this call, storing the corrected line of 12 fails, as the error prompt's "line
        // refused" detail shows.
        FailLinesOfQuantity(da, 12);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            TypeQuantity(form, QStringLiteral("12"));
            QTest::mouseClick(form.bbOK, Qt::LeftButton);
        });
        // The dialog closes all the same, so that the list reloads what is stored.
        QVERIFY(TfrmStockItemData::CorrectStockItem(nullptr, id));
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba történt az adatok lekérdezése közben!"));
        QVERIFY(prompter.Last().LongDescription.contains(QStringLiteral("line refused")));
        // The failed save leaves the original row alone and the stock at 10.
        QCOMPARE(Rows(da, m_a), QStringList{"1:10"});
        QCOMPARE(da.GetAvailableStock(m_a), 10.0);
    }

    void failedFirstEntryRecordsNoDay() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        RecordSettings();
        FailLinesOfQuantity(da, 10);
        TRecordingPrompter prompter;
        // The failing first entry still returns true, like the failed correction, and shows an
        // error dialog.
        QVERIFY(AddOpeningStock(QStringLiteral("Algopyrin - TK100"), QStringLiteral("10"), QDate(2025, 1, 31)));
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(Count(da, QStringLiteral("StockItem")), 0);
        // Neither the settings held in memory nor the stored ones got an open day from the failed
        // entry.
        QCOMPARE(TAppContext::KalvoSettingsService().GetSettings().StockOpenDate, TDateTime());
        QCOMPARE(RecordedOpenDate(), TDateTime());
    }

    void viewIsReadOnly() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        TStockItem opening = Line(TOperationTypes::OpeningStock, m_b, Day(2025, 1, 31), 10);
        da.PutStockItem(opening);
        std::unique_ptr<TStockItem> line = da.GetStockItem(LastStockItemId(da));
        TModalDriver::WhenModal([&](QWidget* modal) {
            TForm form(modal);
            QVERIFY(!form.bbOK->isEnabled());
            QVERIFY(!form.cbMedicineList->isEnabled());
            QVERIFY(!form.udQuantity->isEnabled());
            QVERIFY(!form.dtExpirationDate->isEnabled());
            QVERIFY(!form.dtStockOpenDate->isEnabled());
            QCOMPARE(form.cbMedicineList->currentText(), QStringLiteral("Béres csepp - TK200"));
            QCOMPARE(form.edQuantity->text(), QStringLiteral("10"));
            SaveScreenshot(modal, QStringLiteral("TfrmStockItemData_view"));
            // Escape rejects the dialog, so ViewStockItem returns false.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QVERIFY(!TfrmStockItemData::ViewStockItem(nullptr, *line));
        QVERIFY(TModalDriver::AllDone());
    }

    void okNeedsTheStockRight() {
        TTestDatabase db(true);
        // The user holds every right except stock handling.
        LoginWithRights(AllRights & ~RightStockHandling);
        TStockItem line;
        line.OperationRef = TOperationTypes::OpeningStock;
        TfrmStockItemData dialog(nullptr, true, line);
        // OK is already disabled right after construction, before the dialog is shown or filled.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("bbOK"))->isEnabled());
    }

    void stockLineOfAMedicineNoLongerValidKeepsIt() {
        TTestDatabase db(true);
        TDataAccess& da = db.DataAccess();
        AddMedicines(da);
        // A catalogue row whose validity ended: not offered for new lines, but kept by its stored line.
        da.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, QStringLiteral("900"), QStringLiteral("20200101"),
                                 QStringLiteral("20231231"), QStringLiteral("Régi"), QStringLiteral("TK900"),
                                 QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
        const int32_t old = da.GetActiveMedicine(QStringLiteral("900"))->Id;
        TStockItem opening = Line(TOperationTypes::OpeningStock, old, Day(2025, 1, 31), 10);
        da.PutStockItem(opening);
        std::unique_ptr<TStockItem> line = da.GetStockItem(LastStockItemId(da));
        line->OperationRef = TOperationTypes::OpeningStockCorrection;
        TfrmStockItemData dialog(nullptr, false, *line);
        // The dialog is built directly rather than through an entry point, so StockItemToView is
        // called before show to fill the fields from the line.
        dialog.StockItemToView();
        dialog.show();
        TForm form(&dialog);
        QCOMPARE(form.cbMedicineList->currentText(), QStringLiteral("Régi - TK900"));
        TypeQuantity(form, QStringLiteral("11"));
        QTest::mouseClick(form.bbOK, Qt::LeftButton);
        // OK is accepted, and the line still refers to the ended medicine rather than to one the
        // combo offers for new lines.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(line->TTTRef, old);
    }
};

QTEST_MAIN(tst_TfrmStockItemData)
#include "tst_TfrmStockItemData.moc"
