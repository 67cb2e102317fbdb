/*
 * Runs a headless soffice whose HOME is a temporary folder. Jobs are queued in memory, written by
 * Run to a tab-separated file and handed to a Basic macro. Before the first job run, InstallMacro
 * copies that macro into the profile, after one start with the default macro has created the
 * profile. Every start goes through Start, which waits up to 100 seconds and kills a process that
 * has not ended by then.
 */
#include "TLibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The macro that runs the jobs, kept in the test sources; installed into a private user profile.
QString MacroSource(const QString& name) {
    // The path is a sibling of the test data folder: with KALVO_TEST_DATA set to /x/data, the name
    // resolves under /x/support/libreoffice.
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../support/libreoffice/") + name);
}
} // namespace

TLibreOffice::TLibreOffice() = default;

bool TLibreOffice::Start(const QString& macro, QString* error) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The profile is created under HOME, so it lands in m_home and is removed with it.
    environment.insert(QStringLiteral("HOME"), m_home.path());
    process.setProcessEnvironment(environment);
    process.start(Program(), {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                              QStringLiteral("--nolockcheck"), QStringLiteral("macro:///") + macro});
    const bool ended = process.waitForFinished(100000);
    if (!ended) {
        // A process that timed out is killed and waited for, so it does not outlive the test.
        process.kill();
        process.waitForFinished();
    }
    // Standard error is handed back after a timeout and after a success alike.
    if (error != nullptr)
        *error = QString::fromLocal8Bit(process.readAllStandardError());
    // Success means only a normal exit within the time; the exit code is not checked.
    return ended && process.exitStatus() == QProcess::NormalExit;
}

bool TLibreOffice::InstallMacro(QString* error) {
    // LibreOffice needs a writable home for its profile; a private one also keeps runs apart. Its first use of
    // macros writes the default macro library over whatever is there, so that happens before ours goes in.
    if (!Start(QStringLiteral("Standard.Module1.Main"), error))
        return false;
    const QString basic = m_home.filePath(QStringLiteral(".config/libreoffice/4/user/basic"));
    QDir().mkpath(basic + QStringLiteral("/Standard"));
    bool copied = true;
    for (const char* name :
         {"script.xlc", "dialog.xlc", "Standard/script.xlb", "Standard/dialog.xlb", "Standard/Kalvo.xba"}) {
        const QString target = basic + QLatin1Char('/') + QLatin1String(name);
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(target);
        // Sources are looked up by bare file name, so Standard/Kalvo.xba comes from Kalvo.xba;
        // copy comes before && so every file is tried even after a failure.
        copied = QFile::copy(MacroSource(QFileInfo(QLatin1String(name)).fileName()), target) && copied;
    }
    // The flag is set only when every file was copied, so a partial install is retried on the next
    // Run.
    m_installed = copied;
    return copied;
}

QString TLibreOffice::Program() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

void TLibreOffice::AddJob(const QString& input, const QString& password, const QString& output, const QString& filter) {
    m_jobs.append({input, password, output, filter});
}

bool TLibreOffice::Run(QString* error) {
    const QString jobFile = m_home.filePath(QStringLiteral("jobs.txt"));
    {
        QFile file(jobFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (const TJob& job : m_jobs)
            file.write(QStringList{job.Input, job.Password, job.Output, job.Filter}.join(QLatin1Char('\t')).toUtf8() +
                       '\n');
    }
    // The queue is emptied before the install and the start, so jobs from a failed run are not run
    // again.
    m_jobs.clear();
    if (!m_installed && !InstallMacro(error))
        return false;
    // The job file's path is passed to RunJobs as its quoted string argument.
    return Start(QStringLiteral("Standard.Kalvo.RunJobs(\"%1\")").arg(jobFile), error);
}
