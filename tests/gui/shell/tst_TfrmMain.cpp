/*
 * Tests the main window: its status bar panels and clock, its menus, how the current user's rights
 * enable actions and tiles, the checks run after start-up, and which window each action opens.
 * Each test first sets whatever the window reads from TAppContext, such as the current user, the
 * clock or the institution settings. It then constructs TfrmMain and calls SetRights, and cleanup
 * resets the context and the modal driver afterwards. Modal windows are caught by TModalDriver
 * handlers that record the window's class name and reject it, and message boxes are collected by a
 * TRecordingPrompter. The rights tests compare the menus with TActionRights::Table and the table
 * with an independent expectation, so every action needs a menu entry, a table row and an
 * expectation.
 */
#include "TActionRightExpectation.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "TTestHttpServer.h"
#include "core/base/KalvoVersion.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/business/TActionRights.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TMedicineService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtTest>

class tst_TfrmMain : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void Create_windowAndPanels();
    void Create_userPanel_data();
    void Create_userPanel();
    void Clock_advancesEverySecond();
    void StatusTip_goesToHintPanel();
    void Menus_inOrder();
    void SetRights_data();
    void SetRights();
    void Tiles_runOnlyEnabledActions();
    void StartupStockChecks_data();
    void StartupStockChecks();
    void Actions_openTheirWindows_data();
    void Actions_openTheirWindows();
    void ActionRights_tableMatchesExpectation();
    void ActionRights_wholeTable_data();
    void ActionRights_wholeTable();
    void UnguardedStockEntries_usableWithoutStockRight_data();
    void UnguardedStockEntries_usableWithoutStockRight();
    void UpdateOffer_updaterNotStartedKeepsRunning();

private:
    // Looks up a status bar panel by its object name; the result is nullptr when no QLabel has
    // that name.
    static QLabel* Panel(const TfrmMain& window, const char* name) {
        return window.findChild<QLabel*>(QLatin1String(name));
    }
};

void tst_TfrmMain::cleanup() {
    // Runs after every test: clears unused modal handlers, and the user, clock and services placed
    // in the context.
    TModalDriver::Reset();
    TAppContext::Reset();
}

void tst_TfrmMain::Create_windowAndPanels() {
    TfrmMain window;

    QCOMPARE(window.windowTitle(), QStringLiteral("Kalvo"));
    QCOMPARE(window.minimumSize(), QSize(800, 600));
    auto* statusBar = window.findChild<QStatusBar*>(QStringLiteral("sbMain"));
    QVERIFY(statusBar != nullptr);
    // The status bar found by name must be the one the window itself uses, not a second bar.
    QCOMPARE(window.statusBar(), statusBar);
    // The version text is built from the four version macros: for example, 1, 2, 3 and 4 give
    // Verzió: 1.2.3.4.
    const QString version = QStringLiteral("Verzió: %1.%2.%3.%4")
                                .arg(KALVO_VERSION_MAJOR)
                                .arg(KALVO_VERSION_MINOR)
                                .arg(KALVO_VERSION_RELEASE)
                                .arg(KALVO_VERSION_BUILD);
    QCOMPARE(Panel(window, "lblVersion")->text(), version);
    QCOMPARE(Panel(window, "lblVersion")->layoutDirection(), Qt::LeftToRight);
    // Fixed panel widths in pixels: user 225, version 125, clock 150.
    QCOMPARE(Panel(window, "lblUser")->width(), 225);
    QCOMPARE(Panel(window, "lblVersion")->width(), 125);
    QCOMPARE(Panel(window, "lblClock")->width(), 150);
    QCOMPARE(Panel(window, "lblHint")->text(), QString());

    // Left to right: hint, user, version, clock; the hint panel takes the rest of the width.
    window.resize(1000, 700);
    window.show();
    // Geometry is only settled once the window is shown and exposed, so the order checks below
    // wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int hintRight = Panel(window, "lblHint")->geometry().right();
    QVERIFY(hintRight < Panel(window, "lblUser")->x());
    QVERIFY(Panel(window, "lblUser")->x() < Panel(window, "lblVersion")->x());
    QVERIFY(Panel(window, "lblVersion")->x() < Panel(window, "lblClock")->x());
    // In a 1000-pixel window the fixed panels take 500, so the hint must be wider than 1000 - 500
    // - 60 = 440. The 60 pixels leave room for margins and spacing.
    QVERIFY(Panel(window, "lblHint")->width() > 1000 - 225 - 125 - 150 - 60);
}

