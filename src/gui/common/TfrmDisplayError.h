#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmDisplayError;
}

// The error dialog: a short description in bold above the long one (usually the exception's text).
// Fixed size, centred on the screen.
class TfrmDisplayError : public QDialog {
    Q_OBJECT

public:
    TfrmDisplayError(QWidget* parent, const QString& shortDescription, const QString& longDescription);
    ~TfrmDisplayError() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmDisplayError> m_ui;
};
