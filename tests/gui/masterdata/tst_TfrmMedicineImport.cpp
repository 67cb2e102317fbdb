/*
 * Tests the TESSEL medicine import window through its static entry point ShowMedicineImport. A
 * TRecordingPrompter answers the file choice and the cancel question and records every message.
 * Each test runs on a fresh TTestDatabase and uses .mdb fixtures under the KALVO_TEST_DATA
 * directory. init fixes the clock and drops any cached medicine list, and cleanup drops it again
 * and resets the application context. The slots check the success counts, the report of rows left
 * out, the refreshed choosers, cancelling mid-run through a zero-delay timer, and an unreadable
 * file reaching the caller as an exception.
 */
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TMedicineService.h"
#include "gui/masterdata/TMedicineChooser.h"
#include "gui/masterdata/TfrmMedicineImport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

// The import window driven as the main window's action drives it.
class tst_TfrmMedicineImport : public QObject {
    Q_OBJECT

    static QString Fixture(const QString& name) {
        // Fixtures live in the "tessel" subdirectory of the directory named by KALVO_TEST_DATA.
        return QDir(qEnvironmentVariable("KALVO_TEST_DATA")).filePath(QStringLiteral("tessel/") + name);
    }
    static int CatalogueRows() {
        // Counts the catalogue rows in the TTT table, to check how many products the import wrote.
        QSqlQuery query = TAppContext::DataAccess().Prepare(QStringLiteral("select count(*) from TTT"));
        TDataAccess::Execute(query);
        // Gives -1 when the query yields no row, a value no real count can match.
        return query.next() ? query.value(0).toInt() : -1;
    }
    static TfrmMedicineImport* OpenImportWindow() {
        // Returns the visible import window, or nullptr once it has closed, which the tests use to
        // prove the window is gone.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmMedicineImport*>(window); dialog != nullptr && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // What the user sees and does while the import runs, captured at its first progress step.
    struct TDuringRun {
        bool Found = false;
        // True when the import window was the active modal widget, so other windows could not take
        // input during the run.
        bool OthersBlocked = false;
        bool ProgressVisible = false;
        QString Caption;
        // The cancel button's text right after the click: "Bezár" once the run was broken off,
        // still "Megszakít" if it runs on.
        QString ButtonAfterClick;
    };

    // Presses "Megszakít" as soon as the running import lets the window process its events.
    static void PressCancelDuringRun(TDuringRun& seen) {
        // A zero-delay timer fires only when an event loop runs, which here happens inside
        // ShowMedicineImport while the window is up. The lambda holds `seen` by reference, so the
        // caller's TDuringRun must outlive that call.
        QTimer::singleShot(0, [&seen] {
            TfrmMedicineImport* dialog = OpenImportWindow();
            auto* progress =
                dialog != nullptr ? dialog->findChild<QProgressBar*>(QStringLiteral("pbProgress")) : nullptr;
            // The progress bar is hidden until the run starts, so a hidden bar means the window is
            // still being painted.
            if (progress == nullptr || !progress->isVisible()) {
                // Not running yet: the window is only being painted.
                if (!seen.Found)
                    PressCancelDuringRun(seen);
                return;
            }
            seen.Found = true;
            seen.Caption = dialog->windowTitle();
            seen.ProgressVisible = progress->isVisible();
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("bbCancel"));
            // The click asks the confirmation question, which the prompter answers with the answer
            // queued by the test.
            QTest::mouseClick(button, Qt::LeftButton);
            seen.ButtonAfterClick = button->text();
            seen.OthersBlocked = QApplication::activeModalWidget() == dialog;
        });
    }

private slots:
    void init() {
        // The fixed day decides which imported products count as valid when the choosers are
        // filled.
        TAppContext::SetClock(std::make_shared<TFixedClock>(TDateTime::FromYmd(2025, 3, 14)));
        // Releases any cached list, so one test's catalogue cannot leak into the next.
        TMedicineService::ReleaseMedicineList();
    }
    void cleanup() {
        TMedicineService::ReleaseMedicineList();
        TAppContext::Reset();
    }

