/*
 * Builds the main window. CreateActions registers every command as a named QAction in m_actions.
 * CreateMenus and CreateTiles look those actions up by name to build the menu bar and four
 * clickable tiles, and SetRights enables each action according to the current user's rights.
 * FormCreate logs in, makes sure the settings exist, applies rights and checks password expiry; it
 * returns false if login or setup is refused. WMApplicationStarted may offer an update and then
 * runs the stock checks. The status bar holds four panels: hints, user, version and a clock
 * refreshed every second. Closing takes an automatic backup unless a restore has just been done.
 */
#include "gui/shell/TfrmMain.h"
#include "ui_TfrmMain.h"

#include "core/base/KalvoVersion.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/business/TActionRights.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineList.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TMedicineService.h"
#include "core/services/TStockService.h"
#include "core/services/TUpdateService.h"
#include "core/stock/TOperationTypes.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/masterdata/TfrmDoctorSealList.h"
#include "gui/masterdata/TfrmMedicineImport.h"
#include "gui/masterdata/TfrmPatientList.h"
#include "gui/prescriptions/TfrmPrescriptionData.h"
#include "gui/reporting/TfrmPerscriptionReport.h"
#include "gui/reporting/TfrmReportError.h"
#include "gui/reporting/TfrmStockItemListReport.h"
#include "gui/shell/TBackupActions.h"
#include "gui/shell/TfrmCodeTables.h"
#include "gui/shell/TfrmKalvoSettings.h"
#include "gui/shell/TfrmLogin.h"
#include "gui/shell/TfrmMaintenance.h"
#include "gui/shell/TfrmSetPassword.h"
#include "gui/shell/TfrmUserList.h"
#include "gui/stock/TfrmDeliveryNoteData.h"
#include "gui/stock/TfrmStockDetails.h"
#include "gui/stock/TfrmStockItemData.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>

