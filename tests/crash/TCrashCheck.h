#pragma once

#include <QDir>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Looks at a campaign folder after a flow was killed, apart from the program's own code: the database file is
// opened read-only through its own connection and judged by the engine's checks and by what a whole document
// holds (the journal), the files of the report folder by their record layout.
class TCrashCheck {
public:
    explicit TCrashCheck(const QString& folder);
    ~TCrashCheck();
    TCrashCheck(const TCrashCheck&) = delete;
    TCrashCheck& operator=(const TCrashCheck&) = delete;

    // Every inconsistency found, one line each; empty when the folder is consistent.
    QStringList Findings();

private:
    QStringList Rows(const QString& statement);
    void CheckEngine();
    void CheckGroups();
    void CheckDocuments();
    void CheckCounters();
    void CheckSettings();
    void CheckReportFiles();
    void CheckBackups();

    QDir m_folder;
    QString m_connection;
    QSqlDatabase m_db;
    QStringList m_findings;
};
