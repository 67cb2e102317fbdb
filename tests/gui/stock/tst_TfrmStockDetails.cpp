/*
 * Tests the stock window with Qt Test. Each test builds a demo database and opens TfrmStockDetails
 * in one of two ways: directly, or through ShowStockDetails with TModalDriver acting inside its
 * modal loop. The frames' NeedsRefresh marks show which of the five pages have loaded.
 * TRecordingStockDialogs stands in for the dialogs the pages start: it records each call, can run
 * a save, and returns a chosen result. cleanup resets the modal driver after every test.
 */
#include "TModalDriver.h"
#include "TStockPageTestHelpers.h"
#include "core/persistence/TDataAccess.h"
#include "gui/prescriptions/TfraPrescriptionList.h"
#include "gui/stock/TfraActualStockList.h"
#include "gui/stock/TfraDeliveryNoteList.h"
#include "gui/stock/TfraStockItemList.h"
#include "gui/stock/TfraStockListOfOtherInstituteItems.h"
#include "gui/stock/TfrmStockDetails.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

using namespace StockPageTest;

// The stock window: its pages, the modes it opens in, and the refresh of the pages after a command saved.
class tst_TfrmStockDetails : public QObject {
    Q_OBJECT

private:
    // Finds the page control among the window's children by its object name pcMain.
    static QTabWidget* Tabs(QWidget& window) { return window.findChild<QTabWidget*>(QStringLiteral("pcMain")); }

    // Which pages still wait for their first load.
    static QList<bool> Marks(const TfrmStockDetails& window) {
        // One entry per page in page order, true where the frame still needs a refresh. Tests
        // compare it with literals such as {false, true, true, true, true}.
        QList<bool> marks;
        for (int page = 0; page < TfrmStockDetails::PageCount; ++page)
            marks << window.Frame(page)->NeedsRefresh();
        return marks;
    }

    // A receipt of 7 Delta expiring in 2026, as the delivery note dialog would save it.
    static void SaveReceipt(const StockWindowFixture::TDemo& demo) {
        // The note and its single receipt line go straight through data access. The window learns
        // of them only from the dialog's result and the refresh that follows.
        TDeliveryNote note =
            StockWindowFixture::Note(QStringLiteral("SZ-NEW"), QStringLiteral("Új Szállító Kft."),
                                     QStringLiteral("Szent Anna Orvan"), StockFixture::Day(2024, 5, 6));
        StockWindowFixture::AddLine(note.StockItems, TOperationTypes::DeliveryNoteReceipt, demo.Delta,
                                    StockFixture::Day(2026, 2, 28), 7, StockFixture::Day(2024, 5, 6));
        TAppContext::DataAccess().PutDeliveryNote(note);
    }

private slots:
    // Drops any modal handler a test left behind, for example when its window never opened, so it
    // cannot answer a window in the next test.
    void cleanup() { TModalDriver::Reset(); }

    // Five pages with their captions and titles; only the shown page loads.
    void pages() {
        TDemoDatabase db;
        // Built without a parent and not shown yet, so every page is still marked when the marks
        // are first compared.
        TfrmStockDetails window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("Készlet kezelés"));
        QTabWidget* tabs = Tabs(window);
        QCOMPARE(tabs->count(), 5);
        const QStringList captions{"Készletműveletek", "Átadás-átvételi jegyzőkönyvek", "Vények",
                                   "Más intézménynél levő készítmények", "Aktuális készlet"};
        const QStringList titles{"Készletlista", "Átadás-átvételi jegyzőkönyvek", "Vények listája",
                                 "Más intézménynél levő készítmények listája", "Aktuális készlet"};
        for (int page = 0; page < 5; ++page) {
            QCOMPARE(tabs->tabText(page), captions.at(page));
            QCOMPARE(window.Frame(page)->HeaderTitle(), titles.at(page));
            QCOMPARE(window.Frame(page)->findChild<QLabel*>(QStringLiteral("lbHeader"))->text(), titles.at(page));
            // Every page must carry a data-changed callback; refreshAfterAReceipt checks what
            // happens to the other pages once one of them saves.
            QVERIFY(window.Frame(page)->HasOnDataChanged());
        }
        QCOMPARE(Marks(window), (QList<bool>{true, true, true, true, true}));

