#pragma once

#include "core/base/TUiUtils.h"
#include "gui/common/IPrompter.h"

#include <QString>

class QObject;
class QWidget;

// Kinds of ShowMessageBox; any other value gives a box without caption and icon.
enum TMessageKind { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3 };

// A message box with the caption, icon and buttons of its kind; the caption is translated, the text is
// shown unchanged (callers translate it first). Confirmation boxes ask Yes/No, all others show OK.
TMessageButton ShowMessageBox(QWidget* parent, int kind, const QString& text);

// Logs the failure at ERROR level ("<owner's class>: <short>(<long>)"), ends any hourglass and shows the
// error dialog. A widget owner is also the dialog's parent.
void DisplayError(QObject* owner, const QString& shortDescription, const QString& longDescription);