void tst_TfrmMain::Create_userPanel_data() {
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("panel");

    // A null name means no user is set in the context; the panel then shows the prefix with
    // nothing after it.
    QTest::newRow("nobody logged in") << QString() << "Bejelentkezve: ";
    QTest::newRow("logged in") << "Kiss Árpád"
                               << "Bejelentkezve: Kiss Árpád";
}

void tst_TfrmMain::Create_userPanel() {
    QFETCH(QString, userName);
    QFETCH(QString, panel);
    // isNull, not isEmpty, is what separates the no-user row from a set name.
    if (!userName.isNull()) {
        TUser user;
        user.Name = userName;
        // The user lives in this stack frame and the window below is built while it still exists;
        // cleanup removes the pointer from the context.
        TAppContext::SetCurrentUser(&user);
    }

    TfrmMain window;
    QCOMPARE(Panel(window, "lblUser")->text(), panel);
}

void tst_TfrmMain::Clock_advancesEverySecond() {
    auto clock = std::make_unique<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3))));
    // A raw pointer is kept because ownership moves into the context. The test uses it to change
    // the time after the window has read the first value.
    TFixedClock* fixedClock = clock.get();
    TAppContext::SetClock(std::move(clock));

    TfrmMain window;
    auto* timer = window.findChild<QTimer*>(QStringLiteral("tmWatch"));
    QVERIFY(timer != nullptr);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    // The panel shows the fixed clock's time as yyyy.MM.dd hh:mm:ss, read during construction,
    // before any tick.
    QCOMPARE(Panel(window, "lblClock")->text(), QStringLiteral("2024.03.09 07:05:03"));

    fixedClock->SetNow(TDateTime::FromDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
    // The fixed clock never advances by itself, so the new text can only come from the timer
    // reading it again. The 2500 ms limit allows for more than two one-second ticks.
    QTRY_COMPARE_WITH_TIMEOUT(Panel(window, "lblClock")->text(), QStringLiteral("2024.12.31 23:59:59"), 2500);
}

void tst_TfrmMain::StatusTip_goesToHintPanel() {
    TfrmMain window;
    // Owned by the central widget, so it is deleted with the window; it gives the tip a sender
    // below the window.
    auto* child = new QLabel(window.centralWidget());

    QStatusTipEvent tip(QStringLiteral("Havi jelentés készítése"));
    // The status tip event is sent to the child and has to reach the window, which puts it in the
    // hint panel.
    QCoreApplication::sendEvent(child, &tip);

    QCOMPARE(Panel(window, "lblHint")->text(), QStringLiteral("Havi jelentés készítése"));
    QVERIFY(Panel(window, "lblUser")->isVisibleTo(&window));
    // The tip goes only to the hint panel: the status bar's own message stays empty and the user
    // panel stays visible.
    QCOMPARE(window.statusBar()->currentMessage(), QString());
}

void tst_TfrmMain::Menus_inOrder() {
    TfrmMain window;
    QStringList titles;
    // Top-level entries in menu bar order. Kilépés has no submenu and is listed as an action of
    // its own.
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"Törzsadatok", "Készletkezelés", "Kimutatások", "Adminisztráció", "Kilépés"}));
    QStringList stock;
    // Index 1 is the stock menu. Its items are compared by object name, with separators written as
    // -.
    for (QAction* action : window.menuBar()->actions().at(1)->menu()->actions())
        stock << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(stock,
             (QStringList{"aiStockIncomeOpenerSupply", "-", "aiPrescriptionNew", "-", "aiStockIncomeWithDeliveryNote",
                          "aiStockIncomeFromOtherOrvan", "-", "aiStockOutgoingForOtherInstitute",
                          "aiStockOutgoingForOtherOrvan", "-", "aiStockWithdraw", "-", "aiStockItemAdmin"}));
    // The report action carries the same status tip text that StatusTip_goesToHintPanel sends.
    QCOMPARE(window.Action(QStringLiteral("aiPrescriptionReport"))->statusTip(),
             QStringLiteral("Havi jelentés készítése"));
    QStringList admin;
    // Index 3 is the administration menu, compared by visible text.
    for (QAction* action : window.menuBar()->actions().at(3)->menu()->actions())
        admin << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(admin, (QStringList{"Alapadatok", "Jelszó beállítás", "-", "Felhasználók listája", "Kódtáblák",
                                 "Karbantartási feladatok", "Biztonsági mentés", "Visszaállítás mentésből",
                                 "Alkalmazás-frissítés ellenőrzése", "-", "Felhasználó váltás"}));
}