    void importShowsSuccessAndRefreshesTheChoosers() {
        TTestDatabase db(true);
        QMainWindow main;
        main.show();
        TRecordingPrompter prompter;
        // Queued as the answer to the open-file prompt.
        prompter.AddFileName(Fixture(QStringLiteral("tessel_small.mdb")));
        // The choosers hold the old, empty catalogue.
        QCOMPARE(TMedicineService::GetMedicineList(TAppContext::DataAccess()).Count(), 0);

        QVERIFY(TfrmMedicineImport::ShowMedicineImport(&main));

        // Two prompts: the file choice and the final information message.
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Records()[0].PromptKind, TPromptRecord::OpenFileName);
        QCOMPARE(prompter.Records()[0].Filter, QStringLiteral("MSAccess adatállomány (*.mdb)"));
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        // The end of the run is told, with what it did to the catalogue: of the file's six rows four products
        // are new; 103 is never written (104 of the same code is stored instead) and the second frame of 101
        // changes nothing.
        QCOMPARE(prompter.Last().Text, QStringLiteral("A gyógyszertörzs importálása sikeresen megtörtént!\nÚj "
                                                      "termék: 4, módosított termék: 0, változatlan termék: 2."));
        // Four stored rows, matching the four new products in the message.
        QCOMPARE(CatalogueRows(), 4);
        // The import drops the cached list, so the next read loads the new catalogue.
        QVERIFY(!TMedicineService::IsMedicineListCached());
        // Valid on the test day: 100000011 (to 2030), 300000033 (to 2031), 600000066 (to 2099).
        QList<TMedicineChooserItem> items;
        TMedicineService::FillMedicineItems(TAppContext::DataAccess(), items);
        QCOMPARE(items.size(), 3);
        // After the run the main window is enabled again, the import window is closed and no
        // override cursor is left.
        QVERIFY(main.isEnabled());
        QCOMPARE(OpenImportWindow(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void rowsLeftOutAreNamed() {
        TTestDatabase db(true);
        QMainWindow main;
        main.show();
        TRecordingPrompter prompter;
        prompter.AddFileName(Fixture(QStringLiteral("tessel_bad_rows.mdb")));

        QVERIFY(TfrmMedicineImport::ShowMedicineImport(&main));

        // Three prompts: the file choice, the success message at index 1 and then the warning
        // about rows left out.
        QCOMPARE(prompter.Count(), 3);
        QCOMPARE(prompter.Records()[1].Text, QStringLiteral("A gyógyszertörzs importálása sikeresen megtörtént!\nÚj "
                                                            "termék: 2, módosított termék: 0, változatlan termék: 0."));
        QCOMPARE(prompter.Last().Icon, QMessageBox::Warning);
        // Seven rows are bad. Five are named one per line, and the last line counts the remaining
        // two.
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("A forrás 7 sora hibás, ezeket a program kihagyta:\n"
                                "500000055 – az azonosító (ID) nem egész szám\n"
                                "(nincs kód) – a keret termékazonosítója (GYOGYSZ_ID) nem egész szám\n"
                                "(nincs kód) – nincs termékkód (QAV_TTT)\n"
                                "(nincs kód) – nincs termékkód (QAV_TTT)\n"
                                "33333333333333333333… – a termékkód 9 karakternél hosszabb\n"
                                "… és még 2 sor"));
        // Only the two good rows are stored.
        QCOMPARE(CatalogueRows(), 2);
    }

    void choosersAfterTheImport() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        QComboBox before;
        // With true, an "all products" entry leads the list. Its medicine has Id 0, and the empty
        // catalogue adds nothing after it.
        TMedicineChooser::FillMedicineItems(&before, true);
        QCOMPARE(before.count(), 1);
        QCOMPARE(before.itemText(0), QStringLiteral("Össszes termék"));
        QCOMPARE(TMedicineChooser::SelectedMedicine(&before)->Id, 0);

        prompter.AddFileName(Fixture(QStringLiteral("tessel_small.mdb")));
        // A null parent is accepted.
        QVERIFY(TfrmMedicineImport::ShowMedicineImport(nullptr));
        QComboBox after;
        // An entry already in the box stays first, showing that the fill appends instead of
        // clearing.
        after.addItem(QStringLiteral("régi bejegyzés"));
        TMedicineChooser::FillMedicineItems(&after);
        QStringList texts;
        for (int i = 0; i < after.count(); ++i)
            texts << after.itemText(i);
        // Not cleared first; by name, with the TK number after " - "; accented letters by their Windows-1250 codes (Á
        // 0xC1, Ü 0xDC).
        QCOMPARE(texts, (QStringList{QStringLiteral("régi bejegyzés"),
                                     QStringLiteral("Gamma 20 mg filmtabletta - OGYI-T-3003/02"),
                                     QStringLiteral("Árvíztűrő tükörfúrógép tabletta - OGYI-T-1001/01"),
                                     QStringLiteral("Üröm és édeskömény csepp - OGYI-T-6006/01")}));
        // The first entry was not added by the fill, so no medicine belongs to it.
        QCOMPARE(TMedicineChooser::SelectedMedicine(&after), nullptr);
        after.setCurrentIndex(1);
        QCOMPARE(TMedicineChooser::SelectedMedicine(&after)->TTT, QStringLiteral("300000033"));
    }

