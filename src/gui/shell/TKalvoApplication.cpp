#include "gui/shell/TKalvoApplication.h"

#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TDataFolderService.h"
#include "gui/common/IPrompter.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/shell/TfrmFirstRun.h"
#include "gui/shell/TfrmMain.h"

#include <QTimer>

// The start and the end of the program trace under the main window's names: in the log they are the
// creation and destruction of the main window.

TKalvoApplication::TKalvoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TKalvoApplication::~TKalvoApplication() {
    m_mainWindow.reset();
}

void TKalvoApplication::InitApplication() {
    TTraceScope trace("TfrmMain", "InitApplication");
    auto settings = std::make_unique<TSettings>();
    AskServerPassword(*settings);
    TAppContext::SetSettings(std::move(settings));
    PrepareDataFolder(TAppContext::Settings());
    // Opens (or creates) the database now, so that a missing or foreign data folder stops the start.
    TAppContext::OpenDataAccess();
    TAppContext::SetClientMessage(
        std::make_unique<TClientMessage>(TAppContext::DataAccess(), TAppContext::Settings().SystemLanguage()));
}

void TKalvoApplication::PrepareDataFolder(const TSettings& settings) {
    if (TDataFolderService::NeedsFirstRun(settings) && !TfrmFirstRun::CreateDataFolder(settings))
        throw EStartCancelled();
}

void TKalvoApplication::AskServerPassword(TSettings& settings) {
    if (!TDataFolderService::NeedsServerPassword(settings))
        return;
    const TDatabaseSettings& database = settings.Database();
    const QString password =
        Prompter().Secret(nullptr, QStringLiteral("Kalvo"),
                          QStringLiteral("Az adatbázis-kiszolgáló (%1, adatbázis: %2) jelszava a(z) %3 szerepkörhöz:")
                              .arg(database.Host.isEmpty() ? QStringLiteral("helyi") : database.Host, database.Name,
                                   database.User.isEmpty() ? QStringLiteral("alapértelmezett") : database.User));
    if (password.isEmpty())
        throw EStartCancelled();
    settings.SetDatabasePassword(password);
}

bool TKalvoApplication::Start(const std::function<void()>& initApplication) {
    TTraceScope trace("TfrmMain", "FormCreate");
    QString message;
    try {
        initApplication();
        m_mainWindow = std::make_unique<TfrmMain>();
        // A cancelled login or first-run step ends the program without a word.
        if (!m_mainWindow->FormCreate()) {
            m_mainWindow.reset();
            return false;
        }
        m_mainWindow->showMaximized();
        // The start-up checks run once the window is on screen and the event loop runs.
        QTimer::singleShot(0, m_mainWindow.get(), &TfrmMain::WMApplicationStarted);
        return true;
    } catch (const EStartCancelled&) {
        m_mainWindow.reset();
        return false;
    } catch (...) {
        message = ExceptionMessage(std::current_exception());
    }
    m_mainWindow.reset();
    TLogHelper::Error(QStringLiteral("TfrmMain.FormCreate: ") + message);
    // The user has to learn why the program does not start (no data folder yet, say). Not translated:
    // the translation service may be the very thing that failed.
    DisplayError(this, QStringLiteral("Az alkalmazás indítása nem sikerült!"), message);
    return false;
}

void TKalvoApplication::Finish() {
    TTraceScope trace("TfrmMain", "FormDestroy");
    m_mainWindow.reset();
    TAppContext::Reset();
}

bool TKalvoApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        message = ExceptionMessage(std::current_exception());
    }
    // Shown outside the handler: the dialog runs its own event loop.
    QObject* owner = m_mainWindow ? static_cast<QObject*>(m_mainWindow.get()) : this;
    DisplayError(owner, QStringLiteral("Kezeletlen hiba az alkalmazásban!"), message);
    return false;
}