// Rights enable exactly their actions; the unguarded ones stay enabled for everybody.
void tst_TfrmMain::SetRights_data() {
    // Each row lists only the actions it checks; an action in neither list is not checked for that
    // right.
    QTest::addColumn<int>("rights");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    // With no rights, only the unguarded actions are enabled: withdrawal, opening stock, password,
    // user switch, exit and the update check.
    QTest::newRow("no rights") << 0 << QStringList{"aiStockWithdraw", "aiStockIncomeOpenerSupply",
                                                   "aiSetPassword",   "aiSwitchUser",
                                                   "aiExit",          "aiCheckForUpdates"}
                               << QStringList{"aiUserAdmin",       "aiMaintenance",        "aiStockItemAdmin",
                                              "aiPrescriptionNew", "aiPrescriptionReport", "aiPatientAdmin",
                                              "aiDoctorSealAdmin", "aiSettings",           "aiMedicineImport",
                                              "aiCodeTables"};
    // The institution settings and the catalogue import change what every user relies on.
    QTest::newRow("patients and prescriptions")
        << int(RightPatientAdmin | RightPrescriptionHandling) << QStringList{"aiPatientAdmin", "aiPrescriptionNew"}
        << QStringList{"aiSettings", "aiMedicineImport"};
    QTest::newRow("user admin") << int(RightUserAdmin)
                                << QStringList{"aiUserAdmin", "aiMaintenance", "aiSettings", "aiCodeTables"}
                                << QStringList{"aiPatientAdmin", "aiMedicineImport"};
    // Master data on its own enables the catalogue import but not the institution settings, which
    // the user admin row enables.
    QTest::newRow("master data") << int(RightMasterData) << QStringList{"aiMedicineImport"}
                                 << QStringList{"aiSettings"};
    // Reports on its own enables no report action. The report creation row enables the
    // prescription report and the report error list, but still not the medicine report.
    QTest::newRow("reports only enables nothing")
        << int(RightReports) << QStringList{}
        << QStringList{"aiPrescriptionReport", "aiShowReportError", "aiMedicineReport"};
    // Stock handling enables the stock entries but not a new prescription.
    QTest::newRow("stock handling") << int(RightStockHandling)
                                    << QStringList{"aiStockItemAdmin", "aiStockIncomeWithDeliveryNote",
                                                   "aiStockIncomeFromOtherOrvan", "aiStockOutgoingForOtherInstitute",
                                                   "aiStockOutgoingForOtherOrvan"}
                                    << QStringList{"aiPrescriptionNew"};
    QTest::newRow("report creation") << int(RightReportCreation)
                                     << QStringList{"aiPrescriptionReport", "aiShowReportError"}
                                     << QStringList{"aiMedicineReport"};
}

void tst_TfrmMain::SetRights() {
    QFETCH(int, rights);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    TUser user;
    // Rights is a bit set: each row gives one flag or an OR of several flags.
    user.Rights = rights;
    TAppContext::SetCurrentUser(&user);
    TfrmMain window;
    // SetRights is called explicitly after construction, as in every test here that checks enabled
    // states.
    window.SetRights();
    for (const QString& name : enabled)
        QVERIFY2(window.Action(name)->isEnabled(), qPrintable(name));
    for (const QString& name : disabled)
        QVERIFY2(!window.Action(name)->isEnabled(), qPrintable(name));
}

