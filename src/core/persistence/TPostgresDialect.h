#pragma once

#include "core/base/TDatabaseSettings.h"
#include "core/persistence/TSqlDialect.h"

#include <QHash>

// A PostgreSQL server shared by the workstations of one institution (Qt's QPSQL driver over libpq).
class TPostgresDialect : public TSqlDialect {
public:
    explicit TPostgresDialect(TDatabaseSettings settings);

    // The key of the advisory lock every write transaction holds: writers take turns as on the embedded engine,
    // so a save's re-check of the stock (and the next delivery note number, the next key) stays true until it
    // commits.
    static constexpr qint64 WriteLockKey = 0x4b616c766f; // "Kalvo"
    // How long a statement waits for a lock another workstation holds, in milliseconds.
    static constexpr int LockTimeoutMs = 30000;

    // The libpq connection options of the settings (never the password).
    static QString ConnectOptions(const TDatabaseSettings& settings);
    // The repositories' SQLite spellings turned into the server's: see the definition.
    static QString Adapt(const QString& statement);

    bool IsServer() const override { return true; }
    QString TargetDescription(const QString& path) const override;
    QString Adapted(const QString& statement) const override;
    QString DriverName() const override;
    void SetConnectionTarget(QSqlDatabase& db, const QString& path) const override;
    void PrepareSession(QSqlDatabase& db) const override;
    QString ProbeStatement() const override;
    bool IsNotADatabase(const QSqlError& error) const override;
    void ConfigureSession(QSqlDatabase& db) const override;
    bool IsInTransaction(const QSqlDatabase& db) const override;
    QString BeginWriteStatement() const override;
    QString BeginExclusiveStatement() const override;
    QString LockWaitStatement(bool wait) const override;
    QString StoredTableNameStatement() const override;
    QString LastKeyStatement() const override;
    QString TableListStatement() const override;
    QString ReindexStatement(const QString& tableName) const override;

private:
    TDatabaseSettings m_settings;
    // Adapted texts by the repositories' text: a statement is adapted once per connection's life.
    mutable QHash<QString, QString> m_adapted;
};
