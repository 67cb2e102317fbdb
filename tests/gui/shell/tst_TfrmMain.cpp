#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/KalvoVersion.h"
#include "core/base/TClock.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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

private:
    static QLabel* Panel(const TfrmMain& window, const char* name) {
        return window.findChild<QLabel*>(QLatin1String(name));
    }
};

void tst_TfrmMain::cleanup() {
    TModalDriver::Reset();
    TAppContext::Reset();
}

void tst_TfrmMain::Create_windowAndPanels() {
    TfrmMain window;

    QCOMPARE(window.windowTitle(), QStringLiteral("Kalvo"));
    QCOMPARE(window.minimumSize(), QSize(800, 600));
    auto* statusBar = window.findChild<QStatusBar*>(QStringLiteral("sbMain"));
    QVERIFY(statusBar != nullptr);
    QCOMPARE(window.statusBar(), statusBar);
    const QString version = QStringLiteral("Verzió: %1.%2.%3.%4")
                                .arg(KALVO_VERSION_MAJOR)
                                .arg(KALVO_VERSION_MINOR)
                                .arg(KALVO_VERSION_RELEASE)
                                .arg(KALVO_VERSION_BUILD);
    QCOMPARE(Panel(window, "lblVersion")->text(), version);
    QCOMPARE(Panel(window, "lblVersion")->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(Panel(window, "lblUser")->width(), 225);
    QCOMPARE(Panel(window, "lblVersion")->width(), 125);
    QCOMPARE(Panel(window, "lblClock")->width(), 150);
    QCOMPARE(Panel(window, "lblHint")->text(), QString());

    // Left to right: hint, user, version, clock; the hint panel takes the rest of the width.
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int hintRight = Panel(window, "lblHint")->geometry().right();
    QVERIFY(hintRight < Panel(window, "lblUser")->x());
    QVERIFY(Panel(window, "lblUser")->x() < Panel(window, "lblVersion")->x());
    QVERIFY(Panel(window, "lblVersion")->x() < Panel(window, "lblClock")->x());
    QVERIFY(Panel(window, "lblHint")->width() > 1000 - 225 - 125 - 150 - 60);
}

void tst_TfrmMain::Create_userPanel_data() {
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("panel");

    QTest::newRow("nobody logged in") << QString() << "Bejelentkezve: ";
    QTest::newRow("logged in") << "Kiss Árpád"
                               << "Bejelentkezve: Kiss Árpád";
}

void tst_TfrmMain::Create_userPanel() {
    QFETCH(QString, userName);
    QFETCH(QString, panel);
    if (!userName.isNull()) {
        TUser user;
        user.Name = userName;
        TAppContext::SetCurrentUser(&user);
    }

    TfrmMain window;
    QCOMPARE(Panel(window, "lblUser")->text(), panel);
}

void tst_TfrmMain::Clock_advancesEverySecond() {
    auto clock = std::make_unique<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3))));
    TFixedClock* fixedClock = clock.get();
    TAppContext::SetClock(std::move(clock));

    TfrmMain window;
    auto* timer = window.findChild<QTimer*>(QStringLiteral("tmWatch"));
    QVERIFY(timer != nullptr);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(Panel(window, "lblClock")->text(), QStringLiteral("2024.03.09 07:05:03"));

    fixedClock->SetNow(TDateTime::FromDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
    QTRY_COMPARE_WITH_TIMEOUT(Panel(window, "lblClock")->text(), QStringLiteral("2024.12.31 23:59:59"), 2500);
}

void tst_TfrmMain::StatusTip_goesToHintPanel() {
    TfrmMain window;
    auto* child = new QLabel(window.centralWidget());

    QStatusTipEvent tip(QStringLiteral("Havi jelentés készítése"));
    QCoreApplication::sendEvent(child, &tip);

    QCOMPARE(Panel(window, "lblHint")->text(), QStringLiteral("Havi jelentés készítése"));
    QVERIFY(Panel(window, "lblUser")->isVisibleTo(&window));
    QCOMPARE(window.statusBar()->currentMessage(), QString());
}

