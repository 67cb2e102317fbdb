#pragma once

#include <QMainWindow>
#include <QMap>
#include <memory>

class QAction;
class QLabel;
class QTimer;

namespace Ui {
class TfrmMain;
}

// The main window: the menu and the four tiles that open every function, enabled by the rights of the
// logged-in user, and the status bar with the current hint, the user, the program's version and a clock.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The start-up steps after the services exist: login, first-run check, rights, status bar, forced change
    // of an expired password. False when the program must end (login or first-run step cancelled).
    bool FormCreate();
    // Runs once the window is visible and the event loop runs: update offer, stock warnings, stock window.
    void WMApplicationStarted();

    bool Login();
    bool CheckIsOnline();
    bool CheckNewVersionExists();
    // Starts the updater; false (logged) when it could not be started.
    bool LaunchKalvoUpdate();
    bool CheckSettings();
    void SetRights();
    void SwitchUser();
    // Shows the current user's name in the status bar.
    void ShowCurrentUser();

    // The action of the given name ("aiUserAdmin", ...); null for an unknown name.
    QAction* Action(const QString& name) const { return m_actions.value(name); }

    static const QString UpdaterNotStartedText;
    static const QString NoCatalogueForOpeningStockText;
    static const QString ExpiredStockWarningText;
    static const QString UnprescribedStockWarningText;

protected:
    bool event(QEvent* event) override;
    // The automatic backup runs as the program closes, unless the database was just replaced by a restore.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateTiles();
    QAction* AddAction(const char* name, const QString& caption, const QString& hint, void (TfrmMain::*handler)());
    void tmWatchTimer();
    void CheckPasswordExpired();
    // Asks whether to update; on Yes starts the updater and closes the window (true). An updater that does not
    // start is reported and the program goes on (false).
    bool OfferUpdate();
    // The warnings about expiring and unprescribed stock and the stock window they lead to.
    void RunStartupStockChecks();
    // The stock window pages the start-up warnings lead to.
    enum class TStartupStockPage { OtherInstitutes, ExpiringStock };
    void ShowStartupStockPage(TStartupStockPage page);

    // The action handlers, one per function of the program.
    void aiExitExecute();
    void aiUserAdminExecute();
    void aiCodeTablesExecute();
    void aiSetPasswordExecute();
    void aiSwitchUserExecute();
    void aiPatientAdminExecute();
    void aiDoctorSealAdminExecute();
    void aiStockItemAdminExecute();
    void aiStockIncomeOpenerSupplyExecute();
    void aiStockIncomeWithDeliveryNoteExecute();
    void aiStockIncomeFromOtherOrvanExecute();
    void aiStockOutgoingForOtherInstituteExecute();
    void aiStockOutgoingForOtherOrvanExecute();
    void aiStockWithdrawExecute();
    void aiPrescriptionNewExecute();
    void aiSettingsExecute();
    void aiMedicineReportExecute();
    void aiPrescriptionReportExecute();
    void aiMaintenanceExecute();
    void aiShowReportErrorExecute();
    void aiMedicineImportExecute();
    void aiCheckForUpdatesExecute();
    void aiBackupExecute();
    void aiRestoreExecute();

    std::unique_ptr<Ui::TfrmMain> m_ui;
    QMap<QString, QAction*> m_actions;
    // Tile parts (frame, picture, label) and the action each one runs.
    QMap<QObject*, QAction*> m_tileActions;
    QLabel* m_lblHint;
    QLabel* m_lblUser;
    QLabel* m_lblVersion;
    QLabel* m_lblClock;
    QTimer* m_tmWatch;
    bool m_restored = false;
};
