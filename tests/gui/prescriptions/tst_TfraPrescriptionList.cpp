/*
 * Exercises the prescription page frame inside a plain host window, against demo data that holds
 * four prescriptions, VENY-0001 to VENY-0004. TShownList builds, shows and refreshes the frame;
 * each test then reads the table's column texts and drives the search fields, header clicks and
 * actions. Commands that open dialogs go to TRecordingStockDialogs, which records each call in
 * Calls. Its Result and Work fields make a command report a saved change so the page reloads. The
 * export test answers the file prompt through TRecordingPrompter and reads the written workbook
 * back with TXlsxContent.
 */
#include "../stock/TStockPageTestHelpers.h"
#include "TRecordingPrompter.h"
#include "TXlsxContent.h"
#include "gui/prescriptions/TfraPrescriptionList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace StockPageTest;

// The prescription page of the stock window: search, columns, sorting, the commands and their rules, export.
class tst_TfraPrescriptionList : public QObject {
    Q_OBJECT

private:
    // Host window whose only widget is the frame. Window is declared before Frame, so it is built
    // first and can be the frame's parent in the initializer; the window then owns the frame and
    // deletes it with itself.
    struct TShownList {
        TShownList() : Frame(new TfraPrescriptionList(&Window)) {
            auto* layout = new QVBoxLayout(&Window);
            layout->addWidget(Frame);
            Window.resize(1100, 500);
            Window.show();
            if (!QTest::qWaitForWindowExposed(&Window))
                qWarning("window not exposed");
            // Loads the rows once the window is exposed; the tests read the table straight after
            // construction.
            Frame->RefreshIfNeeded();
        }
        QWidget Window;
        TfraPrescriptionList* Frame;
    };