namespace {
// A positive width gives a fixed-size permanent panel on the right. Width 0 adds a normal widget
// with stretch 1, so it takes whatever space is left; with panels of 225, 125 and 150 the hint
// gets the rest.
QLabel* AddPanel(QStatusBar* statusBar, const char* name, int width) {
    auto* panel = new QLabel(statusBar);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    if (width > 0) {
        panel->setFixedWidth(width);
        statusBar->addPermanentWidget(panel);
    } else {
        statusBar->addWidget(panel, 1);
    }
    return panel;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmMain>()) {
    TTraceScope trace("TfrmMain", "Create", {parent});
    m_ui->setupUi(this);
    // The actions must exist before the menus and tiles are built, because both look them up by
    // name.
    CreateActions();
    CreateMenus();
    CreateTiles();

    // The hint panel takes whatever width the other three leave.
    m_lblHint = AddPanel(m_ui->sbMain, "lblHint", 0);
    m_lblUser = AddPanel(m_ui->sbMain, "lblUser", 225);
    m_lblVersion = AddPanel(m_ui->sbMain, "lblVersion", 125);
    m_lblClock = AddPanel(m_ui->sbMain, "lblClock", 150);
    // Fixed left-to-right, so the dotted version parts keep their order even under a right-to-left
    // layout.
    m_lblVersion->setLayoutDirection(Qt::LeftToRight);
    m_lblVersion->setText(QStringLiteral("Verzió: %1.%2.%3.%4")
                              .arg(KALVO_VERSION_MAJOR)
                              .arg(KALVO_VERSION_MINOR)
                              .arg(KALVO_VERSION_RELEASE)
                              .arg(KALVO_VERSION_BUILD));
    // No user may be logged in yet, so the panel can show only the prefix; FormCreate and
    // SwitchUser call this again.
    ShowCurrentUser();

    m_tmWatch = new QTimer(this);
    m_tmWatch->setObjectName(QStringLiteral("tmWatch"));
    m_tmWatch->setInterval(1000);
    connect(m_tmWatch, &QTimer::timeout, this, &TfrmMain::tmWatchTimer);
    // Called once by hand, so the clock panel is filled at once instead of staying blank for the
    // first second.
    tmWatchTimer();
    m_tmWatch->start();
}

TfrmMain::~TfrmMain() = default;

QAction* TfrmMain::AddAction(const char* name, const QString& caption, const QString& hint,
                             void (TfrmMain::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // An empty hint falls back to the caption, and the tooltip repeats whichever text became the
    // status tip.
    action->setStatusTip(hint.isEmpty() ? caption : hint);
    action->setToolTip(action->statusTip());
    connect(action, &QAction::triggered, this, handler);
    // The object name is the key that menus, tiles, rights and later Action lookups all use.
    m_actions.insert(QLatin1String(name), action);
    return action;
}

void TfrmMain::CreateActions() {
    AddAction("aiExit", QStringLiteral("Kilépés"), {}, &TfrmMain::aiExitExecute);
    AddAction("aiUserAdmin", QStringLiteral("Felhasználók listája"), {}, &TfrmMain::aiUserAdminExecute);
    AddAction("aiCodeTables", QStringLiteral("Kódtáblák"), QStringLiteral("Forgalmi kódok és más kódtáblák"),
              &TfrmMain::aiCodeTablesExecute);
    AddAction("aiSetPassword", QStringLiteral("Jelszó beállítás"), {}, &TfrmMain::aiSetPasswordExecute);
    AddAction("aiSwitchUser", QStringLiteral("Felhasználó váltás"), {}, &TfrmMain::aiSwitchUserExecute);
    AddAction("aiPatientAdmin", QStringLiteral("Páciensek listája"), {}, &TfrmMain::aiPatientAdminExecute);
    AddAction("aiDoctorSealAdmin", QStringLiteral("Orvospecsétek listája"), {}, &TfrmMain::aiDoctorSealAdminExecute);
    AddAction("aiStockItemAdmin", QStringLiteral("Készletkezelés"), {}, &TfrmMain::aiStockItemAdminExecute);
    AddAction("aiStockIncomeOpenerSupply", QStringLiteral("Nyitókészlet"), {},
              &TfrmMain::aiStockIncomeOpenerSupplyExecute);
    AddAction("aiStockIncomeWithDeliveryNote", QStringLiteral("Bevételezés szállítólevéllel"), {},
              &TfrmMain::aiStockIncomeWithDeliveryNoteExecute);
    AddAction("aiStockIncomeFromOtherOrvan", QStringLiteral("Bevételezés más felhasználó Orvantól"), {},
              &TfrmMain::aiStockIncomeFromOtherOrvanExecute);
    AddAction("aiStockOutgoingForOtherInstitute", QStringLiteral("Átadás más egészségügyi intézménynek"), {},
              &TfrmMain::aiStockOutgoingForOtherInstituteExecute);
    AddAction("aiStockOutgoingForOtherOrvan", QStringLiteral("Átadás felhasználó Orvannak"), {},
              &TfrmMain::aiStockOutgoingForOtherOrvanExecute);
    AddAction("aiStockWithdraw", QStringLiteral("Selejtezés"), {}, &TfrmMain::aiStockWithdrawExecute);
    AddAction("aiPrescriptionNew", QStringLiteral("Vénybeváltás"), {}, &TfrmMain::aiPrescriptionNewExecute);
    AddAction("aiSettings", QStringLiteral("Alapadatok"), {}, &TfrmMain::aiSettingsExecute);
    AddAction("aiMedicineReport", QStringLiteral("Készlet kimutatás"), {}, &TfrmMain::aiMedicineReportExecute);
    AddAction("aiPrescriptionReport", QStringLiteral("Jelentés készítése"), QStringLiteral("Havi jelentés készítése"),
              &TfrmMain::aiPrescriptionReportExecute);
    AddAction("aiMaintenance", QStringLiteral("Karbantartási feladatok"), {}, &TfrmMain::aiMaintenanceExecute);
    AddAction("aiShowReportError", QStringLiteral("Vényjelentés hibalista"), {}, &TfrmMain::aiShowReportErrorExecute);
    AddAction("aiMedicineImport", QStringLiteral("TESSEL gyógyszertörzs importálása"), {},
              &TfrmMain::aiMedicineImportExecute);
    AddAction("aiCheckForUpdates", QStringLiteral("Alkalmazás-frissítés ellenőrzése"), {},
              &TfrmMain::aiCheckForUpdatesExecute);
    AddAction("aiBackup", QStringLiteral("Biztonsági mentés"), QStringLiteral("Ellenőrzött mentés az adatbázisról"),
              &TfrmMain::aiBackupExecute);
    AddAction("aiRestore", QStringLiteral("Visszaállítás mentésből"),
              QStringLiteral("Az adatbázis cseréje egy biztonsági mentés tartalmára"), &TfrmMain::aiRestoreExecute);
}

void TfrmMain::CreateMenus() {
    // Each menu with its actions in order; an empty name is a separator line.
    const QList<std::pair<QString, QStringList>> menus{
        {QStringLiteral("Törzsadatok"), {"aiPatientAdmin", "aiDoctorSealAdmin", "aiMedicineImport"}},
        {QStringLiteral("Készletkezelés"),
         {"aiStockIncomeOpenerSupply", "", "aiPrescriptionNew", "", "aiStockIncomeWithDeliveryNote",
          "aiStockIncomeFromOtherOrvan", "", "aiStockOutgoingForOtherInstitute", "aiStockOutgoingForOtherOrvan", "",
          "aiStockWithdraw", "", "aiStockItemAdmin"}},
        {QStringLiteral("Kimutatások"), {"aiMedicineReport", "", "aiPrescriptionReport", "aiShowReportError"}},
        {QStringLiteral("Adminisztráció"),
         {"aiSettings", "aiSetPassword", "", "aiUserAdmin", "aiCodeTables", "aiMaintenance", "aiBackup", "aiRestore",
          "aiCheckForUpdates", "", "aiSwitchUser"}},
    };
    for (const auto& [title, names] : menus) {
        // Each name is looked up in m_actions; separators are added wherever the list holds an
        // empty string.
        QMenu* menu = m_ui->mmMain->addMenu(title);
        for (const QString& name : names) {
            if (name.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(m_actions.value(name));
        }
    }
    // Exit goes straight onto the menu bar as its own item after the four menus.
    m_ui->mmMain->addAction(m_actions.value(QStringLiteral("aiExit")));
}

void TfrmMain::CreateTiles() {
    const struct {
        QFrame* shape;
        QLabel* picture;
        QLabel* label;
        const char* action;
        QStyle::StandardPixmap icon;
    } tiles[] = {
        {m_ui->shStock, m_ui->imgStock, m_ui->lbStock, "aiStockItemAdmin", QStyle::SP_FileDialogListView},
        {m_ui->shPrescription, m_ui->Image1, m_ui->lblMainMessage, "aiPrescriptionNew",
         QStyle::SP_FileDialogDetailedView},
        {m_ui->shPatient, m_ui->imgMain, m_ui->Label2, "aiPatientAdmin", QStyle::SP_DirHomeIcon},
        {m_ui->shDoctorSeal, m_ui->Image3, m_ui->Label3, "aiDoctorSealAdmin", QStyle::SP_FileDialogContentsView},
    };
    for (const auto& tile : tiles) {
        // Each tile's picture is a 64×64 standard icon of the current style.
        tile.picture->setPixmap(style()->standardIcon(tile.icon).pixmap(64, 64));
        for (QObject* part : {static_cast<QObject*>(tile.shape), static_cast<QObject*>(tile.picture),
                              static_cast<QObject*>(tile.label)}) {
            // All three widgets of a tile map to the same action and are filtered, so a click
            // anywhere on the tile counts.
            m_tileActions.insert(part, m_actions.value(QLatin1String(tile.action)));
            part->installEventFilter(this);
        }
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A released mouse button over a tile runs its action, and only an enabled one.
    if (event->type() == QEvent::MouseButtonRelease && m_tileActions.contains(watched)) {
        QAction* action = m_tileActions.value(watched);
        // Every key in m_tileActions is a frame or label, so the cast to QWidget holds.
        auto* widget = static_cast<QWidget*>(watched);
        // The release must fall inside the widget's own rectangle: pressing on a tile and
        // releasing off it does nothing.
        if (widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) && action->isEnabled())
            action->trigger();
        // Every release on a tile is consumed, even one that triggers nothing.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::FormCreate() {
    TTraceScope trace("TfrmMain", "FormCreate");
    // The settings check needs a logged-in user, so it runs after login. If either step fails,
    // rights are never set and the window reports false.
    if (!Login() || !CheckSettings())
        return false;
    SetRights();
    ShowCurrentUser();
    CheckPasswordExpired();
    return true;
}

bool TfrmMain::Login() {
    TTraceScope trace("TfrmMain", "Login");
    const bool ok = TfrmLogin::LoginUser(this);
    trace.Result(ok);
    return ok;
}

bool TfrmMain::CheckSettings() {
    TTraceScope trace("TfrmMain", "CheckSettings");
    bool ok = TAppContext::KalvoSettingsService().IsSettingsExists();
    // With no stored settings yet, the user is first made to change the default password and then
    // to fill the settings dialog. Both must succeed. The current user was just set by Login, so
    // it is dereferenced without a check.
    if (!ok) {
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("Kérem változtassa meg az alapértelmezett jelszót!")));
        const TUser user = *TAppContext::CurrentUser();
        ok = TfrmSetPassword::SetPassword(this, user) && TfrmKalvoSettings::ShowKalvoSettings(this);
    }
    trace.Result(ok);
    return ok;
}

void TfrmMain::SetRights() {
    TTraceScope trace("TfrmMain", "SetRights");
    const TUser* user = TAppContext::CurrentUser();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(TActionRights::IsAllowed(user, TActionHost::MainWindow, it.key()));
}

void TfrmMain::CheckPasswordExpired() {
    const TUser* user = TAppContext::CurrentUser();
    // The expiry date is compared with today's date on the application clock. The result of the
    // password dialog is not checked, so cancelling leaves the user logged in.
    if (user != nullptr && TPasswordRules::IsExpired(user->PasswordExpired, TAppContext::Clock().Today())) {
        const TUser copy = *user;
        TfrmSetPassword::SetPassword(this, copy);
    }
}

void TfrmMain::SwitchUser() {
    TTraceScope trace("TfrmMain", "SwitchUser");
    // A cancelled login leaves the previous user, and therefore the rights and labels, as they
    // were.
    if (!Login())
        return;
    SetRights();
    ShowCurrentUser();
    CheckPasswordExpired();
}

bool TfrmMain::CheckIsOnline() {
    TTraceScope trace("TfrmMain", "CheckIsOnline");
    const bool online = TUpdateService::CheckIsOnline();
    trace.Result(online);
    return online;
}

bool TfrmMain::CheckNewVersionExists() {
    TTraceScope trace("TfrmMain", "CheckNewVersionExists");
    const bool newer = TUpdateService(TAppContext::Settings()).CheckNewVersionExists();
    trace.Result(newer);
    return newer;
}

bool TfrmMain::LaunchKalvoUpdate() {
    TTraceScope trace("TfrmMain", "LaunchKalvoUpdate");
    return trace.Result(TUpdateService::LaunchKalvoUpdate());
}

bool TfrmMain::OfferUpdate() {
    const QString question = Translate(QStringLiteral("A Kalvo alkalmazásból a telepítettnél újabb verzió áll "
                                                      "rendelkezésre! Kívánja frissíteni a Kalvo alkalmazás "
                                                      "telepített verzióját?"));
    // Only a Yes answer goes on; any other answer keeps the program running without updating.
    if (ShowMessageBox(this, mkConfirmation, question) != mbYes)
        return false;
    if (!LaunchKalvoUpdate()) {
        // Closing now would leave the user with neither the update nor the program.
        ShowMessageBox(this, mkError, Translate(UpdaterNotStartedText));
        return false;
    }
    // close() runs closeEvent, so the automatic backup on close still happens before the window
    // goes away.
    close();
    return true;
}

const QString TfrmMain::UpdaterNotStartedText =
    QStringLiteral("A frissítő program nem indítható el, ezért a frissítés elmarad; a Kalvo tovább fut. Kérem, "
                   "ellenőrizze, hogy a KalvoUpdate program a Kalvo mellett van-e, vagy telepítse kézzel az új "
                   "verziót!");
// Shown by aiStockIncomeOpenerSupplyExecute; the two warning texts below are shown by
// RunStartupStockChecks, each passed through Translate.
const QString TfrmMain::NoCatalogueForOpeningStockText =
    QStringLiteral("A nyitókészlet rögzítése előtt be kell tölteni a gyógyszertörzset (Törzsadatok / TESSEL "
                   "gyógyszertörzs importálása)!");
const QString TfrmMain::ExpiredStockWarningText =
    QStringLiteral("A készlet már lejárt vagy rövidesen lejáró tétel(eke)t tartalmaz!");
const QString TfrmMain::UnprescribedStockWarningText =
    QStringLiteral("A készlet olyan más egészségügyi intézménynek átadott tételket tartalmaz, melyekre a rendelkezésre "
                   "álló határidőn belül nem állítottak ki vényt!");

void TfrmMain::WMApplicationStarted() {
    TTraceScope trace("TfrmMain", "WMApplicationStarted");
    bool newer = false;
    // The automatic check runs only when the setting enables it. The online test comes first, so
    // offline the version is never asked. Any exception is only logged, and startup goes on to the
    // stock checks.
    if (TAppContext::Settings().AutoCheckUpdates()) {
        try {
            newer = CheckIsOnline() && CheckNewVersionExists();
        } catch (...) {
            TLogHelper::Error(QStringLiteral("TfrmMain.WMApplicationStarted: ") +
                              ExceptionMessage(std::current_exception()));
        }
    }
    // An accepted update that started closes the window, so the stock checks are skipped.
    if (newer && OfferUpdate())
        return;
    RunStartupStockChecks();
}

void TfrmMain::RunStartupStockChecks() {
    // Both are asked before the first box, so the boxes describe one moment of the stock.
    const bool expired = TStockService::CheckExpiredStockExists(TAppContext::DataAccess(), true);
    const bool unprescribed = TStockService::CheckUnprescriptedStockExists(TAppContext::DataAccess(), true);
    if (expired)
        ShowMessageBox(this, mkWarning, Translate(ExpiredStockWarningText));
    if (unprescribed)
        ShowMessageBox(this, mkWarning, Translate(UnprescribedStockWarningText));
    // The stock window is opened only for users who could also open it themselves.
    const bool stockWindowAllowed = Action(QStringLiteral("aiStockItemAdmin"))->isEnabled();
    // A zero opening date, meaning no opening stock yet, takes precedence over everything else.
    // Otherwise unprescribed stock ranks before expiring stock, and at most one page opens. For
    // example, with both flags set and the stock right granted, only the other-institutes page is
    // shown.
    if (TAppContext::KalvoSettingsService().GetSettings().StockOpenDate.IsZero())
        Action(QStringLiteral("aiStockIncomeOpenerSupply"))->trigger();
    else if (unprescribed && stockWindowAllowed)
        ShowStartupStockPage(TStartupStockPage::OtherInstitutes);
    else if (expired && stockWindowAllowed)
        ShowStartupStockPage(TStartupStockPage::ExpiringStock);
}

void TfrmMain::ShowStartupStockPage(TStartupStockPage page) {
    // Maps the startup page onto the matching mode of the stock details window.
    TfrmStockDetails::ShowStockDetails(this, page == TStartupStockPage::OtherInstitutes
                                                 ? TfrmStockDetails::sdmStockOfOtherInstitutes
                                                 : TfrmStockDetails::sdmExpiringStock);
}

void TfrmMain::ShowCurrentUser() {
    const TUser* user = TAppContext::CurrentUser();
    // With no current user the panel shows only the prefix.
    m_lblUser->setText(QStringLiteral("Bejelentkezve: ") + (user != nullptr ? user->Name : QString()));
    // A long name does not fit the panel; the tip shows it whole.
    m_lblUser->setToolTip(m_lblUser->text());
}

bool TfrmMain::event(QEvent* event) {
    // The hints of menu items and controls go to the first panel; the base class would show them as a
    // temporary message covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        // Shows the tip and consumes the event, so the base class never gets it.
        m_lblHint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// Not traced: it runs every second.
void TfrmMain::tmWatchTimer() {
    // The clock's current moment is shown as year.month.day and 24-hour hours:minutes:seconds,
    // each part zero-padded.
    m_lblClock->setText(TAppContext::Clock().Now().ToDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // m_restored is set by aiRestoreExecute; after a completed restore, no automatic backup is
    // taken on close.
    if (!m_restored)
        TBackupActions::AutoBackupOnClose(this);
    QMainWindow::closeEvent(event);
}

void TfrmMain::aiExitExecute() {
    close();
}

void TfrmMain::aiUserAdminExecute() {
    // Rights are reapplied only when the user list reports true; the user label is refreshed
    // either way.
    if (TfrmUserList::ShowUserList(this))
        SetRights();
    ShowCurrentUser();
}

void TfrmMain::aiCodeTablesExecute() {
    TfrmCodeTables::ShowCodeTables(this);
}

void TfrmMain::aiSetPasswordExecute() {
    TfrmSetPassword::SetPassword(this);
}

void TfrmMain::aiSwitchUserExecute() {
    SwitchUser();
}

void TfrmMain::aiPatientAdminExecute() {
    TfrmPatientList::ShowPatientList(this);
}

void TfrmMain::aiDoctorSealAdminExecute() {
    TfrmDoctorSealList::ShowDoctorSealList(this);
}

void TfrmMain::aiStockItemAdminExecute() {
    TfrmStockDetails::ShowStockDetails(this, TfrmStockDetails::sdmStockItems);
}

void TfrmMain::aiStockIncomeOpenerSupplyExecute() {
    // Every opening-stock line names a medicine of the catalogue: without one the entry could only be cancelled.
    if (TMedicineService::GetMedicineList(TAppContext::DataAccess()).Count() == 0) {
        ShowMessageBox(this, mkInformation, Translate(NoCatalogueForOpeningStockText));
        return;
    }
    // The opening stock needs no right, the stock window does: without it the entry opens on its own.
    if (Action(QStringLiteral("aiStockItemAdmin"))->isEnabled())
        TfrmStockDetails::ShowStockDetails(this, TfrmStockDetails::sdmOpeningStock);
    else
        TfrmStockItemData::AddStockItem(this);
}

void TfrmMain::aiStockIncomeWithDeliveryNoteExecute() {
    // The four delivery-note actions open the same dialog, each with a different operation type
    // looked up from TOperationTypes.
    TfrmDeliveryNoteData::AddDeliveryNote(this,
                                          TOperationTypes::GetOperationType(TOperationTypes::DeliveryNoteReceipt));
}

void TfrmMain::aiStockIncomeFromOtherOrvanExecute() {
    TfrmDeliveryNoteData::AddDeliveryNote(this, TOperationTypes::GetOperationType(TOperationTypes::OtherOrvanReceipt));
}

void TfrmMain::aiStockOutgoingForOtherInstituteExecute() {
    TfrmDeliveryNoteData::AddDeliveryNote(this,
                                          TOperationTypes::GetOperationType(TOperationTypes::IssueToOtherInstitute));
}

void TfrmMain::aiStockOutgoingForOtherOrvanExecute() {
    TfrmDeliveryNoteData::AddDeliveryNote(this, TOperationTypes::GetOperationType(TOperationTypes::IssueToOtherOrvan));
}

void TfrmMain::aiStockWithdrawExecute() {
    TfrmDeliveryNoteData::StockWithdraw(this);
}

void TfrmMain::aiPrescriptionNewExecute() {
    // Passes the prescription type constant itself, not the object looked up with
    // GetOperationType.
    TfrmPrescriptionData::AddPrescription(this, TOperationTypes::Prescription);
}

void TfrmMain::aiSettingsExecute() {
    TfrmKalvoSettings::ShowKalvoSettings(this);
}

void TfrmMain::aiMedicineReportExecute() {
    TfrmStockItemListReport::ShowLoadStockItemListReport(this);
}

void TfrmMain::aiPrescriptionReportExecute() {
    TfrmPerscriptionReport::CreateReport(this);
}

void TfrmMain::aiMaintenanceExecute() {
    TfrmMaintenance::ShowMaintenance(this);
}

void TfrmMain::aiBackupExecute() {
    TBackupActions::Backup(this);
}

void TfrmMain::aiRestoreExecute() {
    if (!TBackupActions::Restore(this))
        return;
    // Set before close(), so closeEvent sees it and skips the backup.
    m_restored = true;
    close();
}

void TfrmMain::aiShowReportErrorExecute() {
    TfrmReportError::ShowReportError(this);
}

void TfrmMain::aiMedicineImportExecute() {
    TfrmMedicineImport::ShowMedicineImport(this);
}

void TfrmMain::aiCheckForUpdatesExecute() {
    // Failures of the check reach the application-wide handler.
    if (CheckNewVersionExists())
        OfferUpdate();
    else
        ShowMessageBox(this, mkInformation, QStringLiteral("A Kalvo alkalmazás telepített verziója naprakész!"));
}
