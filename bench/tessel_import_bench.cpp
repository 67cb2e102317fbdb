// Times the medicine database import against the raw read floor, in one run:
//   tessel_import_bench FILE.mdb [RUNS]
// Each run: a new data folder, the import into the empty catalogue, the import of the same file again, and
// mdb-export of the two tables the import reads (its output thrown away). Prints every run and the medians.
#include "TBenchSupport.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TTesselSource.h"
#include "core/services/TTesselImportService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace BenchSupport;

namespace {
double TimeImport(TDataAccess& dataAccess, const QString& fileName, int& inserted, int& updated) {
    QElapsedTimer timer;
    timer.start();
    TTesselImportService service(dataAccess, fileName);
    if (!service.Execute())
        qFatal("the import was cancelled");
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    inserted = service.InsertedCount();
    updated = service.UpdatedCount();
    return seconds;
}

// The import's own read and join of the file, without writing anything.
double TimeSourceRead(const QString& fileName) {
    QElapsedTimer timer;
    timer.start();
    const TTesselSource source(fileName);
    if (source.RowCount() == 0)
        qFatal("no source rows");
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double TimeExport(const QString& fileName) {
    QElapsedTimer timer;
    timer.start();
    for (const char* table : {"GYOGYSZ", "KULONKERET"}) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("mdb-export"), {fileName, QLatin1String(table)});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            qFatal("mdb-export failed");
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLogHelper::DisableLogging();
    QTextStream out(stdout);
    if (app.arguments().size() < 2) {
        out << "usage: tessel_import_bench FILE.mdb [RUNS]\n";
        return 2;
    }
    const QString fileName = app.arguments().at(1);
    const int runs = app.arguments().size() > 2 ? app.arguments().at(2).toInt() : 5;

    std::vector<double> imports, reimports, exports, reads;
    out << "run\timport_s\treimport_s\tmdb_export_s\tsource_read_s\tinserted\tupdated_on_reimport\n";
    for (int run = 1; run <= runs; ++run) {
        // The read floor first, while this process is small: starting a child costs more from a big one.
        const double read = TimeExport(fileName);
        QTemporaryDir root;
        const QString dataPath = QDir(root.path()).filePath(QStringLiteral("Data"));
        TDatabaseCreator::CreateDataFolder(dataPath, QStringLiteral("Bench-Jelszo1"), TClock().Now());
        const QString ini = QDir(root.path()).filePath(QStringLiteral("Kalvo.ini"));
        QFile iniFile(ini);
        if (!iniFile.open(QIODevice::WriteOnly))
            qFatal("cannot write the settings file");
        iniFile.write(QStringLiteral("[Application]\nData=%1\n").arg(dataPath).toUtf8());
        iniFile.close();
        TSettings settings(ini, root.path());
        TDataAccess dataAccess(settings);
        dataAccess.Connection();

        int inserted = 0, updated = 0, ignored = 0;
        const double import = TimeImport(dataAccess, fileName, inserted, ignored);
        const double reimport = TimeImport(dataAccess, fileName, ignored, updated);
        const double sourceRead = TimeSourceRead(fileName);
        imports.push_back(import);
        reimports.push_back(reimport);
        exports.push_back(read);
        reads.push_back(sourceRead);
        out << run << '\t' << import << '\t' << reimport << '\t' << read << '\t' << sourceRead << '\t' << inserted
            << '\t' << updated << '\n';
        out.flush();
    }
    const double import = Median(imports), reimport = Median(reimports), read = Median(exports);
    out << "median\t" << import << '\t' << reimport << '\t' << read << '\t' << Median(reads) << '\n';
    out << "ratio import/mdb-export " << import / read << ", re-import/mdb-export " << reimport / read << '\n';
    return 0;
}
