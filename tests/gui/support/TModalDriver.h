#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Acts on modal dialogs the code under test opens with exec(): each step waits for a new active modal
// window (of the class when named) and runs on it from inside that dialog's event loop.
class TModalDriver {
public:
    // Queues a step; steps run in the order they were queued, one per modal window.
    static void WhenModal(std::function<void(QWidget*)> step, const char* className = nullptr);
    // True when every queued step ran.
    static bool AllDone();
    // Forgets steps that did not run (a test that failed half-way).
    static void Reset();
};

// Saves a picture of the widget as <name>.png into the folder named by KALVO_SCREENSHOT_DIR; does nothing
// when the variable is not set (tests that show a window call it so a developer can look at it).
void SaveScreenshot(QWidget* widget, const QString& name);
