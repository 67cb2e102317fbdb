#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class TCheckerDataAccess;

// The form class has a name of its own: the program's main window form is Ui::TfrmMain.
namespace Ui {
class TfrmKestroMain;
}

// Kestro has a TfrmMain of its own; the namespace keeps it apart from the program's main window in the
// shared window library.
namespace Kestro {

// The check tool's only window: logs the user in when created, then runs the duplicate medicine repair on
// the button and closes when it succeeded.
class TfrmMain : public QWidget {
    Q_OBJECT

public:
    using TLogin = std::function<bool(QWidget*)>;

    // FormCreate: InitApplication, the login, CheckSettings, SetRights. A cancelled login or any failure
    // (logged as "TfrmMain.FormCreate: <message>", and shown) leaves the window asking the program to end.
    explicit TfrmMain(const std::function<void()>& initApplication = InitApplication, const TLogin& login = {});
    ~TfrmMain() override;

    // True when the program must end without showing the window.
    bool IsTerminated() const { return m_terminated; }

    // The settings of Kestro.ini beside the executable, the data access (database opened) and the translation
    // service, as the process-wide services.
    static void InitApplication();
    // Nothing to check in the tool.
    bool CheckSettings();
    // The button needs the master-data right.
    void SetRights();
    // The handler of the message posted once the window is visible: only its trace lines.
    void WMApplicationStarted();
    // The button: asks, repairs, reports and closes; an error is shown and the button enabled again.
    void Execute();
    void UpdateProgress(const TCheckerDataAccess& sender, int position);

private:
    void FormCreate(const std::function<void()>& initApplication, const TLogin& login);

    std::unique_ptr<Ui::TfrmKestroMain> m_ui;
    std::unique_ptr<TCheckerDataAccess> m_checker;
    bool m_terminated = false;
};

} // namespace Kestro
