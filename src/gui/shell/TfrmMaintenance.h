#pragma once

#include "core/base/IMaintenanceProgress.h"

#include <QDialog>
#include <memory>

class TMaintenanceService;

namespace Ui {
class TfrmMaintenance;
}

// The maintenance dialog: one task, rebuilding the indexes of every table, with the table at work and a
// progress bar. The run blocks the program until it ends; the dialog then closes with OK, also after an error.
// Beside it the read-only integrity check, whose findings are shown while the dialog stays open.
class TfrmMaintenance : public QDialog, public IMaintenanceProgress {
    Q_OBJECT

public:
    // Opens the dialog modally on the program's data access; true when it closed with OK (after a run).
    static bool ShowMaintenance(QWidget* owner);

    TfrmMaintenance(QWidget* owner, TMaintenanceService& service);
    ~TfrmMaintenance() override;

    // Shows the step and paints at once: nothing else gets to paint while the run holds the thread.
    void ShowProgress(int32_t count, int32_t position, const QString& text) override;

private:
    void bbOKClick();
    void btCheckClick();

    std::unique_ptr<Ui::TfrmMaintenance> m_ui;
    TMaintenanceService& m_service;
    // How many tables the run has reindexed, for the message at its end.
    int32_t m_tablesDone = 0;
};
