#pragma once

#include "core/reporting/TReportErrorList.h"

#include <QDialog>
#include <memory>

class TItemTableModel;

namespace Ui {
class TfrmReportError;
}

// The insurer's answer to a monthly report: the records it rejected, read from its dBase error list and shown
// as they stand. Nothing is written and nothing is matched against the database.
class TfrmReportError : public QDialog {
    Q_OBJECT

public:
    // The main window's action: asks for the file; when one is chosen, opens it and shows the list. A file that
    // cannot be read fails before the window shows (EFileError). False when the user cancelled the file prompt.
    static bool ShowReportError(QWidget* owner);

    explicit TfrmReportError(QWidget* parent);
    ~TfrmReportError() override;

    // Reads the error list of the file into the grid, replacing what it showed.
    void OpenTable(const QString& fileName);

private:
    std::unique_ptr<Ui::TfrmReportError> m_ui;
    TItemTableModel* m_model;
    std::unique_ptr<TReportErrorList> m_list;
};
