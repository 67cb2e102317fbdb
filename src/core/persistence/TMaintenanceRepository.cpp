#include "core/persistence/TDataAccess.h"

#include "core/persistence/IMaintenanceProgress.h"
#include "core/persistence/TDatabase.h"
#include "core/persistence/TSqliteSupport.h"

#include <QSqlError>

namespace {
QString QuotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Exclusive use means not waiting for whoever holds the database: a table in use ends the run at once.
// The connection's usual patience comes back however the run ends.
class TNoWaitScope {
public:
    explicit TNoWaitScope(QSqlDatabase db) : m_db(std::move(db)) {
        TSqliteSupport::Exec(m_db, QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    ~TNoWaitScope() {
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(TSqliteSupport::BusyTimeoutMs));
    }
    TNoWaitScope(const TNoWaitScope&) = delete;
    TNoWaitScope& operator=(const TNoWaitScope&) = delete;

private:
    QSqlDatabase m_db;
};
} // namespace

void TDataAccess::GetTableNames(QStringList& list) {
    TTraceScope trace(TraceClass, "GetTableNames", {TLogArg::ClassRef(QStringLiteral("TStringList"))});
    list.clear();
    // The engine's own tables (sqlite_sequence, ...) are not the program's to maintain.
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select name from sqlite_master\n"
                                                       "where type = 'table' and name not like 'sqlite\\_%' "
                                                       "escape '\\'\n"
                                                       "order by rowid")));
    while (query.next())
        list.append(query.value(0).toString());
}

void TDataAccess::ReindexTables(IMaintenanceProgress& progress) {
    TTraceScope trace(TraceClass, "ReindexTables", {TLogArg::Other()});
    QStringList names;
    GetTableNames(names);
    QSqlDatabase db = Connection();
    TNoWaitScope noWait(db);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        progress.ShowProgress(int32_t(names.size()), int32_t(i + 1), name);
        QString engineText;
        if (!m_database->TryBeginExclusiveTransaction(engineText))
            throw EDatabaseError(
                QStringLiteral("A(z) %1 tábla nem nyitható meg kizárólagos használatra: %2").arg(name, engineText));
        try {
            QSqlQuery reindex(db);
            if (!reindex.exec(QStringLiteral("REINDEX ") + QuotedName(name)))
                throw EDatabaseError(QStringLiteral("A(z) %1 tábla indexei nem építhetők újra: %2")
                                         .arg(name, TSqliteSupport::EngineText(reindex.lastError())));
            CommitTransaction();
        } catch (...) {
            RollbackTransaction();
            throw;
        }
    }
}
