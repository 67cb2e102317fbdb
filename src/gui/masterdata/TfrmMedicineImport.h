#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

namespace Ui {
class TfrmMedicineImport;
}

// The progress window of the medicine database import. It runs the import while the other windows of the
// program take no input, and lets the user break it off with "Megszakít".
class TfrmMedicineImport : public QDialog {
    Q_OBJECT

public:
    TfrmMedicineImport(QWidget* owner, QString fileName);
    ~TfrmMedicineImport() override;

    // The main window's action: asks for the file, shows this window (without a modal loop, but closing the
    // other windows to input) and runs the import. True when every row was processed; false when no file was chosen or
    // the user broke the run off. A file or database error is thrown on, after the window is gone and the others are
    // enabled.
    static bool ShowMedicineImport(QWidget* owner);

    // Runs the import: true on success, after the success message (the medicine choosers then read the new
    // catalogue).
    bool Run();
    bool IsCancelRequested() const { return m_cancelRequested; }

protected:
    // No closing from the title bar or with Esc while the run goes on.
    void reject() override;

private:
    void bbCancelClick();
    void ImportProgress(int recordCount, bool& cancel, int currentRecord);
    void EndHourglass();

    std::unique_ptr<Ui::TfrmMedicineImport> m_ui;
    QString m_fileName;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_hourglass = false;
    QElapsedTimer m_sinceEvents;
};