        // Showing the window loads only the current page, page 0; the other four stay marked.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.ActivePage(), 0);
        QCOMPARE(Marks(window), (QList<bool>{false, true, true, true, true}));
        QVERIFY(window.StockItemList()->List()->Count() > 0);
        // Switching tabs loads page 2 on demand, so only its mark clears; the demo holds four
        // prescriptions.
        tabs->setCurrentIndex(2);
        QCOMPARE(Marks(window), (QList<bool>{false, true, false, true, true}));
        QCOMPARE(window.PrescriptionList()->List()->Count(), 4);
        // Back on a loaded page nothing reloads.
        const TStockItemList* loaded = window.StockItemList()->List();
        tabs->setCurrentIndex(0);
        QCOMPARE(window.StockItemList()->List(), loaded);
    }

    void modes_data() {
        // Per row: the mode given to ShowStockDetails, the page it must open on, the expected
        // index of the expiry combo on the current-stock page, and the marks. Only the opened page
        // is unmarked. Modes 0 and 1 open page 0, mode 2 opens page 3, and mode 3 opens page 4
        // with expiry choice 2.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("expiryChoice");
        QTest::addColumn<QList<bool>>("marks");
        QTest::newRow("stock lines") << 0 << 0 << 0 << QList<bool>{false, true, true, true, true};
        QTest::newRow("opening stock") << 1 << 0 << 0 << QList<bool>{false, true, true, true, true};
        QTest::newRow("waiting hand-overs") << 2 << 3 << 0 << QList<bool>{true, true, true, false, true};
        QTest::newRow("expiring stock") << 3 << 4 << 2 << QList<bool>{true, true, true, true, false};
    }

    // Each mode opens its page with its list loaded (and only that one); "Bezár" answers false.
    void modes() {
        QFETCH(int, mode);
        QFETCH(int, page);
        QFETCH(int, expiryChoice);
        QFETCH(QList<bool>, marks);
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        bool checked = false;
        // The handler runs while the window is modal inside ShowStockDetails, so every check
        // happens with the window up. checked proves that it ran at all.
        TModalDriver::WhenModal(
            [&](QWidget* modal) {
                auto* window = qobject_cast<TfrmStockDetails*>(modal);
                QVERIFY(window != nullptr);
                QCOMPARE(window->ActivePage(), page);
                QCOMPARE(Marks(*window), marks);
                QCOMPARE(window->ActualStockList()
                             ->findChild<QComboBox*>(QStringLiteral("cbExpirationOptions"))
                             ->currentIndex(),
                         expiryChoice);
                // In the expiring-stock mode the current-stock list shows three rows in column 0,
                // two of them for Béta.
                if (mode == TfrmStockDetails::sdmExpiringStock) {
                    // Béta tomorrow and Gamma yesterday; Alfa and Delta are far off.
                    QCOMPARE(ColumnTexts(List(window->ActualStockList()), 0),
                             (QStringList{"Gamma szirup", "Béta kenőcs", "Béta kenőcs"}));
                    SaveScreenshot(window, QStringLiteral("stock-mode3-expiring"));
                }
                if (mode == TfrmStockDetails::sdmStockOfOtherInstitutes)
                    QCOMPARE(window->StockListOfOtherInstituteItems()->List()->Count(), 2);
                checked = true;
                // Clicking bbClose ends the modal loop; ShowStockDetails then returns false, as
                // asserted below.
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbClose")), Qt::LeftButton);
            },
            "TfrmStockDetails");
        QVERIFY(!TfrmStockDetails::ShowStockDetails(nullptr, mode));
        QVERIFY(checked);
        // Only the opening-stock mode starts an entry, seen as exactly one AddStockItem() call;
        // every other mode opens no dialog.
        QCOMPARE(dialogs.Calls,
                 mode == TfrmStockDetails::sdmOpeningStock ? QStringList{"AddStockItem()"} : QStringList());
    }

    // The opening-stock mode starts the entry only for a user who may record stock; the window opens anyway.
    void openingStockWithoutTheRight() {
        // The demo user holds only the prescription right, not the right to record stock.
        TDemoDatabase db(RightPrescriptionHandling);
        TRecordingStockDialogs dialogs;
        // Rejecting closes the window. AllDone then confirms that the handler ran, so the window
        // did open.
        TModalDriver::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }, "TfrmStockDetails");
        QVERIFY(!TfrmStockDetails::ShowStockDetails(nullptr, TfrmStockDetails::sdmOpeningStock));
        QVERIFY(TModalDriver::AllDone());
        // No recorded call: the opening-stock entry was skipped for lack of the right.
        QCOMPARE(dialogs.Calls, QStringList());
    }

    // A receipt saved from the delivery note page shows there at once and on the stock line and current stock
    // pages when they are shown, without "Keresés".
    void refreshAfterAReceipt() {
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        TfrmStockDetails window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Page 4 is visited first so its rows are loaded and counted. After page 1 is shown, pages
        // 0, 1 and 4 are loaded and pages 2 and 3 are still marked.
        Tabs(window)->setCurrentIndex(4);
        const int before = window.ActualStockList()->List()->Count();
        Tabs(window)->setCurrentIndex(1);
        QCOMPARE(Marks(window), (QList<bool>{false, false, true, true, false}));
        // The demo holds three delivery notes.
        QCOMPARE(window.DeliveryNoteList()->List()->Count(), 3);

        // A cancelled dialog changes nothing.
        Action(window.DeliveryNoteList(), "aiIncomingDeliveryNote")->trigger();
        // Result is not yet true, so the recorded dialog returns without saving. Afterwards the
        // marks are unchanged, so a cancel marks no page.
        QCOMPARE(dialogs.Calls, QStringList{"AddDeliveryNote(5)"});
        QCOMPARE(Marks(window), (QList<bool>{false, false, true, true, false}));

        dialogs.Result = true;
        // Work runs inside the recorded dialog call, so the receipt is stored before the call
        // returns true.
        dialogs.Work = [&db] { SaveReceipt(db.Demo); };
        Action(window.DeliveryNoteList(), "aiIncomingDeliveryNote")->trigger();
        // After the save the shown page reloads at once, with four notes including SZ-NEW. Pages 0
        // and 4, loaded but hidden, are marked again; pages 2 and 3 were never loaded and stay
        // marked.
        QCOMPARE(window.DeliveryNoteList()->List()->Count(), 4);
        QVERIFY(ColumnTexts(List(window.DeliveryNoteList()), 0).contains(QStringLiteral("SZ-NEW")));
        QCOMPARE(Marks(window), (QList<bool>{true, false, true, true, true}));

        // Showing page 0 reloads it. The new line is found by its expiry text in column 2, with
        // the medicine in column 1 and the quantity 7 in column 3.
        Tabs(window)->setCurrentIndex(0);
        QTableView* lines = List(window.StockItemList());
        const int row = FindRow(lines, 2, QStringLiteral("2026.02.28"));
        QVERIFY(row >= 0);
        QCOMPARE(CellData(lines, row, 1, Qt::DisplayRole).toString(), QStringLiteral("Delta injekció"));
        QCOMPARE(CellData(lines, row, 3, Qt::DisplayRole).toString(), QStringLiteral("7"));

        Tabs(window)->setCurrentIndex(4);
        // The current-stock page gains exactly one row, for the new batch expiring 2026.02.28.
        QCOMPARE(window.ActualStockList()->List()->Count(), before + 1);
        QVERIFY(ColumnTexts(List(window.ActualStockList()), 1).contains(QStringLiteral("2026.02.28")));
        // After both pages are visited, the marks are back to where they were before the save.
        QCOMPARE(Marks(window), (QList<bool>{false, false, true, true, false}));
    }

    // A view never reloads: nothing was saved.
    void viewDoesNotRefresh() {
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        // The recorded dialog reports success, yet the view still leaves the list object and every
        // mark as they were.
        dialogs.Result = true;
        TfrmStockDetails window(nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const TStockItemList* loaded = window.StockItemList()->List();
        QTest::mouseClick(Button(window.StockItemList(), "bbView"), Qt::LeftButton);
        QCOMPARE(dialogs.Calls.size(), 1);
        QCOMPARE(window.StockItemList()->List(), loaded);
        QCOMPARE(Marks(window), (QList<bool>{false, true, true, true, true}));
    }
};

QTEST_MAIN(tst_TfrmStockDetails)
#include "tst_TfrmStockDetails.moc"
