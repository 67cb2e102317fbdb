#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The button that closed a message box.
enum TMessageButton { mbOK, mbYes, mbNo };

// Everything the program asks the user through a standard box goes through one prompter: message boxes,
// the error dialog and the file dialogs. Tests replace it to preset the answers and to read back the texts.
class IPrompter {
public:
    virtual ~IPrompter() = default;

    // A modal message box. The text is shown as it stands (never as rich text). A box with Yes and No
    // answers No when it is closed without a choice.
    virtual TMessageButton MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                      const QString& text, QMessageBox::StandardButtons buttons) = 0;
    // The modal error dialog with its short and long description.
    virtual void ErrorDialog(QWidget* parent, const QString& shortDescription, const QString& longDescription) = 0;
    // The chosen file, or an empty text when the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // A secret typed into a hidden field (a password); an empty text when the user cancelled.
    virtual QString Secret(QWidget* parent, const QString& caption, const QString& label) = 0;
};

// The current prompter: the one that shows the toolkit's boxes unless another one is installed.
IPrompter& Prompter();
// Installs a prompter (not owned; null restores the toolkit's one) and returns the one it replaces
// (null when that was the toolkit's one), so that the caller can put it back.
IPrompter* SetPrompter(IPrompter* prompter);
