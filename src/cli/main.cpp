#include "TKalvoCtl.h"
#include "core/base/TLogHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Like the program, the trace log follows the Kalvo.ini of the working directory; without one the tool
    // stays quiet instead of printing the logging library's complaints among its own output.
    if (QFile::exists(QStringLiteral("Kalvo.ini")))
        TLogHelper::ConfigureLogging(QStringLiteral("Kalvo.ini"));
    else
        TLogHelper::DisableLogging();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int exitCode = TKalvoCtl(out, err).Run(app.arguments().mid(1));
    out.flush();
    err.flush();
    TLogHelper::ShutdownLogging();
    return exitCode;
}
