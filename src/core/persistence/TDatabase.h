#pragma once

#include "core/base/TDateTime.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TSqlDialect.h"
#include "core/persistence/TSqlStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <type_traits>

class TClock;
class TSettings;

// The connection to the database of the data folder and what every repository needs around it: transactions,
// preparing and running statements (also the kept ones), reading fields and date-times, the clock and the
// logged-in user of the audit columns, and the engine's dialect.
class TDatabase {
public:
    // The database file inside the data folder.
    static constexpr const char* DatabaseFileName = TDatabaseCreator::DatabaseFileName;

    // The clock stamps LastModified (null: the system clock); the dialect is the engine's (null: SQLite).
    TDatabase(const TSettings& settings, std::shared_ptr<const TClock> clock,
              std::unique_ptr<TSqlDialect> dialect = nullptr);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Closes the connection and points it at the data folder of the settings; the next query reopens it.
    void Configure();
    // Full path of the database file.
    QString DatabasePath() const;
    // The open connection; opens it on first use. A missing database is created when the settings give
    // the administrator's first password; otherwise, and for a file that is not a Kalvo database,
    // EDatabaseError with a Hungarian message.
    QSqlDatabase Connection();
    // A free-standing query on the connection; the caller prepares, uses and drops it.
    QSqlQuery CreateQuery();
    // Last auto-increment value issued for the table ("StockItem" or "StockItem.db"); 0 when none yet.
    int32_t GetLastAutoIncValue(const QString& tableName);

    // Runs the work in one write transaction and commits; when the work throws, rolls back and throws the same
    // exception on. Transactions are never nested.
    template <class Work> decltype(auto) InTransaction(Work&& work) {
        BeginTransaction();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                CommitTransaction();
            } else {
                decltype(auto) result = work();
                CommitTransaction();
                return result;
            }
        } catch (...) {
            RollbackTransaction();
            throw;
        }
    }
    bool InTransaction() const { return m_inTransaction; }
    // The three steps of InTransaction. A write transaction takes the write lock at once (BEGIN IMMEDIATE).
    void BeginTransaction();
    void CommitTransaction();
    // Never throws: it runs while an exception is on its way.
    void RollbackTransaction();
    // Starts a transaction that keeps every other connection out; false, with the engine's words in engineText,
    // when the engine refuses it.
    bool TryBeginExclusiveTransaction(QString& engineText);

    // Who and when of the audit columns: the logged-in user's Id (0 while nobody is) and the clock.
    void SetCurrentUserId(int32_t userId) { m_currentUserId = userId; }
    int32_t CurrentUserId() const { return m_currentUserId; }
    void SetClock(std::shared_ptr<const TClock> clock);
    const TClock& Clock() const { return *m_clock; }
    const TSettings& Settings() const { return m_settings; }
    const TSqlDialect& Dialect() const { return *m_dialect; }

    // Prepares a statement; a preparation failure raises EDatabaseError.
    QSqlQuery Prepare(const QString& statement);
    // Executes a prepared query; a failure raises EDatabaseError with the engine's text.
    static void Execute(QSqlQuery& query);
    // The statement prepared, bound and executed; positioned before its first row.
    QSqlQuery Run(const TSqlStatement& statement);
    // True when the statement returns a row.
    bool HasRows(const TSqlStatement& statement);
    // Runs the statement through a query prepared once per connection and kept for the next run of the same text;
    // returns the number of rows it changed. Only for statements of fixed text that return no rows.
    int RunKept(const TSqlStatement& statement);

    // Reading helpers of the mapping companions: a NULL column reads as 0, empty text or the zero date.
    static int32_t FieldInt(const QSqlQuery& query, const char* column);
    static double FieldFloat(const QSqlQuery& query, const char* column);
    static bool FieldBool(const QSqlQuery& query, const char* column);
    static QString FieldText(const QSqlQuery& query, const char* column);
    static TDateTime FieldDateTime(const QSqlQuery& query, const char* column);
    // A date-time column's value: NULL is the zero date; the storage format is read as the local wall time it
    // holds, other texts as TDateTime::FromStorageText reads them.
    static TDateTime DateTimeFromStorage(const QVariant& value);
    // Binding value of a date-time in the storage format.
    static QVariant DateTimeValue(TDateTime value);
    // LastModified: now, from the clock.
    QVariant NowValue() const;

private:
    void Open();
    void OpenMissingDatabase(const QString& path);
    void PrepareConnection(QSqlDatabase& db, const QString& path);
    void CloseConnection();

    const TSettings& m_settings;
    std::shared_ptr<const TClock> m_clock;
    std::unique_ptr<TSqlDialect> m_dialect;
    int32_t m_currentUserId = 0;
    QString m_connectionName;
    QString m_dataPath;
    bool m_inTransaction = false;
    // The kept queries of RunKept by their text; emptied before the connection closes or opens.
    QHash<QString, QSqlQuery> m_keptQueries;
};
