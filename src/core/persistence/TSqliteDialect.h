#pragma once

#include "core/persistence/TSqlDialect.h"

// The embedded engine: one SQLite file in the data folder.
class TSqliteDialect : public TSqlDialect {
public:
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
};
