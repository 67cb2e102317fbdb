/*
 * Drives the check tool's main window, Kestro::TfrmMain, against a TTestDatabase. Each test builds
 * the window with an init function and a login callback: NoInit does nothing, and LoginAs makes a
 * user with the given rights the current one. The tests check the layout, that the execute button
 * and the controls in the rights table follow the user's rights, that a cancelled login or a
 * throwing init leaves the window terminated, and that a click on the button, answered through
 * TRecordingPrompter, merges TTT rows sharing a QAV_TTT and repoints StockItem to the row that is
 * kept. cleanup resets TAppContext after each test so no user or data access carries over.
 */
#include "TActionRightExpectation.h"
#include "TLogCapture.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "checktool/TfrmMain.h"
#include "core/base/EKalvoError.h"
#include "core/business/TActionRights.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// The check tool's window over a real data folder.
class tst_KestroMain : public QObject {
    Q_OBJECT

    static void Exec(const QString& statement) {
        // Runs the statement on the data access that TAppContext currently holds, which is the
        // test database the test opened.
        QSqlQuery query = TAppContext::DataAccess().Prepare(statement);
        TDataAccess::Execute(query);
    }
    // Collects the first column of every row as an int, in the order the statement returns them.
    static QList<int> Column(const QString& statement) {
        QList<int> values;
        QSqlQuery query = TAppContext::DataAccess().Prepare(statement);
        TDataAccess::Execute(query);
        while (query.next())
            values << query.value(0).toInt();
        return values;
    }
    // The callback ignores the widget, makes user 1, named Admin, with the given rights the
    // current user, and returns true to accept the login.
    static Kestro::TfrmMain::TLogin LoginAs(int32_t rights) {
        return [rights](QWidget*) {
            TUser user;
            user.Id = 1;
            user.LoginName = QStringLiteral("Admin");
            user.Rights = rights;
            TAppContext::SetCurrentUser(&user);
            return true;
        };
    }
    static void NoInit() {}
    // Looks the button up by object name, so the tests depend on the form naming it btExec.
    static QPushButton* Button(Kestro::TfrmMain& window) {
        return window.findChild<QPushButton*>(QStringLiteral("btExec"));
    }

    // The window of a user with every right, shown, its button clicked and the question answered.
    struct TRun {
        // prompter is declared before window, so it is built first and is already in place while
        // the window is built, and the answer is queued before the click asks its question.
        explicit TRun(TMessageButton answer) : window(NoInit, LoginAs(AllRights)) {
            prompter.AddAnswer(answer);
            window.show();
            QTest::mouseClick(Button(window), Qt::LeftButton);
        }
        TRecordingPrompter prompter;
        Kestro::TfrmMain window;
    };

private slots:
    // Resetting after every test keeps a user or data access set by one test from leaking into the
    // next.
    void cleanup() { TAppContext::Reset(); }

