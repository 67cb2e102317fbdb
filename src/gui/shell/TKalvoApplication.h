#pragma once

#include <QApplication>
#include <functional>
#include <memory>

class TfrmMain;
class TSettings;

// The user gave up a start-up step before the main window exists (the first-run dialog): the program ends
// without an error.
struct EStartCancelled {};

// The application object of Kalvo: starts the process-wide services and the main window, and shows
// every exception that escapes an event handler in the error dialog instead of ending the program.
class TKalvoApplication : public QApplication {
    Q_OBJECT

public:
    TKalvoApplication(int& argc, char** argv);
    ~TKalvoApplication() override;

    // Creates the settings (the file beside the executable), the data access module with its open
    // database connection and the translation service, and stores them as the process-wide services.
    static void InitApplication();
    // On a machine without a database (and no first password in the settings) the first-run dialog makes the
    // data folder; EStartCancelled when the user closes it.
    static void PrepareDataFolder(const TSettings& settings);
    // With the database on a server that no password reaches otherwise, asks for it (kept in memory only);
    // EStartCancelled when the user gives none.
    static void AskServerPassword(TSettings& settings);

    // Runs initApplication, then creates the main window, runs its start-up steps (login, first-run check)
    // and shows it maximised; the post-show checks follow from the event loop. A failure is logged as
    // "TfrmMain.FormCreate: <message>" and shown in the error dialog; a cancelled step ends silently. In both
    // cases the result is false and the program must end without entering the event loop.
    bool Start(const std::function<void()>& initApplication = InitApplication);
    // Frees the main window and the process-wide services.
    void Finish();

    TfrmMain* MainWindow() const { return m_mainWindow.get(); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<TfrmMain> m_mainWindow;
};
