#include "checktool/TfrmMain.h"
#include "core/base/TLogHelper.h"
#include "core/services/TAppContext.h"
#include "gui/common/THungarianLanguage.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // As in the program: logging from the Kalvo.ini of the working directory, settings from the Kestro.ini
    // beside the executable. The tool carries no version of its own.
    TLogHelper::ConfigureLogging(QStringLiteral("Kalvo.ini"));
    TLogHelper::LogApplicationStartup(QStringLiteral("0.0.0.0"));
    THungarianLanguage::Install(app);

    int exitCode = 0;
    {
        Kestro::TfrmMain window;
        if (!window.IsTerminated()) {
            window.show();
            QTimer::singleShot(0, &window, &Kestro::TfrmMain::WMApplicationStarted);
            exitCode = app.exec();
        }
    }
    TAppContext::Reset();
    TLogHelper::ShutdownLogging();
    return exitCode;
}
