/*
 * Runs the queued test steps on modal dialogs from inside their own exec loops, by polling on 10
 * ms single-shot timers. Steps holds the pending steps in FIFO order. Poll takes the head step
 * only when the active modal widget is new (not the last one handled) and has the requested class,
 * if a class was named. WhenModal starts polling only when the queue was empty, because a running
 * poll schedules itself again until the queue is empty.
 */
#include "TModalDriver.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QQueue>
#include <QTimer>

namespace {
struct TStep {
    std::function<void(QWidget*)> Run;
    QString ClassName;
};

// A function-local static, so the queue exists on first use and all callers share it.
QQueue<TStep>& Steps() {
    static QQueue<TStep> steps;
    return steps;
}

// QPointer becomes null when the handled dialog is deleted, so a later modal widget at the same
// address is not mistaken for it.
QPointer<QWidget>& LastHandled() {
    static QPointer<QWidget> last;
    return last;
}

void Poll() {
    if (Steps().isEmpty())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    const TStep& next = Steps().head();
    if (modal != nullptr && modal != LastHandled() &&
        (next.ClassName.isEmpty() || QLatin1String(modal->metaObject()->className()) == next.ClassName)) {
        const TStep step = Steps().dequeue();
        LastHandled() = modal;
        // A step that fails half-way leaves its dialog open: close it after a while so that the test ends
        // with its failure instead of hanging in the dialog's event loop.
        QPointer<QWidget> watched = modal;
        QTimer::singleShot(5000, [watched] {
            if (watched && watched->isVisible() && QApplication::activeModalWidget() == watched)
                QMetaObject::invokeMethod(watched, "reject", Qt::QueuedConnection);
        });
        step.Run(modal);
    }
    // Polling goes on while steps remain; once the queue is empty, the early return ends the timer
    // chain.
    QTimer::singleShot(10, &Poll);
}
} // namespace

void TModalDriver::WhenModal(std::function<void(QWidget*)> step, const char* className) {
    const bool idle = Steps().isEmpty();
    Steps().enqueue({std::move(step), className != nullptr ? QLatin1String(className) : QString()});
    if (idle)
        QTimer::singleShot(10, &Poll);
}

bool TModalDriver::AllDone() {
    return Steps().isEmpty();
}

// Clears the steps and the last handled widget, so a new test starts with no leftover steps.
void TModalDriver::Reset() {
    Steps().clear();
    LastHandled() = nullptr;
}

// Creates the folder if needed, then renders the widget with grab() and saves it as a PNG file.
void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("KALVO_SCREENSHOT_DIR");
    if (folder.isEmpty() || widget == nullptr)
        return;
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
