#pragma once

#include <QString>

// Where the program finds its settings file and templates and where it keeps what it writes (the default data
// folder, logs, Documents, Output). Run from a build folder everything stays beside the executable, as it always
// has. Installed (the executable's "bin" has a "share/kalvo" beside it), the program folder is not writable: the
// settings come from the user's configuration folder, then the machine's, and the written files go to the
// user's data folder. The environment is passed in, so the decision can be checked without touching a home.
class TProgramLocations {
public:
    struct TEnvironment {
        QString ExeFolder;          // the executable's folder
        QString Home;               // $HOME
        QString XdgConfigHome;      // $XDG_CONFIG_HOME (may be empty)
        QString XdgDataHome;        // $XDG_DATA_HOME (may be empty)
        QString SystemConfigFolder; // the machine's settings folder
    };

    explicit TProgramLocations(TEnvironment environment);
    // The running process: its executable's folder, its environment and /etc/kalvo.
    static TProgramLocations OfProcess();

    bool IsInstalled() const { return !m_shareFolder.isEmpty(); }

    // The settings files to try for a base name ("Kalvo", "Kestro"), in order; the first that exists is read.
    QStringList IniFileCandidates(const QString& baseName) const;
    // The first existing candidate, or the first candidate when none exists (every key takes its default).
    QString IniFileName(const QString& baseName) const;
    // The folder that the default data folder, Log, Documents and Output are made in, with a trailing "/".
    QString WorkFolder() const;
    // The folder of the shipped document templates, with a trailing "/".
    QString TemplatesFolder() const;

    static constexpr const char* UserFolderName = "Kalvo";
    static constexpr const char* SystemConfigFolder = "/etc/kalvo";

private:
    QString UserFolder(const QString& xdgValue, const QString& homeRelative) const;

    TEnvironment m_environment;
    QString m_exeFolder;   // with a trailing "/"
    QString m_shareFolder; // "<prefix>/share/kalvo/" when installed, otherwise empty
};
