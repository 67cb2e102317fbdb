#include "core/persistence/TSqliteDialect.h"

#include "core/persistence/TSqliteSupport.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>
#include <sqlite3.h>

QString TSqliteDialect::DriverName() const {
    return QLatin1String(TSqliteSupport::DriverName);
}

void TSqliteDialect::SetConnectionTarget(QSqlDatabase& db, const QString& path) const {
    // mode=rw: a file that vanished since the test above is an error, not a new empty database.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
}

void TSqliteDialect::PrepareSession(QSqlDatabase& db) const {
    TSqliteSupport::Exec(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(TSqliteSupport::BusyTimeoutMs));
}

QString TSqliteDialect::ProbeStatement() const {
    return QStringLiteral("select count(*) from sqlite_master");
}

bool TSqliteDialect::IsNotADatabase(const QSqlError& error) const {
    return TSqliteSupport::IsNotADatabase(error);
}

void TSqliteDialect::ConfigureSession(QSqlDatabase& db) const {
    TSqliteSupport::Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    // The program keeps its references itself (soft deletion); the store enforces none.
    TSqliteSupport::Exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A replacing statement ("insert or replace", "update or replace") deletes the row it replaces; only with
    // recursive triggers does that deletion fire the triggers that keep the stock-line sums of StockItemGroup.
    TSqliteSupport::Exec(db, QStringLiteral("PRAGMA recursive_triggers = ON"));
    TSqliteSupport::RegisterUnicodeUpper(db);
}

bool TSqliteDialect::IsInTransaction(const QSqlDatabase& db) const {
    const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection != nullptr && sqlite3_get_autocommit(connection) == 0;
}

QString TSqliteDialect::BeginWriteStatement() const {
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString TSqliteDialect::BeginExclusiveStatement() const {
    return QStringLiteral("BEGIN EXCLUSIVE");
}

QString TSqliteDialect::LockWaitStatement(bool wait) const {
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(wait ? TSqliteSupport::BusyTimeoutMs : 0);
}

QString TSqliteDialect::StoredTableNameStatement() const {
    return QStringLiteral("select name from sqlite_master\n"
                          "where type = 'table' and name = :Name collate nocase");
}

QString TSqliteDialect::LastKeyStatement() const {
    // Tables whose keys the store hands out are AUTOINCREMENT: sqlite_sequence keeps the last one.
    return QStringLiteral("select seq from sqlite_sequence where name = :Name");
}

QString TSqliteDialect::TableListStatement() const {
    // The engine's own tables (sqlite_sequence, ...) are not the program's to maintain.
    return QStringLiteral("select name from sqlite_master\n"
                          "where type = 'table' and name not like 'sqlite\\_%' "
                          "escape '\\'\n"
                          "order by rowid");
}

QString TSqliteDialect::ReindexStatement(const QString& tableName) const {
    QString quoted = tableName;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("REINDEX \"") + quoted + QLatin1Char('"');
}