// A click on a tile of a disabled action does nothing; on an enabled one it runs the action.
void tst_TfrmMain::Tiles_runOnlyEnabledActions() {
    TUser user;
    user.Rights = RightPatientAdmin;
    TAppContext::SetCurrentUser(&user);
    TfrmMain window;
    window.SetRights();
    window.show();
    int stockRuns = 0;
    int patientRuns = 0;
    // All existing slots on the two actions are disconnected, so a click cannot open their real
    // windows; the counters see each trigger instead.
    QObject::disconnect(window.Action(QStringLiteral("aiStockItemAdmin")), &QAction::triggered, nullptr, nullptr);
    QObject::disconnect(window.Action(QStringLiteral("aiPatientAdmin")), &QAction::triggered, nullptr, nullptr);
    QObject::connect(window.Action(QStringLiteral("aiStockItemAdmin")), &QAction::triggered, [&] { ++stockRuns; });
    QObject::connect(window.Action(QStringLiteral("aiPatientAdmin")), &QAction::triggered, [&] { ++patientRuns; });
    // Three clicks: the stock tile, the main image and the patient frame. With only the patient
    // right, the stock action stays disabled and the patient action runs twice.
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lbStock")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("imgMain")), Qt::LeftButton);
    // The frame is clicked at (3, 3), near its corner, instead of at QTest's default point, its
    // centre.
    QTest::mouseClick(window.findChild<QFrame*>(QStringLiteral("shPatient")), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(stockRuns, 0);
    QCOMPARE(patientRuns, 2);
}

// QTEST_MAIN needs only the class declaration above, so the slot definitions that follow still run
// as tests. The moc include has to come after the Q_OBJECT class in this .cpp file.
QTEST_MAIN(tst_TfrmMain)
#include "tst_TfrmMain.moc"

// After start-up the user is warned about expiring stock and about hand-overs still waiting for prescriptions,
// then led to the opening stock (never recorded yet) or to the stock window page that shows the problem.
void tst_TfrmMain::StartupStockChecks_data() {
    // expiring and overdueHandOver choose which stock lines are written, stockOpened whether an
    // opening stock date is saved, and catalogue whether any medicine exists.
    QTest::addColumn<bool>("expiring");
    QTest::addColumn<bool>("overdueHandOver");
    QTest::addColumn<bool>("stockOpened");
    QTest::addColumn<int>("rights");
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("translation"); // of the expiry warning, in the translation table
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("dialogs");
    // The stock window with the opening-stock entry started over it, or the stock window alone.
    const QStringList openingStock{QStringLiteral("TfrmStockItemData"), QStringLiteral("TfrmStockDetails")};
    // The order of each list is the order in which the test expects the modal windows;
    // StartupStockChecks registers one handler per entry, in that order.
    const QStringList stockWindow{QStringLiteral("TfrmStockDetails")};
    const int all = AllRights;
    // Every right except stock handling, so only the stock window is out of reach.
    const int noStock = AllRights & ~RightStockHandling;
    const QString noCatalogue =
        QStringLiteral("A nyitókészlet rögzítése előtt be kell tölteni a gyógyszertörzset (Törzsadatok / TESSEL "
                       "gyógyszertörzs importálása)!");
    // Opening stock recorded, nothing expiring and nothing overdue: no prompt and no window.
    QTest::newRow("nothing to say") << false << false << true << all << true << QString() << QStringList()
                                    << QStringList();
    QTest::newRow("no opening stock yet")
        << false << false << false << all << true << QString() << QStringList() << openingStock;
    QTest::newRow("expiring") << true << false << true << all << true << QString()
                              << QStringList{TfrmMain::ExpiredStockWarningText} << stockWindow;
    QTest::newRow("overdue hand-over") << false << true << true << all << true << QString()
                                       << QStringList{TfrmMain::UnprescribedStockWarningText} << stockWindow;
    // Both warnings are shown, expiry first. Because no opening stock is recorded, the opening
    // stock windows open instead of the stock window alone.
    QTest::newRow("both, opening stock first")
        << true << true << false << all << true << QString()
        << QStringList{TfrmMain::ExpiredStockWarningText, TfrmMain::UnprescribedStockWarningText} << openingStock;
    // Without a catalogue the opening stock would offer no medicine: the user is told what to do first.
    QTest::newRow("no opening stock, empty catalogue")
        << false << false << false << all << false << QString() << QStringList{noCatalogue} << QStringList();
    // Without the stock right the warnings stay, but the stock window does not open; the opening stock, which
    // needs no right, opens its entry alone.
    QTest::newRow("expiring, no stock right") << true << false << true << noStock << true << QString()
                                              << QStringList{TfrmMain::ExpiredStockWarningText} << QStringList();
    QTest::newRow("overdue hand-over, no stock right")
        << false << true << true << noStock << true << QString() << QStringList{TfrmMain::UnprescribedStockWarningText}
        << QStringList();
    // With no rights at all, only the opening stock entry opens.
    QTest::newRow("no opening stock, no stock right")
        << false << false << false << 0 << true << QString() << QStringList()
        << QStringList{QStringLiteral("TfrmStockItemData")};
    // The warnings pass through the translation service like every other message.
    QTest::newRow("expiring, translated") << true << false << true << all << true << "Lejáró készlet (fordítás)"
                                          << QStringList{"Lejáró készlet (fordítás)"} << stockWindow;
}

void tst_TfrmMain::StartupStockChecks() {
    QFETCH(bool, expiring);
    QFETCH(bool, overdueHandOver);
    QFETCH(bool, stockOpened);
    QFETCH(int, rights);
    QFETCH(bool, catalogue);
    QFETCH(QString, translation);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, dialogs);
    // The clock is fixed at 2024-05-06 10:30. An expiry on 2024-06-30 is 55 days later, inside two
    // months, while 2026-01-31 is far outside that period.
    TAppContext::SetClock(
        std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 30)))));
    TTestDatabase db(true);
    TDataAccess& dataAccess = db.DataAccess();
    // The Admin user from the test database, with its rights replaced by the row's; the unique_ptr
    // keeps it alive until the test ends.
    const std::unique_ptr<TUser> user = dataAccess.GetUserByLoginName(QStringLiteral("Admin"));
    user->Rights = rights;
    TAppContext::SetCurrentUser(user.get());
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    // Country, partner code and name are saved first, so the settings record exists before the
    // opening stock date is written.
    settings.CountryCode = QStringLiteral("08");
    settings.PartnerCode = QStringLiteral("0042");
    settings.PartnerName = QStringLiteral("Szent Anna Orvan");
    TAppContext::KalvoSettingsService().SaveSettings();
    if (stockOpened) {
        // The first save creates the record; the opening stock date is only ever written into an existing one.
        TAppContext::KalvoSettingsService().GetSettings().StockOpenDate = TDateTime::FromYmd(2024, 1, 1);
        TAppContext::KalvoSettingsService().SaveSettings();
    }
    TMedicineService::ReleaseMedicineList();
    if (catalogue)
        dataAccess.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, QStringLiteral("100"), QStringLiteral("20200101"),
                                         QStringLiteral("29991231"), QStringLiteral("Alfa"), QStringLiteral("TK100"),
                                         QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
    const auto putLine = [&](int32_t operation, TDateTime expiry, int32_t deliveryNote) {
        // Without a catalogue there is no medicine Id to refer to, so no stock line is written at
        // all.
        if (!catalogue)
            return;
        TStockItem line;
        line.OperationRef = operation;
        // Every line refers to the active medicine with code 100 that was put above.
        line.TTTRef = dataAccess.GetActiveMedicine(QStringLiteral("100"))->Id;
        line.ExpirationDate = expiry;
        line.Quantity = 5;
        line.StockDate = TDateTime::FromYmd(2024, 3, 1);
        // Only hand-over lines carry a delivery note, with batch 1 and the note's reference.
        if (deliveryNote != 0) {
            line.BatchId = 1;
            line.DeliveryNoteRef = deliveryNote;
        }
        dataAccess.PutStockItem(line);
    };
    // Expiry inside the warning period (two months by default) or well beyond it.
    putLine(TOperationTypes::OpeningStock, expiring ? TDateTime::FromYmd(2024, 6, 30) : TDateTime::FromYmd(2026, 1, 31),
            0);
    // The note's trade date, 2024-04-01, is five weeks before the clock's date, and no
    // prescription is recorded for its line.
    if (overdueHandOver) {
        QSqlQuery note = dataAccess.Prepare(
            QStringLiteral("insert into DeliveryNote (DeliveryNoteNumber, DeliveryName, TradeDate, IsDeleted) "
                           "values ('I-0001', 'Kórház', '2024-04-01T00:00:00.000', 0)"));
        TDataAccess::Execute(note);
        // Refers to note 1, the id the test expects for the only note it inserts.
        putLine(TOperationTypes::IssueToOtherInstitute, TDateTime::FromYmd(2026, 1, 31), 1);
    }
    if (!translation.isEmpty()) {
        // The row maps the bound source text to the row's translation, for language HUN and
        // message type MSG.
        QSqlQuery row = dataAccess.Prepare(
            QStringLiteral("insert into ClientMessage (Language, MessageType, ComponentText, TranslatedText) values "
                           "('HUN', 'MSG', :Text, :Translation)"));
        row.bindValue(QStringLiteral(":Text"),
                      QStringLiteral("A készlet már lejárt vagy rövidesen lejáró tétel(eke)t tartalmaz!"));
        row.bindValue(QStringLiteral(":Translation"), translation);
        TDataAccess::Execute(row);
        // A new TClientMessage is built after the row is inserted and replaces the context's
        // message service.
        TAppContext::SetClientMessage(std::make_unique<TClientMessage>(dataAccess, QStringLiteral("HUN")));
    }
    TfrmMain window;
    window.SetRights();
    // Created after the window and SetRights, so only prompts raised by the start-up checks are
    // recorded.
    TRecordingPrompter prompter;
    QStringList seen;
    // One handler per expected window, each bound to that class name. It records the class and
    // rejects the window so start-up can continue.
    for (const QString& dialog : dialogs)
        TModalDriver::WhenModal(
            [&seen](QWidget* modal) {
                seen << QLatin1String(modal->metaObject()->className());
                static_cast<QDialog*>(modal)->reject();
            },
            dialog.toLatin1().constData());

    // Called directly, so every check has run and every modal window has closed before the asserts
    // below.
    window.WMApplicationStarted();

    // If some handler never ran, the failure message lists the windows that did appear.
    QVERIFY2(TModalDriver::AllDone(), qPrintable(seen.join(QLatin1Char(','))));
    QCOMPARE(seen, dialogs);
    QStringList shown;
    for (const TPromptRecord& record : prompter.Records()) {
        shown << record.Text;
        // The warnings about the stock warn; the missing catalogue is information.
        QCOMPARE(record.Icon, catalogue ? QMessageBox::Warning : QMessageBox::Information);
    }
    QCOMPARE(shown, texts);
}