    // Identifier column texts in the order shown, so the result follows sorting and searches.
    static QStringList Ids(const TShownList& list) { return ColumnTexts(List(list.Frame), 0); }

private slots:
    // One row per prescription and medicine in order of creation, with that medicine and the operation of its first
    // line. An old prescription's correction, whose only line is cancelled at once, still names both.
    void shown() {
        // Demo data: four prescriptions for two patients and three medicines, seen in the expected
        // columns below.
        TDemoDatabase db;
        TShownList list;
        QTableView* view = List(list.Frame);
        QStringList headers;
        // Header texts are read from the model for every column, so an added or missing column
        // fails the comparison.
        for (int i = 0; i < view->model()->columnCount(); ++i)
            headers << view->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Vényazonosító", "Beváltás időpontja", "Gyógyszer megnevezés", "Azonosító",
                                       "Név", "Művelet"}));
        QCOMPARE(Ids(list), (QStringList{"VENY-0001", "VENY-0002", "VENY-0003", "VENY-0004"}));
        // Creation order, not date order: VENY-0002 has the earliest redemption date.
        QCOMPARE(ColumnTexts(view, 1), (QStringList{"2024.04.20", "2024.03.15", "2024.04.02", "2024.04.05"}));
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"Alfa tabletta", "Béta kenőcs", "Gamma szirup", "Alfa tabletta"}));
        QCOMPARE(ColumnTexts(view, 3), (QStringList{"111111110", "222222220", "111111110", "222222220"}));
        QCOMPARE(ColumnTexts(view, 4), (QStringList{"Kiss Anna", "Nagy Béla", "Kiss Anna", "Nagy Béla"}));
        QCOMPARE(ColumnTexts(view, 5), (QStringList{"Vénybeváltás", "Vénybeváltás", "Régi vény korrekciója",
                                                    "Vény kiadás más intézmény számára"}));
        // 100 characters for an identifier fragment and 11 for a patient number, the length of a
        // grouped TAJ such as 222-222-220.
        QCOMPARE(list.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchPrescriptionId"))->maxLength(), 100);
        QCOMPARE(list.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchIdNumber"))->maxLength(), 11);
        SaveScreenshot(&list.Window, QStringLiteral("stock-page2-prescriptions"));
    }

    // Each row gives the identifier fragment, the medicine entry text, the patient number fragment
    // and the identifiers expected.
    void search_data() {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<QString>("medicine");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no filter") << ""
                                   << ""
                                   << "" << QStringList{"VENY-0001", "VENY-0002", "VENY-0003", "VENY-0004"};
        QTest::newRow("identifier part") << "0002"
                                         << ""
                                         << "" << QStringList{"VENY-0002"};
        // 2222 occurs only in patient 222222220, who holds VENY-0002 and VENY-0004.
        QTest::newRow("patient part") << ""
                                      << ""
                                      << "2222" << QStringList{"VENY-0002", "VENY-0004"};
        // The medicine is chosen by its combo text, which is the name followed by the code.
        QTest::newRow("medicine") << ""
                                  << "Alfa tabletta - TK100"
                                  << "" << QStringList{"VENY-0001", "VENY-0004"};
        // The filters combine: 1 alone keeps only VENY-0001, patient 111 keeps 0001 and 0003, and
        // the medicine keeps 0001 and 0004, so all three together leave VENY-0001.
        QTest::newRow("all three") << "1"
                                   << "Alfa tabletta - TK100"
                                   << "111" << QStringList{"VENY-0001"};
        // No identifier contains an underscore; the empty result shows it is matched as a plain
        // character and not as a one-character wildcard.
        QTest::newRow("underscore is a letter") << "_"
                                                << ""
                                                << "" << QStringList();
    }

    void search() {
        QFETCH(QString, idText);
        QFETCH(QString, medicine);
        QFETCH(QString, patient);
        QFETCH(QStringList, ids);
        TDemoDatabase db;
        TShownList list;
        // Empty texts are typed as well, which leaves those filters off.
        TypeText(list.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchPrescriptionId")), idText);
        TypeText(list.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchIdNumber")), patient);
        if (!medicine.isEmpty()) {
            auto* chooser = list.Frame->findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
            chooser->setCurrentIndex(chooser->findText(medicine));
            // Fails when findText returned -1, and it also rejects index 0, so a medicine entry
            // after the first must be selected.
            QVERIFY(chooser->currentIndex() > 0);
        }
        // The list changes only after this click, not while typing.
        QTest::mouseClick(Button(list.Frame, "bbPrescriptionSearch"), Qt::LeftButton);
        QCOMPARE(Ids(list), ids);
    }

    // Each row gives the logged-in rights, the prescription to select and the action names
    // expected to be enabled, in the order EnabledActions returns them.
    void enabling_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("open") << int(AllRights) << "VENY-0001"
                              << QStringList{"aiOutgoingPrescription", "aiOutgoingPrescriptionCorrection",
                                             "aiPrescriptionStorno", "aiPrescriptionView", "aiExportPrescription"};
        // Reported: everything except the cancellation.
        QTest::newRow("reported: no cancellation")
            << int(AllRights) << "VENY-0002"
            << QStringList{"aiOutgoingPrescription", "aiOutgoingPrescriptionCorrection", "aiPrescriptionView",
                           "aiExportPrescription"};
        // Only the new redemption, view and export; neither correction nor cancellation.
        QTest::newRow("old prescription's correction: view only")
            << int(AllRights) << "VENY-0003"
            << QStringList{"aiOutgoingPrescription", "aiPrescriptionView", "aiExportPrescription"};
        QTest::newRow("for another institution")
            << int(AllRights) << "VENY-0004"
            << QStringList{"aiOutgoingPrescription", "aiOutgoingPrescriptionCorrection", "aiPrescriptionStorno",
                           "aiPrescriptionView", "aiExportPrescription"};
        // Whoever may redeem prescriptions may look at them; the commands that change stock stay with the stock
        // right, which alone still gives them all.
        QTest::newRow("prescription right only")
            << int(RightPrescriptionHandling) << "VENY-0001" << QStringList{"aiPrescriptionView"};
        QTest::newRow("stock right only")
            << int(RightStockHandling) << "VENY-0001"
            << QStringList{"aiOutgoingPrescription", "aiOutgoingPrescriptionCorrection", "aiPrescriptionStorno",
                           "aiPrescriptionView", "aiExportPrescription"};
        // Rights with neither prescription handling nor stock handling enable nothing, not even
        // the new redemption.
        QTest::newRow("neither right") << int(RightPatientAdmin | RightReportCreation) << "VENY-0001" << QStringList();
    }

    void enabling() {
        QFETCH(int, rights);
        QFETCH(QString, id);
        QFETCH(QStringList, enabled);
        // The demo data is opened with the row's rights.
        TDemoDatabase db(rights);
        TShownList list;
        // Finds the row index from the identifier, using creation order.
        SelectRow(List(list.Frame), Ids(list).indexOf(id));
        QCOMPARE(EnabledActions(list.Frame), enabled);
        // The correction and view buttons follow the enabled state of their actions.
        QCOMPARE(Button(list.Frame, "bbCorrection")->isEnabled(),
                 enabled.contains(QStringLiteral("aiOutgoingPrescriptionCorrection")));
        QCOMPARE(Button(list.Frame, "bbView")->isEnabled(), enabled.contains(QStringLiteral("aiPrescriptionView")));
    }

    // An empty list offers only the new redemption.
    void emptyList() {
        TDemoDatabase db;
        TShownList list;
        TypeText(list.Frame->findChild<QLineEdit*>(QStringLiteral("edSearchPrescriptionId")), QStringLiteral("nincs"));
        QTest::mouseClick(Button(list.Frame, "bbPrescriptionSearch"), Qt::LeftButton);
        QCOMPARE(Ids(list), QStringList());
        // With no rows, view, export and every per-row command are off.
        QCOMPARE(EnabledActions(list.Frame), QStringList{"aiOutgoingPrescription"});
    }

    // Each command with the selected prescription; after a saving one the list reloads.
    void commands() {
        TDemoDatabase db;
        TRecordingStockDialogs dialogs;
        TShownList list;
        QTableView* view = List(list.Frame);
        // Row 0 is VENY-0001, the open prescription whose id is db.Demo.OpenPrescription.
        SelectRow(view, 0);
        Action(list.Frame, "aiOutgoingPrescription")->trigger();
        QTest::mouseClick(Button(list.Frame, "bbCorrection"), Qt::LeftButton);
        Action(list.Frame, "aiPrescriptionStorno")->trigger();
        DoubleClickRow(view, 0);
        const QString open = QString::number(db.Demo.OpenPrescription);
        // The new redemption receives 16 rather than the selected id; the correction, cancellation
        // and double-click view each receive the selected prescription's id.
        QCOMPARE(dialogs.Calls, (QStringList{"AddPrescription(16)", "CorrectPrescription(" + open + ")",
                                             "CancelPrescription(" + open + ")", "ViewPrescription(" + open + ")"}));

        // The cancellation deleted it: the list reloads without it.
        dialogs.Result = true;
        // With Result true and Work deleting the prescription, the cancel command now reports a
        // change and the page reloads from the store.
        dialogs.Work = [&db] {
            TAppContext::DataAccess().DeletePrescription(
                *TAppContext::DataAccess().GetPrescription(db.Demo.OpenPrescription));
        };
        Action(list.Frame, "aiPrescriptionStorno")->trigger();
        // The cancelled row is gone, and the others keep creation order.
        QCOMPARE(Ids(list), (QStringList{"VENY-0002", "VENY-0003", "VENY-0004"}));
    }

    // "Vényazonosító" twice: ascending, then descending; the medicine column only changes the remembered
    // property; "Művelet" sorts by the identifier too.
    void sorting() {
        TDemoDatabase db;
        TShownList list;
        QTableView* view = List(list.Frame);
        // Patient name ascending puts each patient's two rows together.
        ClickHeader(view, 4);
        QCOMPARE(ColumnTexts(view, 4), (QStringList{"Kiss Anna", "Kiss Anna", "Nagy Béla", "Nagy Béla"}));
        ClickHeader(view, 0);
        QCOMPARE(Ids(list), (QStringList{"VENY-0001", "VENY-0002", "VENY-0003", "VENY-0004"}));
        ClickHeader(view, 0);
        QCOMPARE(Ids(list), (QStringList{"VENY-0004", "VENY-0003", "VENY-0002", "VENY-0001"}));
        ClickHeader(view, 2);
        // Same order as after the previous descending sort.
        QCOMPARE(Ids(list), (QStringList{"VENY-0004", "VENY-0003", "VENY-0002", "VENY-0001"}));
        QCOMPARE(list.Frame->SortProperty().PropertyName, QStringLiteral("TTTName"));
        // No sort indicator for the medicine column, which matches the unchanged rows.
        QVERIFY(!view->horizontalHeader()->isSortIndicatorShown());
        ClickHeader(view, 1);
        // Date column ascending, from 2024.03.15 to 2024.04.20.
        QCOMPARE(ColumnTexts(view, 1), (QStringList{"2024.03.15", "2024.04.02", "2024.04.05", "2024.04.20"}));
        ClickHeader(view, 5);
        // The Művelet column starts ascending by identifier.
        QCOMPARE(Ids(list), (QStringList{"VENY-0001", "VENY-0002", "VENY-0003", "VENY-0004"}));
        ClickHeader(view, 0);
        // Column 0 now sorts descending right after the ascending sort from column 5, so the two
        // columns count as one sort.
        QCOMPARE(Ids(list), (QStringList{"VENY-0004", "VENY-0003", "VENY-0002", "VENY-0001"}));
    }

    // The export writes the rows in the list's order: identifier and patient as text, dates as dates.
    void exportSheet() {
        TDemoDatabase db;
        TRecordingPrompter prompter;
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("venyek"));
        // The prompter answers the save-file question with a path that has no extension; the
        // workbook is then read at that path plus .xlsx.
        prompter.AddFileName(fileName);
        TShownList list;
        // Sorted by redemption date first, so sheet row 2 is VENY-0002 (2024.03.15) and row 5 is
        // VENY-0001 (2024.04.20).
        ClickHeader(List(list.Frame), 1);
        Action(list.Frame, "aiExportPrescription")->trigger();
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az Excel export sikeresen elkészült."));
        const TXlsxContent sheet(fileName + QStringLiteral(".xlsx"));
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{"Vény kimutatás"});
        // The six sheet columns differ from the list: a treatment date is added and the operation
        // is left out.
        const QStringList headers{"Vényazonosító",        "Beváltás időpontja", "Kezelés időpontja",
                                  "Gyógyszer megnevezés", "Azonosító",          "Páciens neve"};
        for (int column = 0; column < headers.size(); ++column) {
            // Columns 0 to 5 give cells A1 to F1.
            const QString cell = QString(QChar('A' + column)) + QLatin1Char('1');
            QCOMPARE(sheet.Cell(cell).Value, headers.at(column));
            QVERIFY(sheet.Cell(cell).Bold);
        }
        QCOMPARE(sheet.Cell(QStringLiteral("A2")).Value, QStringLiteral("VENY-0002"));
        // @ is the spreadsheet text format, so identifiers and patient numbers stay text and are
        // not turned into numbers.
        QCOMPARE(sheet.Cell(QStringLiteral("A2")).NumberFormat, QStringLiteral("@"));
        // Dates are written as day numbers equal to Day(...).Days() and displayed through the
        // yyyy.mm.dd format.
        QCOMPARE(sheet.Cell(QStringLiteral("B2")).Value.toDouble(), StockFixture::Day(2024, 3, 15).Days());
        QCOMPARE(sheet.Cell(QStringLiteral("B2")).NumberFormat, QStringLiteral("yyyy.mm.dd"));
        // The treatment date, one day before the redemption date.
        QCOMPARE(sheet.Cell(QStringLiteral("C2")).Value.toDouble(), StockFixture::Day(2024, 3, 14).Days());
        QCOMPARE(sheet.Cell(QStringLiteral("D2")).Value, QStringLiteral("Béta kenőcs"));
        QCOMPARE(sheet.Cell(QStringLiteral("E2")).Value, QStringLiteral("222222220"));
        QCOMPARE(sheet.Cell(QStringLiteral("E2")).NumberFormat, QStringLiteral("@"));
        QCOMPARE(sheet.Cell(QStringLiteral("F2")).Value, QStringLiteral("Nagy Béla"));
        QCOMPARE(sheet.Cell(QStringLiteral("A5")).Value, QStringLiteral("VENY-0001"));
        // No row after the fourth data row.
        QVERIFY(!sheet.HasCell(QStringLiteral("A6")));
    }
};

QTEST_MAIN(tst_TfraPrescriptionList)
#include "tst_TfraPrescriptionList.moc"
