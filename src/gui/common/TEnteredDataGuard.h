#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Keeps a dialog from throwing away what the user entered when it is closed without saving (Esc, "Mégse", the
// window's close button): it remembers the values of the dialog's fields, and what the dialog holds beside
// them (its lines, its picks, given as text), once the dialog is shown, and asks before a close discards a
// change of them.
class TEnteredDataGuard {
public:
    static constexpr const char* MsgConfirmDiscard =
        "A rögzített adatok nem kerültek mentésre, bezáráskor elvesznek. Biztosan kilép mentés nélkül?";

    // Remembers the state the dialog was opened with; only the first call counts.
    void Remember(const QWidget* dialog, const QString& heldData);
    // Whether the state differs from the remembered one (false before Remember).
    bool HasChanged(const QWidget* dialog, const QString& heldData) const;
    // True when the dialog may close: nothing was changed, or the user answered Yes to the question.
    bool MayDiscard(QWidget* dialog, const QString& heldData) const;

private:
    static QStringList State(const QWidget* dialog, const QString& heldData);

    bool m_remembered = false;
    QStringList m_state;
};