// Every function of the menus opens its own window.
void tst_TfrmMain::Actions_openTheirWindows_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    // Each action paired with the class of the modal window it must open; several stock actions
    // share the delivery note window.
    const QList<std::pair<const char*, const char*>> rows{
        {"aiStockItemAdmin", "TfrmStockDetails"},
        {"aiPrescriptionNew", "TfrmPrescriptionData"},
        {"aiStockIncomeWithDeliveryNote", "TfrmDeliveryNoteData"},
        {"aiStockIncomeFromOtherOrvan", "TfrmDeliveryNoteData"},
        {"aiStockOutgoingForOtherInstitute", "TfrmDeliveryNoteData"},
        {"aiStockOutgoingForOtherOrvan", "TfrmDeliveryNoteData"},
        {"aiStockWithdraw", "TfrmDeliveryNoteData"},
        {"aiMedicineReport", "TfrmStockItemListReport"},
        {"aiPrescriptionReport", "TfrmPerscriptionReport"},
        {"aiPatientAdmin", "TfrmPatientList"},
        {"aiDoctorSealAdmin", "TfrmDoctorSealList"},
        {"aiCodeTables", "TfrmCodeTables"},
    };
    for (const auto& [action, dialog] : rows)
        QTest::newRow(action) << QString::fromLatin1(action) << QString::fromLatin1(dialog);
}

