/*
 * Runs the check tool's window. The constructor wires the button and runs FormCreate, which builds
 * the process-wide services through the supplied initializer, creates the TCheckerDataAccess on
 * the shared data access, logs the user in and sets the button's right. A refused login or any
 * exception sets m_terminated, which the caller reads instead of showing the window. The button
 * runs Execute, which drives the checker on the GUI thread, and the checker's OnProgress calls
 * UpdateProgress to move the progress bar.
 */
#include "checktool/TfrmMain.h"
#include "ui_TfrmMain.h"

#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/base/TUiUtils.h"
#include "core/business/TActionRights.h"
#include "core/business/TUser.h"
#include "core/persistence/TCheckerDataAccess.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "gui/common/IPrompter.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/shell/TfrmLogin.h"

#include <QApplication>

namespace Kestro {

namespace {
constexpr const char* TraceClass = "TfrmMain";
} // namespace

TfrmMain::TfrmMain(const std::function<void()>& initApplication, const TLogin& login)
    : QWidget(nullptr, Qt::Window), m_ui(std::make_unique<Ui::TfrmKestroMain>()) {
    m_ui->setupUi(this);
    connect(m_ui->btExec, &QPushButton::clicked, this, &TfrmMain::Execute);
    // An empty login function falls back to TfrmLogin::LoginUser. The button is connected before
    // FormCreate, so it works as soon as SetRights enables it.
    FormCreate(initApplication, login ? login : TLogin(&TfrmLogin::LoginUser));
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate(const std::function<void()>& initApplication, const TLogin& login) {
    TTraceScope trace(TraceClass, "FormCreate");
    QString message;
    try {
        // initApplication must run first, because the checker below takes
        // TAppContext::DataAccess(), which it sets.
        initApplication();
        m_checker = std::make_unique<TCheckerDataAccess>(TAppContext::DataAccess());
        m_checker->OnProgress = [this](const TCheckerDataAccess& sender, int position) {
            UpdateProgress(sender, position);
        };
        TTraceScope loginTrace(TraceClass, "Login");
        // A refused login or a false CheckSettings ends the start quietly with no message; only
        // exceptions reach the error path after the catch.
        if (!loginTrace.Result(login(this)) || !CheckSettings()) {
            m_terminated = true;
            return;
        }
        SetRights();
        // Returning here keeps the success path out of the failure tail that follows the catch.
        return;
    } catch (...) {
        message = ExceptionMessage(std::current_exception());
    }
    m_terminated = true;
    TLogHelper::Error(QStringLiteral("TfrmMain.FormCreate: ") + message);
    // A tool that vanishes without a word leaves the user guessing (no data folder, say). Not translated: the
    // translation service may be the very thing that failed.
    DisplayError(this, QStringLiteral("A program indítása nem sikerült!"), message);
}

void TfrmMain::InitApplication() {
    TTraceScope trace(TraceClass, "InitApplication");
    TAppContext::SetSettings(std::make_unique<TSettings>());
    // The settings are set first because the data access and the message service are both built
    // from them.
    auto dataAccess = std::make_unique<TDataAccess>(TAppContext::Settings());
    // Opens the database now: a missing or foreign data folder stops the start.
    dataAccess->Connection();
    // Stored only after Connection() returned, so a failed open throws before any data access is
    // published.
    TAppContext::SetDataAccess(std::move(dataAccess));
    TAppContext::SetClientMessage(
        std::make_unique<TClientMessage>(TAppContext::DataAccess(), TAppContext::Settings().SystemLanguage()));
}

bool TfrmMain::CheckSettings() {
    TTraceScope trace(TraceClass, "CheckSettings");
    return trace.Result(true);
}

void TfrmMain::SetRights() {
    TTraceScope trace(TraceClass, "SetRights");
    const TUser* user = TAppContext::CurrentUser();
    // The button's objectName is the action key, so renaming the button in the form changes which
    // right it asks for.
    m_ui->btExec->setEnabled(TActionRights::IsAllowed(user, TActionHost::CheckTool, m_ui->btExec->objectName()));
}

void TfrmMain::WMApplicationStarted() {
    TTraceScope trace(TraceClass, "WMApplicationStarted");
}

void TfrmMain::Execute() {
    TTraceScope trace(TraceClass, "Execute");
    // The tool's own texts are shown as they stand, without translation.
    if (Prompter().MessageBox(this, QMessageBox::Question, windowTitle(),
                              QStringLiteral("Végre kívánja hajtani a Kalvo adatbázis ellenőrzését?"),
                              QMessageBox::Yes | QMessageBox::No) != mbYes)
        return;
    // Disabled for the run so a second click cannot start another check; it is enabled again only
    // on error, since success closes the window.
    m_ui->btExec->setEnabled(false);
    try {
        m_checker->CheckDuplicateMedicines();
    } catch (...) {
        m_ui->btExec->setEnabled(true);
        DisplayError(this, QStringLiteral("Hiba történt az ellenőrzés közben!"),
                     ExceptionMessage(std::current_exception()));
        return;
    }
    Prompter().MessageBox(this, QMessageBox::NoIcon, windowTitle(),
                          QStringLiteral("A Kalvo adatbázis ellenőrzése sikeresen lefutott!"), QMessageBox::Ok);
    close();
}

void TfrmMain::UpdateProgress(const TCheckerDataAccess& sender, int position) {
    Q_UNUSED(sender);
    m_ui->pbMain->setValue(position);
    // repaint paints at once; the check holds the GUI thread, so a scheduled update would not show
    // until the check ended.
    m_ui->pbMain->repaint();
}

} // namespace Kestro