    void noFileChosenDoesNothing() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        // No file name is queued, so the file prompt comes back empty and the call returns false
        // without importing.
        QVERIFY(!TfrmMedicineImport::ShowMedicineImport(nullptr));
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(CatalogueRows(), 0);
    }

    void cancelConfirmed_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes: broken off") << true;
        QTest::newRow("no: runs on") << false;
    }
    void cancelConfirmed() {
        QFETCH(bool, confirm);
        TTestDatabase db(true);
        QMainWindow main;
        main.show();
        TRecordingPrompter prompter;
        prompter.AddFileName(Fixture(QStringLiteral("tessel_small.mdb")));
        // The answer to the "break off the run?" question asked when cancel is pressed.
        prompter.AddAnswer(confirm ? mbYes : mbNo);
        // Fills the cache first, so the confirmed case can show that a broken-off run keeps it.
        TMedicineService::GetMedicineList(TAppContext::DataAccess());
        TDuringRun seen;
        // Armed before the call, because ShowMedicineImport blocks until the window closes.
        PressCancelDuringRun(seen);

        // Returns false when the run was broken off and true when it finished.
        QCOMPARE(TfrmMedicineImport::ShowMedicineImport(&main), !confirm);

        QVERIFY(seen.Found);
        QCOMPARE(seen.Caption, QStringLiteral("TESSEL gyógyszertörzs importálása"));
        QVERIFY(seen.ProgressVisible);
        QVERIFY(seen.OthersBlocked);
        // Record 0 is the file prompt, so record 1 is the cancel question.
        QCOMPARE(prompter.Records()[1].Icon, QMessageBox::Question);
        QCOMPARE(prompter.Records()[1].Text, QStringLiteral("Valóban meg kívánja szakítani a betöltési folyamatot?"));
        QCOMPARE(seen.ButtonAfterClick, confirm ? QStringLiteral("Bezár") : QStringLiteral("Megszakít"));
        if (confirm) {
            // Broken off before the first row: no success message, and the choosers keep their cached list.
            QCOMPARE(prompter.Count(), 2);
            QCOMPARE(CatalogueRows(), 0);
            QVERIFY(TMedicineService::IsMedicineListCached());
        } else {
            // Three prompts: the file choice, the question and the success message.
            QCOMPARE(prompter.Count(), 3);
            QCOMPARE(CatalogueRows(), 4);
            QVERIFY(!TMedicineService::IsMedicineListCached());
        }
        QVERIFY(main.isEnabled());
        QCOMPARE(OpenImportWindow(), nullptr);
    }

    void badFileReachesTheCaller() {
        TTestDatabase db(true);
        QMainWindow main;
        main.show();
        TRecordingPrompter prompter;
        prompter.AddFileName(Fixture(QStringLiteral("not_access.mdb")));
        try {
            // The window does not show the error itself. It propagates out of ShowMedicineImport
            // as EFileError.
            TfrmMedicineImport::ShowMedicineImport(&main);
            QFAIL("no error");
        } catch (const EFileError& error) {
            QVERIFY2(error.Message().endsWith(QStringLiteral("nem Microsoft Access (.mdb) adatbázis!")),
                     qPrintable(error.Message()));
        }
        // Only the file prompt was shown, and the UI is left as it was before the call.
        QCOMPARE(prompter.Count(), 1);
        QVERIFY(main.isEnabled());
        QCOMPARE(OpenImportWindow(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(CatalogueRows(), 0);
    }

    void windowLayout() {
        // Built directly with a file name and never run, to check its static layout.
        TfrmMedicineImport dialog(nullptr, QStringLiteral("x.mdb"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblStep"))->text(),
                 QStringLiteral("Gyógyszertörsz adatok feldolgozása"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblStepMarker"))->text(), QStringLiteral(">"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("TESSEL gyógyszertörzs importálása"));
        // The progress bar starts hidden, which PressCancelDuringRun relies on to tell painting
        // apart from running.
        QVERIFY(dialog.findChild<QProgressBar*>(QStringLiteral("pbProgress"))->isHidden());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("bbCancel"))->text(), QStringLiteral("Megszakít"));
        // Without a close button, the cancel button is the only way out of the window.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    }
};

QTEST_MAIN(tst_TfrmMedicineImport)
#include "tst_TfrmMedicineImport.moc"
