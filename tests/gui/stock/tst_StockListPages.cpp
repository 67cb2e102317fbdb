/*
 * Drives the four stock list frames through Qt Test. Each slot builds a demo database with a
 * chosen set of rights and shows one frame in a real window through TShownPage. It then reads
 * headers, cell texts, colours, enabled actions and sort state from the frame's table and compares
 * them with fixed expectations. Commands are checked without real dialogs: TRecordingStockDialogs
 * and TRecordingPrompter collect calls and prompts, and the tests compare them in order.
 * Data-driven slots pair an _data method that declares columns and rows with a test that QFETCHes
 * them. cleanup runs after every slot and resets TModalDriver between tests.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TStockPageTestHelpers.h"
#include "TTestDatabase.h"
#include "TXlsxContent.h"
#include "core/business/TSortHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TListReader.h"
#include "gui/stock/TStockLevelChart.h"
#include "gui/stock/TfraActualStockList.h"
#include "gui/stock/TfraDeliveryNoteList.h"
#include "gui/stock/TfraStockItemList.h"
#include "gui/stock/TfraStockListOfOtherInstituteItems.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace StockPageTest;

// The four stock pages of the stock window, each in a frame of its own as the window holds it: columns,
// colours, sorting, the enabling of every command with and without the stock right, and what each command
// opens.
class tst_StockListPages : public QObject {
    Q_OBJECT

private:
    // A page inside a shown window, loaded as the stock window loads it when the page is shown.
    template <class TFrame> struct TShownPage {
        // Frame is built with &Window as its Qt parent, so the window deletes it and Frame is only
        // a borrowed pointer. This relies on Window being declared before Frame: members are
        // initialised in declaration order, so swapping the two fields would hand an unconstructed
        // widget to the frame.
        TShownPage() : Frame(new TFrame(&Window)) {
            // The layout makes the frame fill the window. The fixed size gives every run, and
            // every saved screenshot, the same geometry.
            auto* layout = new QVBoxLayout(&Window);
            layout->addWidget(Frame);
            Window.resize(1100, 600);
            Window.show();
            // On a timeout this only warns and carries on, so a later comparison is what fails in
            // an unexposed run.
            if (!QTest::qWaitForWindowExposed(&Window))
                qWarning("window not exposed");
            // This runs only after the window is shown and exposed, so every test reads a table
            // that is already loaded when the constructor returns.
            Frame->RefreshIfNeeded();
        }
        QWidget Window;
        TFrame* Frame;
    };

    // Collects the model's horizontal header texts in column order, using the default display role
    // of headerData. The count comes from the model, not from the visible header.
    static QStringList Headers(const QTableView* view) {
        QStringList headers;
        for (int i = 0; i < view->model()->columnCount(); ++i)
            headers << view->model()->headerData(i, Qt::Horizontal).toString();
        return headers;
    }

private slots:
    // Qt Test calls cleanup after each test function, including data rows, so a test that drove a
    // modal cannot leave TModalDriver state for the next one.
    void cleanup() { TModalDriver::Reset(); }

    // ---- Page 0: stock lines ----

    void stockLinesShown() {
        // The database is declared first so it is destroyed last, after the page and its frame are
        // gone. The same order is kept in every slot.
        TDemoDatabase db;
        TShownPage<TfraStockItemList> page;
        QTableView* view = List(page.Frame);
        QCOMPARE(Headers(view), (QStringList{"Készletmozgás", "Gyógyszer megnevezés", "Lejárat dátuma", "Mennyiség",
                                             "Rögzítés dátuma"}));
        // Oldest first (by the moment of recording), the first row selected.
        QCOMPARE(ColumnTexts(view, 0).first(), QStringLiteral("Nyítókészlet"));
        // Exactly one row is selected and it is the top one, so commands that need a selection are
        // usable right after loading.
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view->selectionModel()->selectedRows().first().row(), 0);
        // FindRow searches column 0 for the operation text. The result is checked to be
        // non-negative before it is used as a row.
        const int handOver = FindRow(view, 0, QStringLiteral("Kiadás más intézmény számára"));
        QVERIFY(handOver >= 0);
        QCOMPARE(CellData(view, handOver, 1, Qt::DisplayRole).toString(), QStringLiteral("Alfa tabletta"));
        // Expiry dates are shown as year.month.day with dots, here 2025.01.31.
        QCOMPARE(CellData(view, handOver, 2, Qt::DisplayRole).toString(), QStringLiteral("2025.01.31"));
        QCOMPARE(CellData(view, handOver, 3, Qt::DisplayRole).toString(), QStringLiteral("10"));
        // The alignment is masked with AlignRight because the role may also carry vertical flags
        // such as AlignVCenter, which would break a plain equality.
        QCOMPARE(CellData(view, handOver, 3, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);
        // The sort key CreationDate is what puts the opening stock on top.
        QCOMPARE(page.Frame->SortProperty().PropertyName, QStringLiteral("CreationDate"));
        // The medicine chooser starts on all products.
        auto* chooser = page.Frame->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
        QCOMPARE(chooser->currentText(), QStringLiteral("Össszes termék"));
        QCOMPARE(chooser->count(), 5);
        SaveScreenshot(&page.Window, QStringLiteral("stock-page0-lines"));
    }

    // Choosing a medicine and "Keresés" lists its lines only.
    void stockLinesSearch() {
        TDemoDatabase db;
        TShownPage<TfraStockItemList> page;
        auto* chooser = page.Frame->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
        // The entry text joins the medicine name and a code. If findText found nothing it would
        // return -1, and setCurrentIndex(-1) would leave the chooser without a current item.
        chooser->setCurrentIndex(chooser->findText(QStringLiteral("Gamma szirup - TK300")));
        QTest::mouseClick(Button(page.Frame, "bbSearch"), Qt::LeftButton);
        // The line of an old prescription's correction counts nothing and is not listed.
        QCOMPARE(ColumnTexts(List(page.Frame), 1), (QStringList{"Gamma szirup"}));
        // Both columns hold a single entry, so exactly one line of Gamma szirup is listed and it
        // is its opening stock.
        QCOMPARE(ColumnTexts(List(page.Frame), 0), (QStringList{"Nyítókészlet"}));
    }

    void stockLinesEnabling_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("enabled");
        // These seven commands are enabled on every row when all rights are held. The rows below
        // add the row-dependent ones in the order EnabledActions reports them. The comparison is
        // order-sensitive, so the position of each optional name matters.
        const QStringList always{"aiIncoming",
                                 "aiIncomingDeliveryNote",
                                 "aiIncomingFromOtherOrvan",
                                 "aiOutgoingPrescription",
                                 "aiOutgoingForOtherOrvan",
                                 "aiOutgoingForOtherInstitute",
                                 "aiStockWithdraw"};
        // Rebuilds the full expected list around the optional commands. For example,
        // with({"aiCorrection", "aiStockItemView"}) gives: aiIncoming, aiCorrection, then mid(1,
        // 2) adds aiIncomingDeliveryNote and aiIncomingFromOtherOrvan, then mid(3) adds
        // aiOutgoingPrescription through aiStockWithdraw, and aiStockItemView comes last. That
        // makes nine entries.
        const auto with = [&always](const QStringList& more) {
            QStringList all{"aiIncoming"};
            if (more.contains(QStringLiteral("aiCorrection")))
                all << QStringLiteral("aiCorrection");
            all << always.mid(1, 2);
            if (more.contains(QStringLiteral("aiIncomingFromOtherInstitute")))
                all << QStringLiteral("aiIncomingFromOtherInstitute");
            all << always.mid(3);
            if (more.contains(QStringLiteral("aiStockItemView")))
                all << QStringLiteral("aiStockItemView");
            return all;
        };
        // Opening stock, receipt and both prescription rows allow a correction. The hand-over row
        // instead allows aiIncomingFromOtherInstitute and no correction.
        QTest::newRow("opening stock") << int(AllRights) << "Nyítókészlet" << with({"aiCorrection", "aiStockItemView"});
        QTest::newRow("receipt") << int(AllRights) << "Bevételezés szállítólevéllel"
                                 << with({"aiCorrection", "aiStockItemView"});
        QTest::newRow("hand-over to an institution") << int(AllRights) << "Kiadás más intézmény számára"
                                                     << with({"aiIncomingFromOtherInstitute", "aiStockItemView"});
        QTest::newRow("prescription") << int(AllRights) << "Vénybeváltás" << with({"aiCorrection", "aiStockItemView"});
        QTest::newRow("prescription for the institution")
            << int(AllRights) << "Vény kiadás más intézmény számára" << with({"aiCorrection", "aiStockItemView"});
        // Clearing only the stock bit from AllRights leaves aiStockWithdraw as the single enabled
        // command, whatever the row.
        QTest::newRow("no stock right") << int(AllRights & ~RightStockHandling) << "Nyítókészlet"
                                        << QStringList{"aiStockWithdraw"};
        // With rights 0 the hand-over row gives the same single command, so that command does not
        // depend on any right.
        QTest::newRow("no right at all, hand-over")
            << 0 << "Kiadás más intézmény számára" << QStringList{"aiStockWithdraw"};
    }

    // Which commands a selected row allows; a user without the stock right has only "Selejtezés".
    void stockLinesEnabling() {
        QFETCH(int, rights);
        QFETCH(QString, operation);
        QFETCH(QStringList, enabled);
        // The rights value is handed to the demo database, which the page reads when it loads.
        TDemoDatabase db(rights);
        TShownPage<TfraStockItemList> page;
        const int row = FindRow(List(page.Frame), 0, operation);
        QVERIFY(row >= 0);
        SelectRow(List(page.Frame), row);
        QCOMPARE(EnabledActions(page.Frame), enabled);
        // The footer buttons must follow the enabling of their actions: bbCorrection goes with
        // aiCorrection and bbView with aiStockItemView.
        QCOMPARE(Button(page.Frame, "bbCorrection")->isEnabled(), enabled.contains(QStringLiteral("aiCorrection")));
        QCOMPARE(Button(page.Frame, "bbView")->isEnabled(), enabled.contains(QStringLiteral("aiStockItemView")));
        // The menu and the tool bar carry the same actions.
        auto* tools = page.Frame->findChild<QToolBar*>(QStringLiteral("tbActions"));
        auto* menu = page.Frame->findChild<QToolButton*>(QStringLiteral("bbOperations"))->menu();
        // QList<QAction*> equality compares pointers, so the menu and the tool bar must hold the
        // very same action objects in the same order, not copies.
        QCOMPARE(tools->actions(), menu->actions());
        // Ten equals the number of distinct names used across the enabling rows above.
        QCOMPARE(tools->actions().size(), 10);
    }

    void stockLinesCommands_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("view");
        // The %line, %receipt, %handover and %prescription placeholders are replaced by record ids
        // in stockLinesCommands. An empty correction means the row offers none, so no correction
        // call is expected.
        QTest::newRow("opening stock") << "Nyítókészlet"
                                       << "CorrectStockItem(%line)"
                                       << "ViewStockItem(%line)";
        QTest::newRow("receipt") << "Bevételezés szállítólevéllel"
                                 << "CorrectDeliveryNote(%receipt)"
                                 << "ViewDeliveryNote(%receipt)";
        QTest::newRow("hand-over") << "Kiadás más intézmény számára"
                                   << ""
                                   << "ViewDeliveryNote(%handover)";
        QTest::newRow("prescription") << "Vénybeváltás"
                                      << "CorrectPrescription(%prescription)"
                                      << "ViewPrescription(%prescription)";
    }

    // "Korrekció" and "Megtekint" (and the double click) open the dialog of the row's operation with the row,
    // its note or its prescription.
    void stockLinesCommands() {
        QFETCH(QString, operation);
        QFETCH(QString, correction);
        QFETCH(QString, view);
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        TShownPage<TfraStockItemList> page;
        const int row = FindRow(List(page.Frame), 0, operation);
        SelectRow(List(page.Frame), row);
        // ItemAt is given the view's row number, and the cast assumes this page's model holds
        // TStockItem entries.
        const auto* line = static_cast<const TStockItem*>(page.Frame->Model()->ItemAt(row));
        // text is taken by value, so the chained replace calls edit a copy. For example,
        // "ViewDeliveryNote(%receipt)" becomes "ViewDeliveryNote(" followed by the demo's receipt
        // note id and ")".
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("%line"), QString::number(line->Id))
                .replace(QStringLiteral("%receipt"), QString::number(db.Demo.ReceiptNote))
                .replace(QStringLiteral("%handover"), QString::number(db.Demo.OverdueHandOverNote))
                .replace(QStringLiteral("%prescription"), QString::number(db.Demo.OpenPrescription));
        };
        // The order of the clicks fixes the order of the recorded calls: correction, then view,
        // then the double click.
        QTest::mouseClick(Button(page.Frame, "bbCorrection"), Qt::LeftButton);
        QTest::mouseClick(Button(page.Frame, "bbView"), Qt::LeftButton);
        DoubleClickRow(List(page.Frame), row);
        QStringList expected;
        // For the hand-over row bbCorrection is disabled, and the test expects its click to record
        // nothing.
        if (!correction.isEmpty())
            expected << expand(correction);
        // The view call is expected twice: once from bbView and once from the double click on the
        // same row.
        expected << expand(view) << expand(view);
        QCOMPARE(dialogs.Calls, expected);
    }

    // The commands that start a new document, each with its operation.
    void stockLinesNewDocuments() {
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        TShownPage<TfraStockItemList> page;
        // The hand-over row is selected because it is the one that enables
        // aiIncomingFromOtherInstitute, so all eight commands below can fire.
        SelectRow(List(page.Frame), FindRow(List(page.Frame), 0, QStringLiteral("Kiadás más intézmény számára")));
        for (const char* name :
             {"aiIncoming", "aiIncomingDeliveryNote", "aiIncomingFromOtherOrvan", "aiIncomingFromOtherInstitute",
              "aiOutgoingPrescription", "aiOutgoingForOtherOrvan", "aiOutgoingForOtherInstitute", "aiStockWithdraw"})
            Action(page.Frame, name)->trigger();
        // Each trigger records exactly one call, in trigger order. aiIncoming and aiStockWithdraw
        // take no argument, and the other commands carry their operation number.
        QCOMPARE(dialogs.Calls,
                 (QStringList{"AddStockItem()", "AddDeliveryNote(5)", "AddDeliveryNote(9)", "AddDeliveryNote(13)",
                              "AddPrescription(16)", "AddDeliveryNote(14)", "AddDeliveryNote(15)", "StockWithdraw()"}));
    }

    // The same column twice turns the order; another column starts ascending; the selected line stays selected.
    void stockLinesSorting() {
        TDemoDatabase db;
        TShownPage<TfraStockItemList> page;
        QTableView* view = List(page.Frame);
        // A row is selected before sorting so the test can later check that the selection follows
        // the line through two re-sorts, not its row number.
        SelectRow(view, FindRow(view, 1, QStringLiteral("Gamma szirup")));
        // The first click on a column that is not the current sort key sorts it ascending.
        ClickHeader(view, 1);
        QStringList names = ColumnTexts(view, 1);
        QCOMPARE(names.first(), QStringLiteral("Alfa tabletta"));
        QCOMPARE(names.last(), QStringLiteral("Gamma szirup"));
        // Checks the whole column, not only its ends, against TSortHelper::CompareText, the
        // comparison the expectations here are written for.
        QVERIFY(std::is_sorted(names.begin(), names.end(),
                               [](const QString& a, const QString& b) { return TSortHelper::CompareText(a, b) < 0; }));
        QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 1);
        // A second click on the same column turns the order to descending.
        ClickHeader(view, 1);
        QCOMPARE(ColumnTexts(view, 1).first(), QStringLiteral("Gamma szirup"));
        QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The selected row is looked up afresh through the model, so the check holds only if the
        // selection moved with the line.
        const auto* selected = static_cast<const TStockItem*>(
            page.Frame->Model()->ItemAt(view->selectionModel()->selectedRows().first().row()));
        QCOMPARE(selected->TTTName, QStringLiteral("Gamma szirup"));
        // Switching to the quantity column starts ascending again, from 1 up to 50, even though
        // the previous column was descending.
        ClickHeader(view, 3);
        const QStringList quantities = ColumnTexts(view, 3);
        QCOMPARE(quantities.first(), QStringLiteral("1"));
        QCOMPARE(quantities.last(), QStringLiteral("50"));
        QCOMPARE(page.Frame->SortProperty().PropertyName, QStringLiteral("Quantity"));
        QVERIFY(!page.Frame->SortProperty().Descending);
    }

    // A long list shows its first portion at once and reads on as it is scrolled to the end; a column click reads
    // the rest first, so the whole list is sorted; a reload starts again from the first portion.
    void stockLinesReadInPortions() {
        // The fixture below uses a recursive CTE and strftime in SQLite syntax, so the server
        // configuration skips this test.
        if (TTestDatabase::IsServerRun())
            QSKIP("fills the journal with SQLite's date functions");
        TDemoDatabase db;
        // 1,500 opening-stock lines of one medicine, each its own group (expiry day), written after the demo.
        StockFixture::Scalar(
            TAppContext::DataAccess(),
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500)\n"
                           "insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate,\n"
                           "  Quantity, StockDate, CreationDate)\n"
                           "select 0, 0, 1, (select min(ID) from TTT),\n"
                           "  strftime('%Y-%m-%dT00:00:00.000', '2030-01-01', '+' || i || ' days'), i,\n"
                           "  '2099-01-01T00:00:00.000', '2099-01-01T00:00:00.000' from n"));
        // Groups are counted rather than inserted lines, and the demo's own groups make the total
        // exceed 1500.
        const int total = StockFixture::Count(TAppContext::DataAccess(), QStringLiteral("StockItemGroup"));
        QVERIFY(total > 1500);
        TShownPage<TfraStockItemList> page;
        QTableView* view = List(page.Frame);
        // Only the first portion is read, and canFetchMore reports that more rows remain.
        QCOMPARE(view->model()->rowCount(), TListReader::PortionSize);
        QVERIFY(view->model()->canFetchMore(QModelIndex()));
        // Scrolling to the bottom asks the model for more. processEvents lets that fetch run
        // before the count is checked, and the test expects the whole list after this one scroll.
        view->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(view->model()->rowCount(), total);
        QVERIFY(!view->model()->canFetchMore(QModelIndex()));

        // A search reloads, which drops back to a single portion.
        QTest::mouseClick(Button(page.Frame, "bbSearch"), Qt::LeftButton);
        QCOMPARE(view->model()->rowCount(), TListReader::PortionSize);
        // A header click must read all remaining rows before sorting, or the sort would order only
        // the first portion.
        ClickHeader(view, 3);
        QCOMPARE(view->model()->rowCount(), total);
        // The second click sorts quantities descending, so the inserted line with quantity 1500
        // tops the list, above every demo line.
        ClickHeader(view, 3);
        QCOMPARE(CellData(view, 0, 3, Qt::DisplayRole).toString(), QStringLiteral("1500"));
    }

    // ---- Page 1: delivery notes ----

    void deliveryNotesShown() {
        TDemoDatabase db;
        TShownPage<TfraDeliveryNoteList> page;
        QTableView* view = List(page.Frame);
        QCOMPARE(Headers(view), (QStringList{"Szállítólevél száma", "Kelte", "Partner neve", "Kapcsolódó művelet"}));
        // The default order is by date ascending: 2024.02.10, then 2024.03.01, then 2024.05.01.
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"SZ-1", "AT-1", "AT-2"}));
        QCOMPARE(ColumnTexts(view, 1), (QStringList{"2024.02.10", "2024.03.01", "2024.05.01"}));
        // The supplier on a receipt, the receiver on a hand-over.
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"Nagyker Kft.", "Szent Márton Kórház", "Kis Rendelő"}));
        QCOMPARE(ColumnTexts(view, 3), (QStringList{"Bevételezés szállítólevéllel", "Kiadás más intézmény számára",
                                                    "Kiadás más intézmény számára"}));
        QCOMPARE(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchDeliveryNoteNumber"))->maxLength(), 18);
        QCOMPARE(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchCompanyName"))->maxLength(), 100);
        SaveScreenshot(&page.Window, QStringLiteral("stock-page1-notes"));
    }

    void deliveryNotesSearch_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QStringList>("numbers");
        // "AT" matches part of both hand-over numbers, so the number field matches substrings, not
        // whole numbers.
        QTest::newRow("number part") << "AT"
                                     << "" << QStringList{"AT-1", "AT-2"};
        // The lower-case "márton" finds "Szent Márton Kórház", so the partner search ignores case,
        // including accented letters.
        QTest::newRow("partner, other case") << ""
                                             << "márton" << QStringList{"AT-1"};
        // "1" alone matches SZ-1 and AT-1, and "kft" alone matches only Nagyker Kft., so the two
        // fields are combined with AND, leaving SZ-1.
        QTest::newRow("both") << "1"
                              << "kft" << QStringList{"SZ-1"};
        // A percent sign would match everything as a LIKE wildcard. The expected empty list shows
        // it is searched as a literal character.
        QTest::newRow("a percent sign is a letter") << "%"
                                                    << "" << QStringList();
    }

    void deliveryNotesSearch() {
        QFETCH(QString, number);
        QFETCH(QString, partner);
        QFETCH(QStringList, numbers);
        TDemoDatabase db;
        TShownPage<TfraDeliveryNoteList> page;
        // An empty value leaves its field empty, so that field does not narrow the search.
        TypeText(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchDeliveryNoteNumber")), number);
        TypeText(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchCompanyName")), partner);
        QTest::mouseClick(Button(page.Frame, "bbSearch"), Qt::LeftButton);
        QCOMPARE(ColumnTexts(List(page.Frame), 0), numbers);
    }

    void deliveryNotesEnabling_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("enabled");
        // A receipt note allows correction but not aiIncomingFromOtherInstitute, and a hand-over
        // note is the reverse. Both allow viewing, and neither offers aiIncoming nor
        // aiOutgoingPrescription on this page.
        QTest::newRow("receipt") << int(AllRights) << "SZ-1"
                                 << QStringList{"aiIncomingDeliveryNote",  "aiIncomingFromOtherOrvan",
                                                "aiOutgoingForOtherOrvan", "aiOutgoingForOtherInstitute",
                                                "aiStockWithdraw",         "aiDeliveryNoteCorrection",
                                                "aiDeliveryNoteView"};
        QTest::newRow("hand-over") << int(AllRights) << "AT-1" << QStringList{"aiIncomingDeliveryNote",
                                                                              "aiIncomingFromOtherOrvan",
                                                                              "aiIncomingFromOtherInstitute",
                                                                              "aiOutgoingForOtherOrvan",
                                                                              "aiOutgoingForOtherInstitute",
                                                                              "aiStockWithdraw",
                                                                              "aiDeliveryNoteView"};
        // Holding only the prescription right leaves aiStockWithdraw as the single enabled
        // command.
        QTest::newRow("no stock right") << int(RightPrescriptionHandling) << "AT-1" << QStringList{"aiStockWithdraw"};
    }

    void deliveryNotesEnabling() {
        QFETCH(int, rights);
        QFETCH(QString, number);
        QFETCH(QStringList, enabled);
        TDemoDatabase db(rights);
        TShownPage<TfraDeliveryNoteList> page;
        SelectRow(List(page.Frame), FindRow(List(page.Frame), 0, number));
        QCOMPARE(EnabledActions(page.Frame), enabled);
    }

    // Each command with its operation or the selected note; "Kapcsolódó művelet" sorts by the note number.
    void deliveryNotesCommandsAndSorting() {
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        TShownPage<TfraDeliveryNoteList> page;
        QTableView* view = List(page.Frame);
        SelectRow(view, FindRow(view, 0, QStringLiteral("AT-1")));
        // With the hand-over AT-1 selected, aiIncomingFromOtherInstitute resumes that note, so the
        // expected call is ResumeDeliveryNote with its id rather than a new note.
        for (const char* name : {"aiIncomingDeliveryNote", "aiIncomingFromOtherOrvan", "aiIncomingFromOtherInstitute",
                                 "aiOutgoingForOtherOrvan", "aiOutgoingForOtherInstitute", "aiStockWithdraw"})
            Action(page.Frame, name)->trigger();
        // AT-1 is the demo's overdue hand-over, so the double click records ViewDeliveryNote with
        // OverdueHandOverNote.
        DoubleClickRow(view, FindRow(view, 0, QStringLiteral("AT-1")));
        // SZ-1 is the receipt, and its correction opens CorrectDeliveryNote with ReceiptNote.
        SelectRow(view, FindRow(view, 0, QStringLiteral("SZ-1")));
        QTest::mouseClick(Button(page.Frame, "bbCorrection"), Qt::LeftButton);
        const QString handOver = QString::number(db.Demo.OverdueHandOverNote);
        const QString receipt = QString::number(db.Demo.ReceiptNote);
        QCOMPARE(dialogs.Calls,
                 (QStringList{"AddDeliveryNote(5)", "AddDeliveryNote(9)", "ResumeDeliveryNote(" + handOver + ")",
                              "AddDeliveryNote(14)", "AddDeliveryNote(15)", "StockWithdraw()",
                              "ViewDeliveryNote(" + handOver + ")", "CorrectDeliveryNote(" + receipt + ")"}));

        ClickHeader(view, 3);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"AT-1", "AT-2", "SZ-1"}));
        // Column 0 had not been clicked, yet the expected result is descending. Column 3 had just
        // sorted by the same note number.
        ClickHeader(view, 0);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"SZ-1", "AT-2", "AT-1"}));
        // Partner names ascending: Kis, then Nagyker, then Szent.
        ClickHeader(view, 2);
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"Kis Rendelő", "Nagyker Kft.", "Szent Márton Kórház"}));
        // Dates ascending: SZ-1 on 02.10, AT-1 on 03.01, AT-2 on 05.01. The second click below
        // reverses this.
        ClickHeader(view, 1);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"SZ-1", "AT-1", "AT-2"}));
        ClickHeader(view, 1);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"AT-2", "AT-1", "SZ-1"}));
    }

    // ---- Page 3: stock at other institutions ----

    // The hand-over that waits too long is red; the recent one keeps the list's colour.
    void otherInstitutesShown() {
        TDemoDatabase db;
        TShownPage<TfraStockListOfOtherInstituteItems> page;
        QTableView* view = List(page.Frame);
        QCOMPARE(Headers(view), (QStringList{"Intézmény neve", "Gyógyszer megnevezés", "Szállítólevél száma",
                                             "Teljesítés dátuma", "Átadott mennyiség", "Visszavett mennyiség",
                                             "Beváltott mennyiség", "Kintlevő mennyiség"}));
        // Column 2 holds the note number, so each hand-over is found by its note.
        const int overdue = FindRow(view, 2, QStringLiteral("AT-1"));
        const int recent = FindRow(view, 2, QStringLiteral("AT-2"));
        QVERIFY(overdue >= 0 && recent >= 0);
        QStringList cells;
        // All eight cells of the overdue row are checked. The outstanding 6 equals handed over 10,
        // less returned 0, less redeemed 4.
        for (int column = 0; column < 8; ++column)
            cells << CellData(view, overdue, column, Qt::DisplayRole).toString();
        QCOMPARE(cells,
                 (QStringList{"Szent Márton Kórház", "Alfa tabletta", "AT-1", "2024.03.01", "10", "0", "4", "6"}));
        // An invalid QColor() means no foreground colour is set for the row, so the view's own
        // colour applies.
        QCOMPARE(RowColor(view, overdue), QColor(255, 0, 0));
        QCOMPARE(RowColor(view, recent), QColor());
        QCOMPARE(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchInstituteName"))->maxLength(), 100);
        QCOMPARE(page.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchDeliveryNoteNumber"))->maxLength(), 11);
        // The recent row is selected so the screenshot shows the red overdue row unselected.
        SelectRow(view, recent);
        SaveScreenshot(&page.Window, QStringLiteral("stock-page3-other-institutes"));

        // A click on a column sorts: by the note number, then the other way round.
        ClickHeader(view, 2);
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"AT-1", "AT-2"}));
        ClickHeader(view, 2);
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"AT-2", "AT-1"}));
    }

    // Within the allowed days the same hand-over is not red.
    void otherInstitutesInTime() {
        TDemoDatabase db;
        // The clock is fixed 30 days after AT-1's completion date of 2024.03.01. On that day the
        // row must keep the list's default colour.
        TAppContext::SetClock(std::make_shared<TFixedClock>(StockFixture::Day(2024, 3, 31)));
        TShownPage<TfraStockListOfOtherInstituteItems> page;
        QCOMPARE(RowColor(List(page.Frame), FindRow(List(page.Frame), 2, QStringLiteral("AT-1"))), QColor());
    }

    void otherInstitutesCommands_data() {
        QTest::addColumn<int>("rights");
        // Each row gives one right alone, so only the stock bit differs between the cases.
        QTest::newRow("stock right") << int(RightStockHandling);
        QTest::newRow("no stock right") << int(RightPrescriptionHandling);
    }

    void otherInstitutesCommands() {
        QFETCH(int, rights);
        TDemoDatabase db(rights);
        TRecordingStockDialogs dialogs;
        TShownPage<TfraStockListOfOtherInstituteItems> page;
        QTableView* view = List(page.Frame);
        const int row = FindRow(view, 2, QStringLiteral("AT-1"));
        SelectRow(view, row);
        // One flag decides both the enabling and the calls expected below. Without the stock
        // right, neither the triggers nor the double click may record anything.
        const bool allowed = rights & RightStockHandling;
        const QStringList enabled = allowed ? QStringList{"aiIncomingFromOtherInstitute",
                                                          "aiOutgoingPrescriptionForOtherInstitute", "aiStockItemView"}
                                            : QStringList();
        QCOMPARE(EnabledActions(page.Frame), enabled);
        // Correction is never enabled on this page, with or without the right.
        QVERIFY(!Button(page.Frame, "bbCorrection")->isEnabled());
        for (const char* name : {"aiIncomingFromOtherInstitute", "aiOutgoingPrescriptionForOtherInstitute"})
            Action(page.Frame, name)->trigger();
        DoubleClickRow(view, row);
        // The new prescription is given the listed item's own Id, while resuming and viewing use
        // the hand-over note's id.
        const auto* item = static_cast<const TStockOfOtherInstituteViewItem*>(page.Frame->Model()->ItemAt(row));
        const QString note = QString::number(db.Demo.OverdueHandOverNote);
        const QStringList calls =
            allowed ? QStringList{"ResumeDeliveryNote(" + note + ")",
                                  "AddPrescriptionForOtherInstitute(" + QString::number(item->Id) + ")",
                                  "ViewResumedDeliveryNote(" + note + ")"}
                    : QStringList();
        QCOMPARE(dialogs.Calls, calls);
    }

    // ---- Page 4: current stock ----

    // Expired rows red and bold, expiring ones orange, the others as the list draws them.
    void actualStockColours() {
        TDemoDatabase db;
        TShownPage<TfraActualStockList> page;
        QTableView* view = List(page.Frame);
        QCOMPARE(Headers(view), (QStringList{"Gyógyszer megnevezés", "Lejárat dátuma", "Mennyiség"}));
        // Earliest expiry first; only what is on hand.
        QCOMPARE(ColumnTexts(view, 1),
                 (QStringList{"2024.05.05", "2024.05.07", "2024.06.30", "2025.01.31", "2025.05.06", "2025.06.30"}));
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"Gamma szirup", "Béta kenőcs", "Béta kenőcs", "Alfa tabletta",
                                                    "Delta injekció", "Alfa tabletta"}));
        // 50 less the hand-over of 10 and the prescription of 2; the other institution's 4 count nothing here.
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"3", "4", "10", "38", "8", "20"}));
        // The first row, expiring 2024.05.05, is red; the next two, 2024.05.07 and 2024.06.30, are
        // orange; the rest have no set colour. The filter rows below select the same groups.
        const QList<QColor> colours{QColor(255, 0, 0), QColor(255, 126, 0), QColor(255, 126, 0), QColor(), QColor(),
                                    QColor()};
        for (int row = 0; row < colours.size(); ++row) {
            QCOMPARE(RowColor(view, row), colours.at(row));
            // Only the red, expired row is bold.
            QCOMPARE(RowBold(view, row), row == 0);
        }
        // Every column of a row has the row's colour.
        QCOMPARE(CellData(view, 0, 2, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        // Row 4 is Delta injekció. The chart is updated explicitly so the screenshot shows it.
        SelectRow(view, 4);
        page.Frame->UpdateChart();
        SaveScreenshot(&page.Window, QStringLiteral("stock-page4-actual"));
    }

    void actualStockFilters_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("expiries");
        // The choice is a combo index. Index 1 drops the red row, 2 keeps the red and orange rows,
        // and 3 keeps only the red one, matching the colours test.
        QTest::newRow("not expired") << 1
                                     << QStringList{"2024.05.07", "2024.06.30", "2025.01.31", "2025.05.06",
                                                    "2025.06.30"};
        QTest::newRow("expiring and expired") << 2 << QStringList{"2024.05.05", "2024.05.07", "2024.06.30"};
        QTest::newRow("expired") << 3 << QStringList{"2024.05.05"};
    }

    void actualStockFilters() {
        QFETCH(int, choice);
        QFETCH(QStringList, expiries);
        TDemoDatabase db;
        TShownPage<TfraActualStockList> page;
        auto* options = page.Frame->findChild<QComboBox*>(QStringLiteral("cbExpirationOptions"));
        // The combo is checked to have four entries, and entry 2 has the expected text, so the
        // indices in the data rows point where they should.
        QCOMPARE(options->count(), 4);
        QCOMPARE(options->itemText(2), QStringLiteral("Lejáró és lejárt tételek"));
        options->setCurrentIndex(choice);
        QTest::mouseClick(Button(page.Frame, "bbSearch"), Qt::LeftButton);
        QCOMPARE(ColumnTexts(List(page.Frame), 1), expiries);
    }

    // Only "Selejtezés" and "Export", for everybody; the footer buttons and the double click do nothing.
    void actualStockCommands() {
        // Rights 0 on purpose: both commands must be there even for a user with no right at all.
        TDemoDatabase db(0);
        TRecordingStockDialogs dialogs;
        TShownPage<TfraActualStockList> page;
        QCOMPARE(EnabledActions(page.Frame), (QStringList{"aiStockWithdraw", "aiExport"}));
        QVERIFY(!Button(page.Frame, "bbCorrection")->isEnabled());
        QVERIFY(!Button(page.Frame, "bbView")->isEnabled());
        // A double click on a row must open nothing, so the recorded list stays empty.
        DoubleClickRow(List(page.Frame), 0);
        QCOMPARE(dialogs.Calls, QStringList());
        Action(page.Frame, "aiStockWithdraw")->trigger();
        QCOMPARE(dialogs.Calls, QStringList{"StockWithdraw()"});
        // Quantities ascending: 3, 4, 8, 10, 20, 38.
        ClickHeader(List(page.Frame), 2);
        QCOMPARE(ColumnTexts(List(page.Frame), 2), (QStringList{"3", "4", "8", "10", "20", "38"}));
        // Names ascending put Alfa tabletta first.
        ClickHeader(List(page.Frame), 0);
        QCOMPARE(ColumnTexts(List(page.Frame), 0).first(), QStringLiteral("Alfa tabletta"));
    }

    // The export writes the list's rows in its order with the institution's and the catalogue's data.
    void actualStockExport() {
        TDemoDatabase db;
        TRecordingPrompter prompter;
        QTemporaryDir folder;
        // The file sits in a QTemporaryDir, which removes it with the folder when the test ends.
        const QString fileName = folder.filePath(QStringLiteral("keszlet.xlsx"));
        // The file name is queued in the prompter, so the export's file prompt is answered without
        // a dialog.
        prompter.AddFileName(fileName);
        TShownPage<TfraActualStockList> page;
        Action(page.Frame, "aiExport")->trigger();
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az Excel export sikeresen elkészült."));
        const TXlsxContent sheet(fileName);
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{"Készlet kimutatás"});
        // Row 1 holds bold headings from column A to column I, and data starts on row 2.
        QCOMPARE(sheet.Cell(QStringLiteral("A1")).Value, QStringLiteral("Felhasználó Orvan kódja"));
        QCOMPARE(sheet.Cell(QStringLiteral("I1")).Value, QStringLiteral("Kimutatás lekérésének dátuma"));
        QVERIFY(sheet.Cell(QStringLiteral("A1")).Bold);
        QCOMPARE(sheet.Cell(QStringLiteral("A2")).Value, QStringLiteral("0100424123"));
        // The "@" format stores the cell as text, so the value's leading zero is kept.
        QCOMPARE(sheet.Cell(QStringLiteral("A2")).NumberFormat, QStringLiteral("@"));
        // Row 2 is the list's first row: Gamma szirup with quantity 3 and expiry 2024.05.05, so
        // the sheet follows the list's order.
        QCOMPARE(sheet.Cell(QStringLiteral("C2")).Value, QStringLiteral("300"));
        QCOMPARE(sheet.Cell(QStringLiteral("D2")).Value, QStringLiteral("Gamma szirup"));
        QCOMPARE(sheet.Cell(QStringLiteral("E2")).Value, QStringLiteral("30 x"));
        QCOMPARE(sheet.Cell(QStringLiteral("F2")).Value, QStringLiteral("3"));
        QCOMPARE(sheet.Cell(QStringLiteral("G2")).Value.toDouble(), StockFixture::Day(2024, 5, 5).Days());
        QCOMPARE(sheet.Cell(QStringLiteral("I2")).Value.toDouble(), StockFixture::Day(2024, 5, 6).Days());
        // Six list rows fill sheet rows 2 to 7, so D7 is the last one, Alfa tabletta of
        // 2025.06.30, and row 8 does not exist.
        QCOMPARE(sheet.Cell(QStringLiteral("D7")).Value, QStringLiteral("Alfa tabletta"));
        QVERIFY(!sheet.HasCell(QStringLiteral("A8")));
    }

    // A medicine that is no longer valid today stops the export with the sheet's error; nothing is written.
    void actualStockExportOfAnOldMedicine() {
        TDemoDatabase db;
        TRecordingPrompter prompter;
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("keszlet.xlsx"));
        prompter.AddFileName(fileName);
        TShownPage<TfraActualStockList> page;
        // Delta's validity ended yesterday; its stock is still listed.
        QSqlQuery query = TAppContext::DataAccess().Prepare(
            QStringLiteral("update TTT set QAV_VEGE = '20240505' where QAV_TTT = '400'"));
        TDataAccess::Execute(query);
        // The medicine list is released after the direct table update and before the export runs.
        TMedicineService::ReleaseMedicineList();
        Action(page.Frame, "aiExport")->trigger();
        // The failure is reported as an error dialog whose short text names the file and whose
        // long text names the medicine.
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription,
                 QStringLiteral("Hiba történt a(z) %1 táblázat elkészítése közben!").arg(fileName));
        QVERIFY2(prompter.Last().LongDescription.contains(QStringLiteral("Delta injekció")),
                 qPrintable(prompter.Last().LongDescription));
        // The export writes nothing at all when it fails, not even a partial file.
        QVERIFY(!QFile::exists(fileName));
    }

    // The chart follows the selected row's medicine: its day-end levels and the expiry days on hand.
    void actualStockChart() {
        TDemoDatabase db;
        TShownPage<TfraActualStockList> page;
        QTableView* view = List(page.Frame);
        // Row 3 follows the list's expiry order checked above.
        SelectRow(view, 3); // Alfa 2025.01.31
        // For this first selection the chart is updated by hand. The second selection below relies
        // on the page itself, so QTRY_COMPARE polls until the title changes.
        page.Frame->UpdateChart();
        const TStockLevelChart* chart = page.Frame->Chart();
        QCOMPARE(chart->Title(), QStringLiteral("Alfa tabletta"));
        QStringList levels;
        for (const TStockLevelPoint& point : chart->Levels())
            levels << point.Day.ToDate().toString(Qt::ISODate) + QLatin1Char('=') + QString::number(point.Level);
        // Day-end levels: 50, then plus 20 makes 70, minus the hand-over of 10 makes 60, then
        // unchanged at 60 on 04-05, and minus 2 makes 58. The final 58 equals the list's 38 plus
        // 20 for Alfa.
        QCOMPARE(levels,
                 (QStringList{"2024-01-02=50", "2024-02-10=70", "2024-03-01=60", "2024-04-05=60", "2024-04-20=58"}));
        // Alfa has two expiry days on hand, 2025.01.31 and 2025.06.30, and the first holds 38.
        QCOMPARE(chart->Expiries().size(), 2);
        QCOMPARE(chart->Expiries().at(0).Day, StockFixture::Day(2025, 1, 31));
        QCOMPARE(chart->Expiries().at(0).Quantity, 38.0);
        SaveScreenshot(&page.Window, QStringLiteral("stock-page4-chart-alfa"));
        SelectRow(view, 1); // Béta, expiring
        QTRY_COMPARE(chart->Title(), QStringLiteral("Béta kenőcs"));
        // Béta's earliest expiry is in the expiring state, matching its orange row.
        QCOMPARE(chart->Expiries().first().State, TStockListRules::esExpiring);
        SaveScreenshot(&page.Window, QStringLiteral("stock-page4-chart-beta"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_StockListPages)
#include "tst_StockListPages.moc"