void tst_TfrmMain::Menus_inOrder() {
    TfrmMain window;
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"Törzsadatok", "Készletkezelés", "Kimutatások", "Adminisztráció", "Kilépés"}));
    QStringList stock;
    for (QAction* action : window.menuBar()->actions().at(1)->menu()->actions())
        stock << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(stock,
             (QStringList{"aiStockIncomeOpenerSupply", "-", "aiPrescriptionNew", "-", "aiStockIncomeWithDeliveryNote",
                          "aiStockIncomeFromOtherOrvan", "-", "aiStockOutgoingForOtherInstitute",
                          "aiStockOutgoingForOtherOrvan", "-", "aiStockWithdraw", "-", "aiStockItemAdmin"}));
    QCOMPARE(window.Action(QStringLiteral("aiPrescriptionReport"))->statusTip(),
             QStringLiteral("Havi jelentés készítése"));
    QStringList admin;
    for (QAction* action : window.menuBar()->actions().at(3)->menu()->actions())
        admin << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(admin,
             (QStringList{"Alapadatok", "Jelszó beállítás", "-", "Felhasználók listája", "Kódtáblák",
                          "Karbantartási feladatok", "Alkalmazás-frissítés ellenőrzése", "-", "Felhasználó váltás"}));
}

// Rights enable exactly their actions; the unguarded ones stay enabled for everybody.
void tst_TfrmMain::SetRights_data() {
    QTest::addColumn<int>("rights");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("no rights") << 0 << QStringList{"aiStockWithdraw", "aiStockIncomeOpenerSupply",
                                                   "aiSettings",      "aiMedicineImport",
                                                   "aiSetPassword",   "aiSwitchUser",
                                                   "aiExit",          "aiCheckForUpdates"}
                               << QStringList{"aiUserAdmin",       "aiMaintenance",        "aiStockItemAdmin",
                                              "aiPrescriptionNew", "aiPrescriptionReport", "aiPatientAdmin",
                                              "aiDoctorSealAdmin", "aiCodeTables"};
    QTest::newRow("user admin") << int(RightUserAdmin) << QStringList{"aiUserAdmin", "aiMaintenance", "aiCodeTables"}
                                << QStringList{"aiPatientAdmin"};
    QTest::newRow("reports only enables nothing")
        << int(RightReports) << QStringList{}
        << QStringList{"aiPrescriptionReport", "aiShowReportError", "aiMedicineReport"};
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
    user.Rights = rights;
    TAppContext::SetCurrentUser(&user);
    TfrmMain window;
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
    QObject::disconnect(window.Action(QStringLiteral("aiStockItemAdmin")), &QAction::triggered, nullptr, nullptr);
    QObject::disconnect(window.Action(QStringLiteral("aiPatientAdmin")), &QAction::triggered, nullptr, nullptr);
    QObject::connect(window.Action(QStringLiteral("aiStockItemAdmin")), &QAction::triggered, [&] { ++stockRuns; });
    QObject::connect(window.Action(QStringLiteral("aiPatientAdmin")), &QAction::triggered, [&] { ++patientRuns; });
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("lbStock")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QLabel*>(QStringLiteral("imgMain")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QFrame*>(QStringLiteral("shPatient")), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(stockRuns, 0);
    QCOMPARE(patientRuns, 2);
}

QTEST_MAIN(tst_TfrmMain)
#include "tst_TfrmMain.moc"

// After start-up the user is warned about expiring stock and about hand-overs still waiting for prescriptions,
// then led to the opening stock (never recorded yet) or to the stock window page that shows the problem.
void tst_TfrmMain::StartupStockChecks_data() {
    QTest::addColumn<bool>("expiring");
    QTest::addColumn<bool>("overdueHandOver");
    QTest::addColumn<bool>("stockOpened");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("dialogs");
    // The stock window with the opening-stock entry started over it, or the stock window alone.
    const QStringList openingStock{QStringLiteral("TfrmStockItemData"), QStringLiteral("TfrmStockDetails")};
    const QStringList stockWindow{QStringLiteral("TfrmStockDetails")};
    QTest::newRow("nothing to say") << false << false << true << QStringList() << QStringList();
    QTest::newRow("no opening stock yet") << false << false << false << QStringList() << openingStock;
    QTest::newRow("expiring") << true << false << true << QStringList{TfrmMain::ExpiredStockWarningText} << stockWindow;
    QTest::newRow("overdue hand-over") << false << true << true << QStringList{TfrmMain::UnprescribedStockWarningText}
                                       << stockWindow;
    QTest::newRow("both, opening stock first")
        << true << true << false
        << QStringList{TfrmMain::ExpiredStockWarningText, TfrmMain::UnprescribedStockWarningText} << openingStock;
}

void tst_TfrmMain::StartupStockChecks() {
    QFETCH(bool, expiring);
    QFETCH(bool, overdueHandOver);
    QFETCH(bool, stockOpened);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, dialogs);
    TAppContext::SetClock(
        std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 30)))));
    TTestDatabase db(true);
    TDataAccess& dataAccess = db.DataAccess();
    const std::unique_ptr<TUser> admin = dataAccess.GetUserByLoginName(QStringLiteral("Admin"));
    TAppContext::SetCurrentUser(admin.get());
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    settings.CountryCode = QStringLiteral("08");
    settings.PartnerCode = QStringLiteral("0042");
    settings.PartnerName = QStringLiteral("Szent Anna Orvan");
    TAppContext::KalvoSettingsService().SaveSettings();
    if (stockOpened) {
        // The first save creates the record; the opening stock date is only ever written into an existing one.
        TAppContext::KalvoSettingsService().GetSettings().StockOpenDate = TDateTime::FromYmd(2024, 1, 1);
        TAppContext::KalvoSettingsService().SaveSettings();
    }
    dataAccess.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, QStringLiteral("100"), QStringLiteral("20200101"),
                                     QStringLiteral("29991231"), QStringLiteral("Alfa"), QStringLiteral("TK100"),
                                     QStringLiteral("5"), QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
    const auto putLine = [&](int32_t operation, TDateTime expiry, int32_t deliveryNote) {
        TStockItem line;
        line.OperationRef = operation;
        line.TTTRef = dataAccess.GetActiveMedicine(QStringLiteral("100"))->Id;
        line.ExpirationDate = expiry;
        line.Quantity = 5;
        line.StockDate = TDateTime::FromYmd(2024, 3, 1);
        if (deliveryNote != 0) {
            line.BatchId = 1;
            line.DeliveryNoteRef = deliveryNote;
        }
        dataAccess.PutStockItem(line);
    };
    // Expiry inside the warning period (two months by default) or well beyond it.
    putLine(TOperationTypes::OpeningStock, expiring ? TDateTime::FromYmd(2024, 6, 30) : TDateTime::FromYmd(2026, 1, 31),
            0);
    if (overdueHandOver) {
        QSqlQuery note = dataAccess.Prepare(
            QStringLiteral("insert into DeliveryNote (DeliveryNoteNumber, DeliveryName, TradeDate, IsDeleted) "
                           "values ('I-0001', 'Kórház', '2024-04-01T00:00:00.000', 0)"));
        TDataAccess::Execute(note);
        putLine(TOperationTypes::IssueToOtherInstitute, TDateTime::FromYmd(2026, 1, 31), 1);
    }
    TfrmMain window;
    TRecordingPrompter prompter;
    QStringList seen;
    for (const QString& dialog : dialogs)
        TModalDriver::WhenModal(
            [&seen](QWidget* modal) {
                seen << QLatin1String(modal->metaObject()->className());
                static_cast<QDialog*>(modal)->reject();
            },
            dialog.toLatin1().constData());

    window.WMApplicationStarted();

    QVERIFY2(TModalDriver::AllDone(), qPrintable(seen.join(QLatin1Char(','))));
    QCOMPARE(seen, dialogs);
    QStringList shown;
    for (const TPromptRecord& record : prompter.Records()) {
        shown << record.Text;
        QCOMPARE(record.Icon, QMessageBox::Warning);
    }
    QCOMPARE(shown, texts);
}

// Every function of the menus opens its own window.
void tst_TfrmMain::Actions_openTheirWindows_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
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
    TModalDriver::WhenModal([&seen](QWidget* modal) {
        seen = QLatin1String(modal->metaObject()->className());
        static_cast<QDialog*>(modal)->reject();
    });

    window.Action(action)->trigger();

    QVERIFY(TModalDriver::AllDone());
    QCOMPARE(seen, dialog);
}