void tst_TfrmMain::Actions_openTheirWindows() {
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    TTestDatabase db(true);
    const std::unique_ptr<TUser> admin = db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"));
    TAppContext::SetCurrentUser(admin.get());
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    settings.CountryCode = QStringLiteral("08");
    settings.PartnerCode = QStringLiteral("0042");
    settings.PartnerName = QStringLiteral("Szent Anna Orvan");
    TAppContext::KalvoSettingsService().SaveSettings();
    TfrmMain window;
    window.SetRights();
    TRecordingPrompter prompter;
    QString seen;
    // A single handler without a class filter records whichever modal window opens and rejects it.
    TModalDriver::WhenModal([&seen](QWidget* modal) {
        seen = QLatin1String(modal->metaObject()->className());
        static_cast<QDialog*>(modal)->reject();
    });

    window.Action(action)->trigger();

    // Fails if the action opened no modal window at all.
    QVERIFY(TModalDriver::AllDone());
    QCOMPARE(seen, dialog);
}

// The program's rights table names exactly the actions the independent expectation names.
void tst_TfrmMain::ActionRights_tableMatchesExpectation() {
    QStringList table;
    // Rows for the other hosts are named by the same function using their host flags, so one list
    // covers every host.
    for (const TActionRight& row : TActionRights::Table())
        table << ActionRightExpectation::ExpectedName(row.Host == TActionHost::Kalvoctl,
                                                      row.Host == TActionHost::CheckTool, row.Name);
    QStringList expected = ActionRightExpectation::Everything();
    // Both lists are sorted, so only the names are compared, with duplicates still counted.
    table.sort();
    expected.sort();
    QCOMPARE(table, expected);
}

