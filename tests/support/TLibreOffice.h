#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

// LibreOffice, run headless as the users' office program, to open what the program writes. Jobs are
// collected and run in one start of LibreOffice (a start takes a second or more; the first run needs one
// more start to set up the profile). Tests skip when it is not installed.
class TLibreOffice {
public:
    TLibreOffice();

    // The soffice program; empty when LibreOffice is not installed.
    static QString Program();

    // Opens the input (with the password when one is given) and stores it as the output with the filter,
    // e.g. "Text (encoded)" for a text document, "OpenDocument Spreadsheet Flat XML" for a sheet. An input
    // that does not open leaves no output.
    void AddJob(const QString& input, const QString& password, const QString& output, const QString& filter);
    // Runs every job added since the last run; false when LibreOffice could not be started or did not end.
    bool Run(QString* error = nullptr);

private:
    struct TJob {
        QString Input;
        QString Password;
        QString Output;
        QString Filter;
    };

    bool Start(const QString& macro, QString* error);
    bool InstallMacro(QString* error);

    QTemporaryDir m_home;
    bool m_installed = false;
    QList<TJob> m_jobs;
};
