#include "core/base/TLogHelper.h"
#include "gui/common/THungarianLanguage.h"
#include "gui/shell/TKalvoApplication.h"

int main(int argc, char** argv) {
    TKalvoApplication app(argc, argv);
    // The logging keys are read from the Kalvo.ini of the working directory, the settings from the one
    // beside the executable.
    TLogHelper::ConfigureLogging(QStringLiteral("Kalvo.ini"));
    TLogHelper::LogApplicationStartup();
    THungarianLanguage::Install(app);

    int exitCode = 1;
    if (app.Start())
        exitCode = app.exec();
    app.Finish();
    TLogHelper::ShutdownLogging();
    return exitCode;
}