    void windowLayout() {
        TTestDatabase db(true);
        Kestro::TfrmMain window(NoInit, LoginAs(AllRights));
        // The login callback accepted, so the window is not terminated.
        QVERIFY(!window.IsTerminated());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kalvo DB ellenőr"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Kalvo DB ellenőrzése"));
        auto* progress = window.findChild<QProgressBar*>(QStringLiteral("pbMain"));
        QCOMPARE(progress->minimum(), 0);
        QCOMPARE(progress->maximum(), 100);
        QCOMPARE(Button(window)->text(), QStringLiteral("Végrehajt"));
    }

    // Only the master data right matters: every right without it disables the button, and it alone
    // enables it.
    void buttonNeedsTheMasterDataRight_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all rights") << int(AllRights) << true;
        QTest::newRow("only master data") << int(RightMasterData) << true;
        QTest::newRow("every other right") << int(AllRights & ~RightMasterData) << false;
        QTest::newRow("none") << 0 << false;
    }
    void buttonNeedsTheMasterDataRight() {
        QFETCH(int, rights);
        QFETCH(bool, enabled);
        TTestDatabase db(true);
        Kestro::TfrmMain window(NoInit, LoginAs(rights));
        QCOMPARE(Button(window)->isEnabled(), enabled);
    }

    // For each right on its own, the controls the rights table guards are enabled exactly as the expectation says.
    void rightsTable_data() {
        QTest::addColumn<int>("rights");
        // One data row per single right, named after the right so a failure shows which one.
        for (const int32_t right : ActionRightExpectation::SingleRights())
            QTest::newRow(qPrintable(ActionRightExpectation::RightName(right))) << int(right);
    }
    void rightsTable() {
        QFETCH(int, rights);
        TTestDatabase db(true);
        Kestro::TfrmMain window(NoInit, LoginAs(rights));
        int rows = 0;
        // Only the rows hosted by the check tool are checked; each must name an existing child
        // widget whose enabled state matches the expected rule.
        for (const TActionRight& row : TActionRights::Table()) {
            if (row.Host != TActionHost::CheckTool)
                continue;
            ++rows;
            auto* control = window.findChild<QWidget*>(QLatin1String(row.Name));
            QVERIFY2(control != nullptr, row.Name);
            QCOMPARE(control->isEnabled(), ActionRightExpectation::IsAllowed(
                                               rights, ActionRightExpectation::ExpectedName(false, true, row.Name)));
        }
        // Guards against the loop passing without checking anything when no row belongs to the
        // check tool.
        QVERIFY(rows > 0);
    }

    void cancelledLoginEndsTheProgram() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        // A login callback returning false terminates the window without showing any prompt.
        Kestro::TfrmMain window(NoInit, [](QWidget*) { return false; });
        QVERIFY(window.IsTerminated());
        QCOMPARE(prompter.Count(), 0);
    }

    void failedStartIsLoggedAndShown() {
        TRecordingPrompter prompter;
        TLogCapture log;
        // No database is made here, so the throwing init is the only thing that runs; its message
        // is logged under the TfrmMain.FormCreate prefix and shown as an error dialog.
        Kestro::TfrmMain window([] { throw EDatabaseError(QStringLiteral("Az adatbázis nem található: /x")); },
                                LoginAs(AllRights));
        QVERIFY(window.IsTerminated());
        QCOMPARE(log.Messages(QStringLiteral("ERROR")).first(),
                 QStringLiteral("TfrmMain.FormCreate: Az adatbázis nem található: /x"));
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().LongDescription, QStringLiteral("Az adatbázis nem található: /x"));
    }

    void repairOnTheButton() {
        TTestDatabase db(true);
        // IDs 4, 9 and 7 share '111' and 5 stands alone; the expected result keeps 9, so StockItem
        // rows 1 and 2 (TTTRef 4 and 7) end at 9 while 5 is untouched.
        Exec(QStringLiteral("insert into TTT (ID, QAV_TTT) values (4, '111'), (9, '111'), (7, '111'), (5, '222')"));
        Exec(QStringLiteral("insert into StockItem (Id, TTTRef) values (1, 4), (2, 7), (3, 5), (4, 9)"));
        TRun run(mbYes);
        auto& [prompter, window] = run;

        // Two prompts: the question before the work and the success message after it.
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Records()[0].Icon, QMessageBox::Question);
        QCOMPARE(prompter.Records()[0].Caption, QStringLiteral("Kalvo DB ellenőr"));
        QCOMPARE(prompter.Records()[0].Text, QStringLiteral("Végre kívánja hajtani a Kalvo adatbázis ellenőrzését?"));
        QCOMPARE(prompter.Records()[1].Icon, QMessageBox::NoIcon);
        QCOMPARE(prompter.Records()[1].Text, QStringLiteral("A Kalvo adatbázis ellenőrzése sikeresen lefutott!"));
        // A run that repaired something leaves the progress bar at its maximum and hides the
        // window.
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("pbMain"))->value(), 100);
        QVERIFY(!window.isVisible());
        QCOMPARE(Column(QStringLiteral("select ID from TTT order by ID")), (QList<int>{5, 9}));
        QCOMPARE(Column(QStringLiteral("select TTTRef from StockItem order by Id")), (QList<int>{9, 9, 5, 9}));
    }

    // With nothing to merge the progress bar stays at 0, yet the success message is shown and the
    // window still hides.
    void noDuplicates() {
        TTestDatabase db(true);
        Exec(QStringLiteral("insert into TTT (ID, QAV_TTT) values (1, '111'), (2, '222')"));
        TRun run(mbYes);
        auto& [prompter, window] = run;
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("pbMain"))->value(), 0);
        QCOMPARE(prompter.Last().Text, QStringLiteral("A Kalvo adatbázis ellenőrzése sikeresen lefutott!"));
        QVERIFY(!window.isVisible());
    }

    // Answering no shows only the question and leaves both the window and the data as they were.
    void answeredNoDoesNothing() {
        TTestDatabase db(true);
        Exec(QStringLiteral("insert into TTT (ID, QAV_TTT) values (1, '111'), (2, '111')"));
        TRun run(mbNo);
        auto& [prompter, window] = run;
        QCOMPARE(prompter.Count(), 1);
        QVERIFY(window.isVisible());
        QVERIFY(Button(window)->isEnabled());
        QCOMPARE(Column(QStringLiteral("select ID from TTT order by ID")), (QList<int>{1, 2}));
    }

    void errorKeepsTheWindowForAnotherTry() {
        TTestDatabase db(true);
        Exec(QStringLiteral("insert into TTT (ID, QAV_TTT) values (1, '111'), (2, '111')"));
        Exec(QStringLiteral("insert into StockItem (Id, TTTRef) values (1, 1)"));
        // Deletes on TTT now fail with the text zárolva, which must reach the error dialog's long
        // description.
        TTestDatabase::RefuseWrites(TAppContext::DataAccess(), QStringLiteral("NoDelete"), QStringLiteral("delete"),
                                    QStringLiteral("TTT"), QString(), QStringLiteral("zárolva"));
        TRun run(mbYes);
        auto& [prompter, window] = run;
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QVERIFY2(prompter.Last().LongDescription.contains(QStringLiteral("zárolva")),
                 qPrintable(prompter.Last().LongDescription));
        QVERIFY(window.isVisible());
        QVERIFY(Button(window)->isEnabled());
        // What was done before the error stays done; the next try finishes the work.
        QCOMPARE(Column(QStringLiteral("select TTTRef from StockItem")), (QList<int>{2}));
        // Once deletes are allowed again, a second click with a queued yes finishes the merge,
        // leaving only ID 2, and hides the window.
        TTestDatabase::StopRefusing(TAppContext::DataAccess(), QStringLiteral("NoDelete"), QStringLiteral("TTT"));
        prompter.AddAnswer(mbYes);
        QTest::mouseClick(Button(window), Qt::LeftButton);
        QCOMPARE(Column(QStringLiteral("select ID from TTT")), (QList<int>{2}));
        QVERIFY(!window.isVisible());
    }
};

// QTEST_MAIN creates the application object that the widgets under test need.
QTEST_MAIN(tst_KestroMain)
#include "tst_KestroMain.moc"
