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
    int Init(const QStringList& arguments);
    int Settings(const QStringList& arguments);
    int Usage(int exitCode);
    // The administrator's new password: KALVO_PASSWORD, or asked twice on the terminal.
    QString AskNewPassword();

    QTextStream& m_out;
    QTextStream& m_err;
    QString m_iniFile;
};
