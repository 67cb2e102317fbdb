/*
 * Turns a message kind into the icon, caption and buttons of a message box, and reports failures
 * by logging them, dropping every override cursor and showing the error dialog. Both functions go
 * through Prompter(), so the prompter it returns decides how the box or dialog actually appears.
 */
#include "gui/common/TMessageDialogs.h"

#include "core/base/TLogHelper.h"
#include "core/services/TClientMessage.h"

#include <QApplication>

TMessageButton ShowMessageBox(QWidget* parent, int kind, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Unknown kinds reach the default branch and keep NoIcon, an empty caption and OK only; for
    // example, kind 7 gives a bare box with a single OK button.
    switch (kind) {
    case mkWarning:
        icon = QMessageBox::Warning;
        caption = Translate(QStringLiteral("Figyelmeztetés"));
        break;
    case mkError:
        icon = QMessageBox::Critical;
        caption = Translate(QStringLiteral("Hiba"));
        break;
    case mkInformation:
        icon = QMessageBox::Information;
        caption = Translate(QStringLiteral("Információ"));
        break;
    case mkConfirmation:
        icon = QMessageBox::Question;
        caption = Translate(QStringLiteral("Megerősítés"));
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    default:
        break;
    }
    return Prompter().MessageBox(parent, icon, caption, text, buttons);
}

void DisplayError(QObject* owner, const QString& shortDescription, const QString& longDescription) {
    // A null owner gives an empty class name, so the logged line then starts with ": " followed by
    // the short description.
    const QString className = owner != nullptr ? QString::fromLatin1(owner->metaObject()->className()) : QString();
    TLogHelper::Error(className + QStringLiteral(": ") + shortDescription + QLatin1Char('(') + longDescription +
                      QLatin1Char(')'));
    // Nested hourglasses stack up; the user must get the arrow back whatever was running.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    // qobject_cast gives null for a null or non-widget owner, and the dialog then has no parent;
    // the cursor is already restored, so the modal dialog shows the arrow.
    Prompter().ErrorDialog(qobject_cast<QWidget*>(owner), shortDescription, longDescription);
}
