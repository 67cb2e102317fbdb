#pragma once

#include <QStringList>
#include <QTextStream>

// kalvoctl, the headless administration tool: one subcommand per run, plain text output,
// Hungarian errors on standard error with a non-zero exit code.
class TKalvoCtl {
public:
    TKalvoCtl(QTextStream& out, QTextStream& err);
    // Arguments without the program name. Returns the exit code.
    int Run(const QStringList& arguments);

private:
    int Usage(int exitCode);

    QTextStream& m_out;
    QTextStream& m_err;
};
