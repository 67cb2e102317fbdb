// Times the stock views against the raw floor, in one run:
//   stock_bench DIR [RUNS]
// DIR is a data folder made by make_stock_bench. Each view is first run once to catch the statement the data
// access sends to SQLite, with its parameters filled in (sqlite3_expanded_sql); then, run by run, the view
// through TDataAccess (statement, rows and the list of business objects) and the same statement run by the
// sqlite3 shell with its output thrown away (process start included). Both are measured as wall time and as CPU
// time (user + system: of this process, of the shell process), which stays meaningful on a busy machine. Prints
// every run, the medians and the ratios.
#include "TBenchSupport.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace BenchSupport;

namespace {
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        qFatal("not an SQLite connection");
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The statements the connection runs, with their parameters filled in.
QStringList g_statements;
int TraceStatement(unsigned, void*, void* statement, void*) {
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (text != nullptr) {
        g_statements << QString::fromUtf8(text);
        sqlite3_free(text);
    }
    return 0;
}

struct TView {
    TView(const char* name, std::function<int(TDataAccess&)> run) : Name(name), Run(std::move(run)) {}

    const char* Name;
    std::function<int(TDataAccess&)> Run; // returns the number of items
    QString Sql;
    std::vector<double> Program, Floor, ProgramCpu, FloorCpu;
    int Rows = 0;
};

struct TTimes {
    double Wall;
    double Cpu;
};

double OwnCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TTimes TimeShell(const QString& database, const QString& sql) {
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), database, sql});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("sqlite3 failed: %s", process.readAllStandardError().constData());
    return {Seconds(timer), CpuSeconds(RUSAGE_CHILDREN) - cpu};
}

TTimes TimeView(TView& view, TDataAccess& dataAccess) {
    const double cpu = OwnCpu();
    QElapsedTimer timer;
    timer.start();
    view.Run(dataAccess);
    return {Seconds(timer), OwnCpu() - cpu};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLogHelper::DisableLogging();
    QTextStream out(stdout);
    if (app.arguments().size() < 2) {
        out << "usage: stock_bench DIR [RUNS]\n";
        return 2;
    }
    const QString dataPath = QDir(app.arguments().at(1)).absolutePath();
    const int runs = app.arguments().size() > 2 ? app.arguments().at(2).toInt() : 7;
    const QString database = QDir(dataPath).filePath(QStringLiteral("Kalvo.db"));

    QTemporaryDir root;
    const QString ini = QDir(root.path()).filePath(QStringLiteral("Kalvo.ini"));
    QFile iniFile(ini);
    if (!iniFile.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    iniFile.write(QStringLiteral("[Application]\nData=%1\n").arg(dataPath).toUtf8());
    iniFile.close();
    TSettings settings(ini, root.path());
    TDataAccess dataAccess(settings);
    sqlite3_trace_v2(Handle(dataAccess.Connection()), SQLITE_TRACE_STMT, &TraceStatement, nullptr);

    // A medicine of average journal size.
    const int32_t medicine = 4711;
    std::vector<TView> views;
    views.push_back({"all medicines",
                     [](TDataAccess& da) { return da.GetActualStockListForView(0, true, TDateTime(), 0)->Count(); }});
    views.push_back({"one medicine", [](TDataAccess& da) {
                         return da.GetActualStockListForView(medicine, true, TDateTime(), 0)->Count();
                     }});
    views.push_back({"hand-over list", [](TDataAccess& da) {
                         return da.GetStockListOfOtherInstituteItemsFiltered(0, QString(), QString(), true)->Count();
                     }});
    for (TView& view : views) {
        g_statements.clear();
        view.Rows = view.Run(dataAccess);
        if (g_statements.size() != 1)
            qFatal("%s ran %d statements", view.Name, static_cast<int>(g_statements.size()));
        view.Sql = g_statements.first();
    }

    out << "wall and CPU seconds, program / sqlite3\nrun";
    for (const TView& view : views)
        out << '\t' << view.Name;
    out << '\n';
    for (int run = 1; run <= runs; ++run) {
        out << run;
        for (TView& view : views) {
            const TTimes floor = TimeShell(database, view.Sql);
            const TTimes program = TimeView(view, dataAccess);
            view.Program.push_back(program.Wall);
            view.Floor.push_back(floor.Wall);
            view.ProgramCpu.push_back(program.Cpu);
            view.FloorCpu.push_back(floor.Cpu);
            out << '\t' << program.Wall << '/' << floor.Wall << " cpu " << program.Cpu << '/' << floor.Cpu;
        }
        out << '\n';
        out.flush();
    }
    out << "\nview\titems\tmedian s\tsqlite3 median s\tratio\tmedian CPU s\tsqlite3 median CPU s\tCPU ratio\n";
    for (const TView& view : views) {
        const double program = Median(view.Program), floor = Median(view.Floor);
        const double programCpu = Median(view.ProgramCpu), floorCpu = Median(view.FloorCpu);
        out << view.Name << '\t' << view.Rows << '\t' << program << '\t' << floor << '\t' << program / floor << '\t'
            << programCpu << '\t' << floorCpu << '\t' << programCpu / floorCpu << '\n';
    }
    out << "\nstatements:\n";
    for (const TView& view : views)
        out << "-- " << view.Name << '\n' << view.Sql << ";\n";
    return 0;
}
