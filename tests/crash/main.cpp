// The crash campaign's harness: prepares a campaign folder, runs one write flow on it, or checks it after a kill.
//   kalvo_crashflow prepare FOLDER FIXTURES
//   kalvo_crashflow run FLOW FOLDER FIXTURES [REPEAT]
//   kalvo_crashflow check FOLDER
#include "TCrashCheck.h"
#include "TCrashFlows.h"
#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TLogHelper::DisableLogging();
    // A size limit on files (ulimit -f) stands in for a full disk: the write fails instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (args.size() == 3 && args[0] == QLatin1String("prepare")) {
            TCrashFlows(args[1]).Prepare(args[2]);
            return 0;
        }
        if ((args.size() == 4 || args.size() == 5) && args[0] == QLatin1String("run")) {
            TCrashFlows(args[2]).Run(args[1], args.size() == 5 ? args[4].toInt() : 1, args[3]);
            out << "kész\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == QLatin1String("check")) {
            const QStringList findings = TCrashCheck(args[1]).Findings();
            for (const QString& finding : findings)
                out << finding << '\n';
            return findings.isEmpty() ? 0 : 1;
        }
        if (args.size() == 1 && args[0] == QLatin1String("flows")) {
            out << TCrashFlows::FlowNames().join(QLatin1Char('\n')) << '\n';
            return 0;
        }
    } catch (const EKalvoError& error) {
        err << error.Message() << '\n';
        return 2;
    }
    err << "Használat: kalvo_crashflow prepare MAPPA MINTAMAPPA | run FOLYAMAT MAPPA MINTAMAPPA [ISMÉTLÉS] | check "
           "MAPPA | flows\n";
    return 64;
}
