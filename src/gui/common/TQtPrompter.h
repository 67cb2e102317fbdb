#pragma once

#include "gui/common/IPrompter.h"

// The prompter of the running program: real message boxes, the error dialog and file dialogs.
class TQtPrompter : public IPrompter {
public:
    TMessageButton MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                              QMessageBox::StandardButtons buttons) override;
    void ErrorDialog(QWidget* parent, const QString& shortDescription, const QString& longDescription) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString Secret(QWidget* parent, const QString& caption, const QString& label) override;
};
