#pragma once

#include "core/base/EKalvoError.h"
#include "core/base/TDateTime.h"
#include "core/base/TLogArg.h"
#include "core/base/TLogHelper.h"
#include "core/persistence/TDatabase.h"
#include "core/persistence/TSqlStatement.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

class TClock;
class TSettings;

// What the repositories of the table families share: the database they work on, and the short forms of its
// helpers their statements are written with. Trace lines name TDataAccess, the one object the rest of the
// program knows, whichever repository does the work.
class TRepository {
public:
    TRepository(const TRepository&) = delete;
    TRepository& operator=(const TRepository&) = delete;

protected:
    explicit TRepository(TDatabase& database) : m_database(database), m_settings(database.Settings()) {}
    ~TRepository() = default;

    // The class text of every trace line written here.
    static constexpr const char* TraceClass = "TDataAccess";

    QSqlDatabase Connection() { return m_database.Connection(); }
    int32_t GetLastAutoIncValue(const QString& tableName) { return m_database.GetLastAutoIncValue(tableName); }
    template <class Work> decltype(auto) InTransaction(Work&& work) {
        return m_database.InTransaction(std::forward<Work>(work));
    }
    bool InTransaction() const { return m_database.InTransaction(); }
    int32_t CurrentUserId() const { return m_database.CurrentUserId(); }
    const TClock& Clock() const { return m_database.Clock(); }

    QSqlQuery Prepare(const QString& statement) { return m_database.Prepare(statement); }
    static void Execute(QSqlQuery& query) { TDatabase::Execute(query); }
    QSqlQuery Run(const TSqlStatement& statement) { return m_database.Run(statement); }
    bool HasRows(const TSqlStatement& statement) { return m_database.HasRows(statement); }
    int RunKept(const TSqlStatement& statement) { return m_database.RunKept(statement); }

    static int32_t FieldInt(const QSqlQuery& query, const char* column) { return TDatabase::FieldInt(query, column); }
    static double FieldFloat(const QSqlQuery& query, const char* column) {
        return TDatabase::FieldFloat(query, column);
    }
    static bool FieldBool(const QSqlQuery& query, const char* column) { return TDatabase::FieldBool(query, column); }
    static QString FieldText(const QSqlQuery& query, const char* column) { return TDatabase::FieldText(query, column); }
    static TDateTime FieldDateTime(const QSqlQuery& query, const char* column) {
        return TDatabase::FieldDateTime(query, column);
    }
    static QVariant DateTimeValue(TDateTime value) { return TDatabase::DateTimeValue(value); }
    QVariant NowValue() const { return m_database.NowValue(); }

    // Trace of an operation: ENTER with the arguments (without parentheses when it takes none); RETURN when
    // it leaves normally.
    static void StartTrace(std::optional<TTraceScope>& trace, const char* operation, const TLogArgs& args) {
        if (args.isEmpty())
            trace.emplace(TraceClass, operation);
        else
            trace.emplace(TraceClass, operation, args);
    }
    // The argument of the mapping companions, which trace like the operations.
    static const TLogArgs& ResultsetArgs() {
        static const TLogArgs args{TLogArg::ClassRef(QStringLiteral("QSqlQuery"))};
        return args;
    }

    // A mapping companion of the repository: one row to one object.
    template <class TOwner, class TItem> using TMapper = std::unique_ptr<TItem> (TOwner::*)(const QSqlQuery&);

    // Reads one object: the first row mapped by the companion, or null when there is none.
    template <class TItem, class TOwner>
    std::unique_ptr<TItem> ReadOne(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                   TMapper<TOwner, TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        QSqlQuery query = Run(statement);
        std::unique_ptr<TItem> result;
        if (query.next())
            result = (static_cast<TOwner*>(this)->*map)(query);
        trace->Result(result);
        return result;
    }

    // Reads a list: every row in result order mapped by the companion; rows it maps to null are left out.
    template <class TList, class TItem, class TOwner>
    std::unique_ptr<TList> ReadList(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                    TMapper<TOwner, TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        auto list = std::make_unique<TList>();
        QSqlQuery query = Run(statement);
        while (query.next()) {
            std::unique_ptr<TItem> item = (static_cast<TOwner*>(this)->*map)(query);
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
    // The same through a query prepared once per connection and kept for the next run of the same text. Writing a
    // stock line fires the triggers that keep the stock levels, and preparing those anew for every line costs
    // several times what running them does. Only for statements of fixed text that return no rows.
    int WriteKept(const char* operation, const TLogArgs& args, const TSqlStatement& statement) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        return RunKept(statement);
    }

    TDatabase& m_database;
    const TSettings& m_settings;
};