// For each right on its own: the actions it enables in the main window are exactly those the expectation
// allows, and every action of the menus has its row in the table.
void tst_TfrmMain::ActionRights_wholeTable_data() {
    QTest::addColumn<int>("rights");
    // One row per single right, named by RightName, so a failure points to the right involved.
    for (const int32_t right : ActionRightExpectation::SingleRights())
        QTest::newRow(qPrintable(ActionRightExpectation::RightName(right))) << int(right);
}

void tst_TfrmMain::ActionRights_wholeTable() {
    QFETCH(int, rights);
    TUser user;
    user.Rights = rights;
    TAppContext::SetCurrentUser(&user);
    TfrmMain window;
    window.SetRights();

    QStringList menuActions;
    for (QAction* top : window.menuBar()->actions()) {
        // A top-level entry without a submenu, such as Kilépés, counts as an action itself.
        const QList<QAction*> items = top->menu() != nullptr ? top->menu()->actions() : QList<QAction*>{top};
        for (const QAction* item : items) {
            if (!item->isSeparator())
                menuActions << item->objectName();
        }
    }
    QStringList tableActions;
    for (const TActionRight& row : TActionRights::Table()) {
        if (row.Host == TActionHost::MainWindow)
            tableActions << QLatin1String(row.Name);
    }
    menuActions.sort();
    tableActions.sort();
    // The menus and the MainWindow rows must match both ways: a menu action missing from the table
    // fails, and so does a table row with no menu entry.
    QCOMPARE(menuActions, tableActions);

    for (const QString& name : tableActions) {
        // IsAllowed gives the independent expectation for this single right and this action.
        const bool expected = ActionRightExpectation::IsAllowed(rights, name);
        QVERIFY2(window.Action(name)->isEnabled() == expected,
                 qPrintable(QStringLiteral("%1 should be %2").arg(name, expected ? "enabled" : "disabled")));
    }
}

// The withdrawal and the opening stock need no right: a user without the stock right can enter their lines,
// and the opening stock opens its entry without the stock window, which that user may not use.
void tst_TfrmMain::UnguardedStockEntries_usableWithoutStockRight_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("enabledButtons");
    QTest::newRow("withdrawal") << "aiStockWithdraw"
                                << "TfrmDeliveryNoteData" << QStringList{"bbNew", "bbOK"};
    QTest::newRow("opening stock") << "aiStockIncomeOpenerSupply"
                                   << "TfrmStockItemData" << QStringList{"bbOK"};
}

