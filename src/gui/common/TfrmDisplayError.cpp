/*
 * Builds the error dialog from its designer form, showing the style's critical icon at message-box
 * size above the two texts, and recentres the dialog each time it is shown.
 */
#include "gui/common/TfrmDisplayError.h"
#include "ui_TfrmDisplayError.h"

#include "core/base/TLogHelper.h"

#include <QScreen>
#include <QStyle>

TfrmDisplayError::TfrmDisplayError(QWidget* parent, const QString& shortDescription, const QString& longDescription)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDisplayError>()) {
    TTraceScope trace("TfrmDisplayError", "Create", {parent});
    m_ui->setupUi(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_ui->imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    m_ui->lblShortDescription->setText(shortDescription);
    // Plain text, so angle brackets or markup in an exception's text show literally.
    m_ui->memLongDescription->setPlainText(longDescription);
    m_ui->bbOK->setFocus();
}

TfrmDisplayError::~TfrmDisplayError() = default;

void TfrmDisplayError::showEvent(QShowEvent* event) {
    // Centred on the screen rather than on the owner: the owner may be hidden or not exist yet.
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen != nullptr) {
        // frameGeometry includes the window frame, so the whole window is centred, and move()
        // takes the frame's top-left corner.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
