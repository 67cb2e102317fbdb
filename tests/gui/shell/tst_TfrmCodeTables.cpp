/*
 * Drives the code-table window through its widgets, found by object name, the way a user would:
 * TForm gathers the widget pointers once, Rows turns the table model into "code|name|state"
 * strings for whole-list comparisons, SelectCode picks a row by its code, and Add types a code and
 * name and then presses the add button. Each test first logs in with every right, and cleanup
 * resets the modal driver and application context. The single scenario checks the table list, the
 * seeded codes, adding, disabling and re-enabling a code, refusal of a duplicate and switching to
 * another table.
 */
#include "../masterdata/TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/persistence/TDataAccess.h"
#include "gui/shell/TfrmCodeTables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace MasterDataTest;

// The code-table window, driven as the administrator drives it.
class tst_TfrmCodeTables : public QObject {
    Q_OBJECT

    struct TForm {
        // findChild gives null for a name the dialog does not contain, and the test dereferences
        // these pointers without checking, so renaming a widget in the form crashes the test
        // instead of failing one comparison.
        explicit TForm(QDialog& dialog)
            : cbCodeTable(dialog.findChild<QComboBox*>(QStringLiteral("cbCodeTable"))),
              lvMain(dialog.findChild<QTableView*>(QStringLiteral("lvMain"))),
              edCode(dialog.findChild<QLineEdit*>(QStringLiteral("edCode"))),
              edName(dialog.findChild<QLineEdit*>(QStringLiteral("edName"))),
              bbAdd(dialog.findChild<QPushButton*>(QStringLiteral("bbAdd"))),
              bbDisable(dialog.findChild<QPushButton*>(QStringLiteral("bbDisable"))),
              bbEnable(dialog.findChild<QPushButton*>(QStringLiteral("bbEnable"))),
              bbClose(dialog.findChild<QPushButton*>(QStringLiteral("bbClose"))) {}
        QComboBox* cbCodeTable;
        QTableView* lvMain;
        QLineEdit *edCode, *edName;
        QPushButton *bbAdd, *bbDisable, *bbEnable, *bbClose;
    };

    // Only the first three columns are read, so one string per row covers code, name and state
    // text together; an empty model gives an empty list.
    static QStringList Rows(const QTableView* view) {
        QStringList rows;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(model->data(model->index(row, 0)).toString(), model->data(model->index(row, 1)).toString(),
                             model->data(model->index(row, 2)).toString());
        return rows;
    }

    // Selects the first row whose first column equals the code; when no row matches, QFAIL records
    // a failure with the code as its message.
    static void SelectCode(QTableView* view, const QString& code) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 0)).toString() == code) {
                view->selectRow(row);
                return;
            }
        QFAIL(qPrintable(code));
    }

    // Both fields are cleared first so the typed text replaces the previous input instead of being
    // appended to it.
    static void Add(TForm& form, const QString& code, const QString& name) {
        form.edCode->clear();
        form.edName->clear();
        TypeText(form.edCode, code);
        TypeText(form.edName, name);
        QTest::mouseClick(form.bbAdd, Qt::LeftButton);
    }

private slots:
    // Every test starts logged in with all rights, so buttons that depend on rights are available.
    void init() { LoginWithRights(AllRights); }
    // Resets the shared modal driver and application context so state from one test cannot reach
    // the next.
    void cleanup() {
        TModalDriver::Reset();
        TAppContext::Reset();
    }

    void addDisableAndEnableACode() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TfrmCodeTables window(nullptr);
        TForm form(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Kódtáblák"));
        QStringList tables;
        for (int i = 0; i < form.cbCodeTable->count(); ++i)
            tables << form.cbCodeTable->itemText(i);
        QCOMPARE(tables, (QStringList{"Forgalmi kódok", "Azonosító típusok", "Állampolgárságok", "Megyék"}));
        QCOMPARE(Rows(form.lvMain),
                 (QStringList{"T0|Normál vényforgalom|aktív", "T5|Korábbi időszak utólag jelentett vénye|aktív"}));
        QCOMPARE(form.edCode->maxLength(), 2);
        QVERIFY(!form.bbDisable->isEnabled());
        QVERIFY(!form.bbEnable->isEnabled());

        // The new row is expected at index 1, between T0 and T5, so the list is ordered by code.
        Add(form, QStringLiteral("T1"), QStringLiteral("Vénykorrekció jogcíme"));
        QCOMPARE(prompter.Count(), 0);
        QCOMPARE(Rows(form.lvMain).at(1), QStringLiteral("T1|Vénykorrekció jogcíme|aktív"));
        // An accepted add empties the code field, ready for the next entry.
        QVERIFY(form.edCode->text().isEmpty());
        // The new code is selected: it can be disabled, and then enabled again.
        QVERIFY(form.bbDisable->isEnabled());
        QVERIFY(!form.bbEnable->isEnabled());
        QTest::mouseClick(form.bbDisable, Qt::LeftButton);
        QCOMPARE(Rows(form.lvMain).at(1), QStringLiteral("T1|Vénykorrekció jogcíme|letiltva"));
        QVERIFY(form.bbEnable->isEnabled());
        SaveScreenshot(&window, QStringLiteral("TfrmCodeTables"));
        QTest::mouseClick(form.bbEnable, Qt::LeftButton);
        QCOMPARE(Rows(form.lvMain).at(1), QStringLiteral("T1|Vénykorrekció jogcíme|aktív"));
        // Three stored transaction types: the two seeded codes plus T1, which the disable and
        // enable round trip left stored.
        const auto stored = db.DataAccess().GetTransactionTypeList();
        QCOMPARE(stored->Count(), 3);

        // The codes the program relies on cannot be disabled.
        SelectCode(form.lvMain, QStringLiteral("T0"));
        QVERIFY(!form.bbDisable->isEnabled());

        // A code stored already is refused with the reason, and nothing changes.
        Add(form, QStringLiteral("T1"), QStringLiteral("Másik"));
        // The duplicate gives exactly one critical prompt, the table still has three rows, and the
        // code field keeps T1 so the user can correct it.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Critical);
        QCOMPARE(prompter.Last().Text, QStringLiteral("A(z) T1 kód már szerepel a kódtáblában!"));
        QCOMPARE(Rows(form.lvMain).size(), 3);
        QCOMPARE(form.edCode->text(), QStringLiteral("T1"));

        // Another table: its own codes and code length.
        form.cbCodeTable->setCurrentIndex(2);
        QCOMPARE(form.edCode->maxLength(), 3);
        QVERIFY(Rows(form.lvMain).contains(QStringLiteral("348|Magyarország|aktív")));
        QTest::mouseClick(form.bbClose, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(tst_TfrmCodeTables)
#include "tst_TfrmCodeTables.moc"
