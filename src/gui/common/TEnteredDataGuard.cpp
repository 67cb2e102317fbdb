/*
 * Implements the unsaved-data guard by taking a snapshot of the dialog as a list of texts: the
 * held data first, then one "name=value" entry per input field. Remember stores the first
 * snapshot, HasChanged compares a fresh one with it, and MayDiscard asks the confirmation question
 * only when the two differ.
 */
#include "gui/common/TEnteredDataGuard.h"

#include "core/services/TClientMessage.h"
#include "gui/common/TMessageDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
// Walks the parents up to the dialog, not including it. A widget anywhere below a list or table,
// such as a cell editor or the view's viewport, counts as inside an item view.
bool InsideItemView(const QWidget* widget, const QWidget* dialog) {
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr && parent != dialog;
         parent = parent->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(parent) != nullptr)
            return true;
    return false;
}
} // namespace

QStringList TEnteredDataGuard::State(const QWidget* dialog, const QString& heldData) {
    QStringList state{heldData};
    // Every field the user can type into or choose in, by its name and value, in the dialog's own order.
    for (const QWidget* widget : dialog->findChildren<QWidget*>()) {
        // A list's cell editors come and go with the typing; what they typed is in the dialog's held data.
        if (InsideItemView(widget, dialog))
            continue;
        QString value;
        // Date edits are tested before spin boxes because QDateTimeEdit is itself a
        // QAbstractSpinBox, and the ISO form makes the entry independent of the display format. A
        // combo records its index and its text, so an edited text at the same index still counts
        // as a change. Only checkable buttons carry a value; push buttons are skipped.
        if (const auto* dateEdit = qobject_cast<const QDateTimeEdit*>(widget))
            value = dateEdit->dateTime().toString(Qt::ISODate);
        else if (const auto* spinBox = qobject_cast<const QAbstractSpinBox*>(widget))
            value = spinBox->text();
        else if (const auto* lineEdit = qobject_cast<const QLineEdit*>(widget))
            value = lineEdit->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            value = QString::number(combo->currentIndex()) + QLatin1Char(':') + combo->currentText();
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
            value = memo->toPlainText();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
            value = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else
            continue;
        // The lists are compared entry by entry, so fields without an object name still differ by
        // their position, and adding or removing a field also counts as a change.
        state << widget->objectName() + QLatin1Char('=') + value;
    }
    return state;
}

void TEnteredDataGuard::Remember(const QWidget* dialog, const QString& heldData) {
    if (m_remembered)
        return;
    m_state = State(dialog, heldData);
    m_remembered = true;
}

bool TEnteredDataGuard::HasChanged(const QWidget* dialog, const QString& heldData) const {
    return m_remembered && State(dialog, heldData) != m_state;
}

bool TEnteredDataGuard::MayDiscard(QWidget* dialog, const QString& heldData) const {
    if (!HasChanged(dialog, heldData))
        return true;
    // Any answer other than Yes keeps the dialog open.
    return ShowMessageBox(dialog, mkConfirmation, Translate(QString::fromUtf8(MsgConfirmDiscard))) == mbYes;
}
