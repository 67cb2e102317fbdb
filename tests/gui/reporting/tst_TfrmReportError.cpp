/*
 * Checks the insurer's error list window end to end. A dBase error list is written with the
 * fixture, and its name is queued in the recording prompter as the answer to the open-file prompt.
 * ShowReportError is then called with a null parent. The grid, its columns and its read-only
 * behaviour are asserted inside a handler queued with TModalDriver, which runs while
 * ShowReportError waits on the modal window and finally closes it. Other cases load a table
 * directly with OpenTable, leave the prompt unanswered, or feed files that are not error lists and
 * expect an error dialog instead of a window.
 */
#include "TDbfFixture.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "core/base/EKalvoError.h"
#include "gui/reporting/TfrmReportError.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The insurer's error list window, opened through its entry point as the main window opens it.
class tst_TfrmReportError : public QObject {
    Q_OBJECT

private:
    // Holds the written .dbf files for the whole test object. Each test picks its own file name
    // inside it, so files from earlier tests stay beside it.
    QTemporaryDir m_dir;

    // The grid is found by its object name, so renaming lvMain in the form breaks every test that
    // uses this helper.
    static QTableView* Grid(QWidget* window) { return window->findChild<QTableView*>(QStringLiteral("lvMain")); }
    // Reads one row as display texts, column by column through the model, so a row compares
    // directly with a QStringList; with the 3 shown columns it yields 3 strings.
    static QStringList Row(const QTableView* grid, int row) {
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            texts << grid->model()->data(grid->model()->index(row, column)).toString();
        return texts;
    }

private slots:
    // Drops any handler queued with WhenModal that was not used, so a test that fails early leaves
    // nothing to act on the next test's windows.
    void cleanup() { TModalDriver::Reset(); }

    void showsTheFileReadOnly() {
        const QString fileName = m_dir.filePath(QStringLiteral("hibalista.dbf"));
        // Each record has four fields: id, date, code and text. The date is not among the three
        // shown columns, so the row checks below skip it; the first record shows as id, 17 and its
        // text.
        QVERIFY(TDbfFixture::ErrorList()
                    .AddRecord({QStringLiteral("AB12345678901234CD"), QStringLiteral("20270331"), QStringLiteral("17"),
                                QStringLiteral("Érvénytelen orvosi pecsétszám")})
                    .AddRecord({QStringLiteral("XY0001"), QStringLiteral("20270331"), QStringLiteral("203"),
                                QStringLiteral("A gyógyszer ártámogatása megszűnt")})
                    .Write(fileName));
        TRecordingPrompter prompter;
        // Queued as the answer to the open-file prompt that ShowReportError raises before it opens
        // the window.
        prompter.AddFileName(fileName);

        // Set inside the handler, so a window that never opens fails the test even when
        // ShowReportError returns true.
        bool shown = false;
        TModalDriver::WhenModal(
            [&shown](QWidget* window) {
                shown = true;
                QCOMPARE(window->windowTitle(), QStringLiteral("Vényjelentés hibalista"));
                QTableView* grid = Grid(window);
                QAbstractItemModel* model = grid->model();
                QCOMPARE(model->columnCount(), 3);
                QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vényazonosító"));
                QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Hiba kód"));
                QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Hiba"));
                QCOMPARE(model->rowCount(), 2);
                QCOMPARE(Row(grid, 0), (QStringList{"AB12345678901234CD", "17", "Érvénytelen orvosi pecsétszám"}));
                QCOMPARE(Row(grid, 1), (QStringList{"XY0001", "203", "A gyógyszer ártámogatása megszűnt"}));
                // Only the code column is checked for centring, on row 0.
                QCOMPARE(model->data(model->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                         Qt::AlignCenter);
                QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
                QVERIFY(grid->horizontalHeader()->isVisible());
                QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
                // The model marks the cell as not editable; the double click and typing below
                // check that the view adds no editing of its own.
                QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
                // Double click and typing on a cell change nothing.
                grid->setCurrentIndex(model->index(0, 0));
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   grid->visualRect(model->index(0, 0)).center());
                QTest::keyClicks(grid, QStringLiteral("zz"));
                QCOMPARE(Row(grid, 0).first(), QStringLiteral("AB12345678901234CD"));
                // A click on a title leaves the file's order.
                QHeaderView* header = grid->horizontalHeader();
                // Clicks 5 pixels into the first header section, at half the header's height, so
                // the click lands on the id column's title.
                QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
                QCOMPARE(Row(grid, 0).first(), QStringLiteral("AB12345678901234CD"));
                SaveScreenshot(window, QStringLiteral("TfrmReportError"));
                // Closing through bbClose ends the modal loop and lets ShowReportError return.
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbClose")), Qt::LeftButton);
            },
            "TfrmReportError");
        // True here means the file was chosen and the window was shown and closed.
        QVERIFY(TfrmReportError::ShowReportError(nullptr));
        QVERIFY(shown);
        QVERIFY(TModalDriver::AllDone());
        // Exactly one prompt is raised: the open-file dialog, with the dBase filter.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::OpenFileName);
        QCOMPARE(prompter.Last().Filter, QStringLiteral("dBase fájlok (*.dbf)"));
    }

