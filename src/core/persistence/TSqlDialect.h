#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// What differs between the database engines the data folder can live on. Everything else the repositories run
// is portable SQL; a statement that only one engine understands belongs here, behind a method of its own.
class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;

    // True for a server shared by several workstations; false for the embedded file of the data folder.
    virtual bool IsServer() const { return false; }
    // How the database is named in messages (the file, or the server and database; never a password).
    virtual QString TargetDescription(const QString& path) const { return path; }
    // The statement as this engine reads it: the repositories write SQLite's spelling of the few things the
    // engines spell differently inside otherwise portable statements (see the server's dialect).
    virtual QString Adapted(const QString& statement) const { return statement; }

    // Name of the Qt SQL driver.
    virtual QString DriverName() const = 0;
    // Points the connection at the database file (or server) before it is opened.
    virtual void SetConnectionTarget(QSqlDatabase& db, const QString& path) const = 0;
    // Settings the connection needs before its first statement (how long to wait for another writer).
    virtual void PrepareSession(QSqlDatabase& db) const = 0;
    // A cheap statement that reads the database: where a file that is not a database shows.
    virtual QString ProbeStatement() const = 0;
    // True when the failure of the probe means the target is no database of this engine at all.
    virtual bool IsNotADatabase(const QSqlError& error) const = 0;
    // Settings of a connection to a Kalvo database (journal, references, triggers) and the Unicode-aware
    // case folding the search filters rely on (upper() must turn "á" into "Á").
    virtual void ConfigureSession(QSqlDatabase& db) const = 0;
    // Whether the connection is inside a transaction (also one the engine rolled back by itself).
    virtual bool IsInTransaction(const QSqlDatabase& db) const = 0;

    // Starts a write transaction that holds the write lock from its first statement on.
    virtual QString BeginWriteStatement() const = 0;
    // Starts a transaction that keeps every other connection out (maintenance).
    virtual QString BeginExclusiveStatement() const = 0;
    // Sets whether a statement waits for a lock another connection holds (false: it fails at once).
    virtual QString LockWaitStatement(bool wait) const = 0;

    // The stored name of the table named :Name (letter case ignored); no row for an unknown table.
    virtual QString StoredTableNameStatement() const = 0;
    // The last key handed out for the table named :Name (as stored); no row while none was.
    virtual QString LastKeyStatement() const = 0;
    // The names of the program's tables (not the engine's own), in order of creation.
    virtual QString TableListStatement() const = 0;
    // Rebuilds every index of the table.
    virtual QString ReindexStatement(const QString& tableName) const = 0;
};