void tst_TfrmMain::UnguardedStockEntries_usableWithoutStockRight() {
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    QFETCH(QStringList, enabledButtons);
    TTestDatabase db(true);
    TDataAccess& dataAccess = db.DataAccess();
    TMedicineService::ReleaseMedicineList();
    // A catalogue row exists, so the opening stock opens its entry rather than the
    // missing-catalogue note seen in StartupStockChecks.
    dataAccess.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, QStringLiteral("100"), QStringLiteral("20200101"),
                                     QStringLiteral("29991231"), QStringLiteral("Alfa"), QStringLiteral("TK100"),
                                     QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    settings.CountryCode = QStringLiteral("08");
    settings.PartnerCode = QStringLiteral("0042");
    settings.PartnerName = QStringLiteral("Szent Anna Orvan");
    TAppContext::KalvoSettingsService().SaveSettings();
    TUser user;
    user.Id = 1;
    user.Name = QStringLiteral("Kovács Éva");
    // Patient and prescription rights only, without the stock right.
    user.Rights = RightPatientAdmin | RightPrescriptionHandling;
    TAppContext::SetCurrentUser(&user);
    TfrmMain window;
    window.SetRights();
    // Updates the user panel before the screenshot taken below.
    window.ShowCurrentUser();
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SaveScreenshot(&window, QStringLiteral("main-window-patients-and-prescriptions"));
    TRecordingPrompter prompter;
    QStringList seen;
    QStringList disabled;
    TModalDriver::WhenModal([&](QWidget* modal) {
        seen << QLatin1String(modal->metaObject()->className());
        SaveScreenshot(modal, seen.last() + QStringLiteral("-without-stock-right"));
        // A listed button counts as failing when it is missing or disabled.
        for (const QString& name : enabledButtons) {
            auto* button = modal->findChild<QPushButton*>(name);
            if (button == nullptr || !button->isEnabled())
                disabled << name;
        }
        static_cast<QDialog*>(modal)->reject();
    });

    window.Action(action)->trigger();

    QVERIFY(TModalDriver::AllDone());
    // Exactly one window: for this user the opening stock does not open the stock window.
    QCOMPARE(seen, QStringList{dialog});
    QCOMPARE(disabled, QStringList());
}

// An updater that cannot be started must not cost the user the running program.
void tst_TfrmMain::UpdateOffer_updaterNotStartedKeepsRunning() {
    // The updater program must be absent from the executable's folder, so starting it fails.
    QVERIFY(!QFile::exists(TSettings::ExeFolder() + QStringLiteral("KalvoUpdate")));
    TTestHttpServer server;
    // The server answers with an update the window offers to install, which it does by asking a
    // question.
    server.SetAnswer(200, "<?xml version=\"1.0\"?><kalvo_frissites><struktura_verzio>99.0.0.0</struktura_verzio>"
                          "<md5>0123</md5></kalvo_frissites>");
    // The settings point the update service at the local test server.
    TTestDatabase db(true, QStringLiteral("\n[UpdateServices]\nUpdateUrl=%1\n").arg(server.Url(QStringLiteral("/"))));
    const std::unique_ptr<TUser> admin = db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"));
    TAppContext::SetCurrentUser(admin.get());
    TfrmMain window;
    window.SetRights();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TRecordingPrompter prompter;
    // The queued answer accepts the offer, which leads on to starting the updater.
    prompter.AddAnswer(mbYes);

    window.Action(QStringLiteral("aiCheckForUpdates"))->trigger();

    QVERIFY(window.isVisible());
    // Two prompts: the question offering the update and the error about the updater.
    QCOMPARE(prompter.Count(), 2);
    QCOMPARE(prompter.Records().at(0).Icon, QMessageBox::Question);
    const TPromptRecord error = prompter.Last();
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QCOMPARE(error.Text, QStringLiteral("A frissítő program nem indítható el, ezért a frissítés elmarad; a Kalvo "
                                        "tovább fut. Kérem, ellenőrizze, hogy a KalvoUpdate program a Kalvo mellett "
                                        "van-e, vagy telepítse kézzel az új verziót!"));
}
