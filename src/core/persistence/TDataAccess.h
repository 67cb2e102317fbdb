#pragma once

#include "core/base/EKalvoError.h"
#include "core/base/TDateTime.h"
#include "core/base/TLogArg.h"
#include "core/base/TLogHelper.h"
#include "core/business/TNameValueItemList.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TSqlStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

class TClock;
class TSettings;
class TUser;
class TUserList;
class TClientMessageItem;
class TClientMessageList;

// The single gateway between the business objects and the database of the data folder
// (one SQLite file, Kalvo.db, in DataPath). Implemented in one .cpp file per table family.
class TDataAccess {
public:
    // The database file inside the data folder.
    static constexpr const char* DatabaseFileName = TDatabaseCreator::DatabaseFileName;

    // Creation event of the data module: keeps the settings and configures the connection. The clock stamps
    // LastModified (null: the system clock).
    explicit TDataAccess(const TSettings& settings, std::shared_ptr<const TClock> clock = nullptr);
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

    // Who and when of the audit columns: the logged-in user's Id (0 while nobody is) and the clock.
    void SetCurrentUserId(int32_t userId) { m_currentUserId = userId; }
    int32_t CurrentUserId() const { return m_currentUserId; }
    void SetClock(std::shared_ptr<const TClock> clock);
    const TClock& Clock() const { return *m_clock; }

    // Translation table (ClientMessage).
    std::unique_ptr<TClientMessageItem> MapClientMessageFromResultset(const QSqlQuery& query);
    bool IsClientMessageExists(const QString& messageType, const QString& language, const QString& componentText);
    void AddClientMessage(const QString& messageType, const QString& language, const QString& componentText);
    std::unique_ptr<TClientMessageList> LoadClientMessageList();

    // Users.
    std::unique_ptr<TUser> MapUserFromResultset(const QSqlQuery& query);
    // The non-deleted user of that login name (as typed: no trimming, no case change) whose stored password
    // matches, or null. On success, in one transaction: LastLoginDate := now, and a legacy MD5 digest is
    // replaced by an Argon2id hash of the same password. A suspended user (IsClosedLogin) is returned as found,
    // nothing stamped: refusing it is the caller's part.
    std::unique_ptr<TUser> Login(const QString& loginName, const QString& password);
    // Non-deleted users whose Name and LoginName contain the filters, letter case ignored; empty: no filter.
    std::unique_ptr<TUserList> GetUserListFiltered(const QString& nameFilter, const QString& loginNameFilter);
    // The non-deleted user whose LoginName equals the argument without regard to case; null when none.
    std::unique_ptr<TUser> GetUserByLoginName(const QString& loginName);
    // The user of that Id (deleted or not); null when none.
    std::unique_ptr<TUser> GetUser(int32_t id);
    void SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired);
    void SetUser(const TUser& user);
    void SetUserLastLogin(const TUser& user);
    void PutUser(const TUser& user);
    void DeleteUser(const TUser& user);
    // Suspends (true) or re-admits (false) the user's logins; audit columns stamped.
    void SetUserClosedLogin(int32_t userId, bool isClosedLogin);

    // Code tables (read only), in the store's order.
    std::unique_ptr<TCountryCodeList> GetCountryCodeList();
    std::unique_ptr<TNationalityList> GetNationalityList();
    std::unique_ptr<TIdentityTypeList> GetIdentityTypeList();
    std::unique_ptr<TTransactionTypeList> GetTransactionTypeList();
    std::unique_ptr<TCountryCode> MapCountryCodeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TNationality> MapNationalityFromResultset(const QSqlQuery& query);
    std::unique_ptr<TIdentityType> MapIdentityTypeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TTransactionType> MapTransactionTypeFromResultset(const QSqlQuery& query);

    // ---- Institution settings (TDataAccessSettings.cpp) ----

    // ---- Medicines and the catalogue import (TDataAccessMedicines.cpp) ----

    // ---- Disease codes, stock and numbering (TDataAccessStock.cpp, TDataAccessSequence.cpp) ----

    // ---- Delivery notes and prescriptions (TDataAccessDocuments.cpp) ----

    // ---- Patients and doctor seals (TDataAccessPatients.cpp) ----

    // ---- Monthly report bookkeeping (TDataAccessReport.cpp) ----

    // ---- End of the table families ----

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
    // The class text of every trace line written here.
    static constexpr const char* TraceClass = "TDataAccess";

    void Open();
    void OpenMissingDatabase(const QString& path);
    void PrepareConnection(QSqlDatabase& db, const QString& path);
    void CloseConnection();
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    // The statement prepared, bound and executed; positioned before its first row.
    QSqlQuery Run(const TSqlStatement& statement);
    // True when the statement returns a row (existence tests; not traced).
    bool HasRows(const TSqlStatement& statement);

    // Trace of an operation: ENTER with the arguments (without parentheses when it takes none); RETURN when
    // it leaves normally.
    static void StartTrace(std::optional<TTraceScope>& trace, const char* operation, const TLogArgs& args) {
        if (args.isEmpty())
            trace.emplace(TraceClass, operation);
        else
            trace.emplace(TraceClass, operation, args);
    }
    // The argument of the mapping companions, which trace like the operations.
    static const TLogArgs& ResultsetArgs();

    template <class TItem> using TMapper = std::unique_ptr<TItem> (TDataAccess::*)(const QSqlQuery&);

    // Reads one object: the first row mapped by the companion, or null when there is none.
    template <class TItem>
    std::unique_ptr<TItem> ReadOne(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                   TMapper<TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        QSqlQuery query = Run(statement);
        std::unique_ptr<TItem> result;
        if (query.next())
            result = (this->*map)(query);
        trace->Result(result);
        return result;
    }

    // Reads a list: every row in result order mapped by the companion; rows it maps to null are left out.
    template <class TList, class TItem>
    std::unique_ptr<TList> ReadList(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                    TMapper<TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        auto list = std::make_unique<TList>();
        QSqlQuery query = Run(statement);
        while (query.next()) {
            std::unique_ptr<TItem> item = (this->*map)(query);
            if (item)
                list->Add(std::move(item));
        }
        trace->Result(list);
        return list;
    }

    // Runs a changing statement; returns the number of rows it changed.
    int Write(const char* operation, const TLogArgs& args, const TSqlStatement& statement) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        QSqlQuery query = Run(statement);
        return query.numRowsAffected();
    }

    // LastModified: now, from the data module's clock.
    QVariant NowValue() const;

    const TSettings& m_settings;
    std::shared_ptr<const TClock> m_clock;
    int32_t m_currentUserId = 0;
    QString m_connectionName;
    QString m_dataPath;
    bool m_inTransaction = false;
};
