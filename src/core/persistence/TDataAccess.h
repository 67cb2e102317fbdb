#pragma once

#include "shell/EKalvoError.h"
#include "shell/TDateTime.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class TSettings;
class TUser;
class TClientMessageItem;
class TClientMessageList;

// The single gateway between the business objects and the database of the data folder
// (one SQLite file, Kalvo.db, in DataPath). Implemented in one .cpp file per table family.
class TDataAccess {
public:
    // The database file inside the data folder.
    static constexpr const char* DatabaseFileName = "Kalvo.db";

    // Creation event of the data module: keeps the settings and configures the connection.
    explicit TDataAccess(const TSettings& settings);
    ~TDataAccess();
    TDataAccess(const TDataAccess&) = delete;
    TDataAccess& operator=(const TDataAccess&) = delete;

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

    // Runs the work in one write transaction (BEGIN IMMEDIATE) and commits; when the work throws,
    // rolls back and throws the same exception on. Transactions are never nested.
    template <class Work>
    decltype(auto) InTransaction(Work&& work) {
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

    // Translation table (ClientMessage).
    std::unique_ptr<TClientMessageItem> MapClientMessageFromResultset(const QSqlQuery& query);
    bool IsClientMessageExists(const QString& messageType, const QString& language, const QString& componentText);
    void AddClientMessage(const QString& messageType, const QString& language, const QString& componentText);
    std::unique_ptr<TClientMessageList> LoadClientMessageList();

    // Users: the insert that a new data folder needs for its administrator.
    void PutUser(const TUser& user);

    // Reading helpers of the mapping companions: a NULL column reads as 0, empty text or the zero date.
    static int32_t FieldInt(const QSqlQuery& query, const char* column);
    static double FieldFloat(const QSqlQuery& query, const char* column);
    static bool FieldBool(const QSqlQuery& query, const char* column);
    static QString FieldText(const QSqlQuery& query, const char* column);
    static TDateTime FieldDateTime(const QSqlQuery& query, const char* column);
    // Binding value of a date-time in the storage format.
    static QVariant DateTimeValue(TDateTime value);

    // Prepares a statement; a preparation failure raises EDatabaseError.
    QSqlQuery Prepare(const QString& statement);
    // Executes a prepared query; a failure raises EDatabaseError with the engine's text.
    static void Execute(QSqlQuery& query);

private:
    void Open();
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    const TSettings& m_settings;
    QString m_connectionName;
    QString m_dataPath;
    bool m_inTransaction = false;
};