    void emptyListShowsAnEmptyGrid() {
        const QString fileName = m_dir.filePath(QStringLiteral("ures.dbf"));
        // A fixture with no records still defines the error list's columns, so the grid keeps its
        // 3 columns with 0 rows.
        QVERIFY(TDbfFixture::ErrorList().Write(fileName));
        // Built directly, without ShowReportError, so there is no prompt and no modal loop;
        // OpenTable loads the file.
        TfrmReportError window(nullptr);
        window.OpenTable(fileName);
        QCOMPARE(Grid(&window)->model()->rowCount(), 0);
        QCOMPARE(Grid(&window)->model()->columnCount(), 3);
    }

    void cancelledPromptOpensNothing() {
        // No file name is queued, so the open-file prompt comes back without a choice and
        // ShowReportError returns false before any window opens.
        TRecordingPrompter prompter;
        QVERIFY(!TfrmReportError::ShowReportError(nullptr));
        QCOMPARE(prompter.Count(), 1);
    }

    // A file that is not an error list is named with what is wrong with it, and no empty window opens.
    void wrongFileShowsItsOwnMessage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // kind selects how the bad file is made; reason is a piece of text that must appear in the
        // error's long description.
        QTest::newRow("not a dBase table") << "text"
                                           << "nem nyitható meg dBase táblaként";
        QTest::newRow("a dBase table of something else") << "columns"
                                                         << "hiányzik a(z) HIBAKOD oszlop";
    }

    void wrongFileShowsItsOwnMessage() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString fileName = m_dir.filePath(kind + QStringLiteral(".dbf"));
        // The text case writes 9 plain bytes with no dBase header. The other case writes a valid
        // table whose VENYAZ and NEV columns lack HIBAKOD.
        if (kind == QLatin1String("text")) {
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("nem dBase");
        } else {
            QVERIFY(TDbfFixture({{QStringLiteral("VENYAZ")}, {QStringLiteral("NEV")}})
                        .AddRecord({QStringLiteral("AB1"), QStringLiteral("Kiss")})
                        .Write(fileName));
        }
        TRecordingPrompter prompter;
        prompter.AddFileName(fileName);
        bool shown = false;
        TModalDriver::WhenModal([&shown](QWidget* window) {
            shown = true;
            window->close();
        });
        // A real parent, so the test can check that the error dialog is given this widget as its
        // parent.
        QWidget owner;

        QVERIFY(!TfrmReportError::ShowReportError(&owner));

        // Gives a window that was opened by mistake 50 ms of event processing to reach the handler
        // before shown is checked.
        QTest::qWait(50);
        QVERIFY(!shown);
        // Two prompts are expected: the file choice, then the error dialog.
        QCOMPARE(prompter.Count(), 2);
        const TPromptRecord error = prompter.Last();
        QCOMPARE(error.PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(error.Parent, &owner);
        QCOMPARE(error.ShortDescription, QStringLiteral("A vényjelentés hibalistája nem nyitható meg!"));
        QVERIFY2(error.LongDescription.contains(fileName), qPrintable(error.LongDescription));
        QVERIFY2(error.LongDescription.contains(reason), qPrintable(error.LongDescription));
    }
};

QTEST_MAIN(tst_TfrmReportError)
#include "tst_TfrmReportError.moc"
