/*
 * Implements the prompter with modal Qt dialogs. Each method blocks in exec() or in a static
 * QFileDialog or QInputDialog call until the user answers, then maps the answer to the prompter's
 * result: a button value, a file name or a secret string.
 */
#include "gui/common/TQtPrompter.h"

#include "gui/common/TfrmDisplayError.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

TMessageButton TQtPrompter::MessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                       const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    // Message texts come from the program and from exceptions; markup in them must not be interpreted.
    box.setTextFormat(Qt::PlainText);
    // Only Yes and No map to their own results; OK, Escape and closing the window all reach the
    // default branch.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mbYes;
    case QMessageBox::No:
        return mbNo;
    default:
        // Closed without a choice: a question counts as answered No.
        return buttons.testFlag(QMessageBox::No) ? mbNo : mbOK;
    }
}

void TQtPrompter::ErrorDialog(QWidget* parent, const QString& shortDescription, const QString& longDescription) {
    TfrmDisplayError dialog(parent, shortDescription, longDescription);
    dialog.exec();
}

// The empty directory argument lets the dialog choose its starting folder; a cancelled dialog
// returns an empty string.
QString TQtPrompter::OpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString TQtPrompter::SaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

QString TQtPrompter::Secret(QWidget* parent, const QString& caption, const QString& label) {
    bool ok = false;
    // Cancel gives a null string and accepting an empty entry gives an empty one, and isEmpty
    // treats both the same.
    const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
}
