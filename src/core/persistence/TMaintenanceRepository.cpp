/*
 * Lists the database's tables through the dialect's catalogue statement and rebuilds each table's
 * indexes in a transaction of its own, reporting progress before each table. A scope object
 * switches lock waiting off for the whole run, so a table another connection holds fails at once
 * instead of blocking.
 */
#include "core/persistence/TMaintenanceRepository.h"

#include "core/base/IMaintenanceProgress.h"
#include "core/persistence/TSqliteSupport.h"

#include <QSqlError>

namespace {
// Exclusive use means not waiting for whoever holds the database: a table in use ends the run at once.
// The connection's usual patience comes back however the run ends.
class TNoWaitScope {
public:
    TNoWaitScope(QSqlDatabase db, const TSqlDialect& dialect) : m_db(std::move(db)), m_dialect(dialect) {
        TSqliteSupport::Exec(m_db, m_dialect.LockWaitStatement(false));
    }
    // The restoring statement runs unchecked through a plain QSqlQuery, so the destructor does not
    // throw while a failed table's exception unwinds.
    ~TNoWaitScope() { QSqlQuery(m_db).exec(m_dialect.LockWaitStatement(true)); }
    TNoWaitScope(const TNoWaitScope&) = delete;
    TNoWaitScope& operator=(const TNoWaitScope&) = delete;

private:
    QSqlDatabase m_db;
    const TSqlDialect& m_dialect;
};
} // namespace

void TMaintenanceRepository::GetTableNames(QStringList& list) {
    TTraceScope trace(TraceClass, "GetTableNames", {TLogArg::ClassRef(QStringLiteral("TStringList"))});
    list.clear();
    QSqlQuery query = Run(TSqlStatement(m_database.Dialect().TableListStatement()));
    while (query.next())
        list.append(query.value(0).toString());
}

void TMaintenanceRepository::ReindexTables(IMaintenanceProgress& progress) {
    TTraceScope trace(TraceClass, "ReindexTables", {TLogArg::Other()});
    QStringList names;
    GetTableNames(names);
    QSqlDatabase db = Connection();
    // Created after GetTableNames, so the catalogue read still waits as usual; waiting comes back
    // when the function returns or throws.
    TNoWaitScope noWait(db, m_database.Dialect());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        progress.ShowProgress(int32_t(names.size()), int32_t(i + 1), name);
        QString engineText;
        if (!m_database.TryBeginExclusiveTransaction(engineText))
            throw EDatabaseError(
                QStringLiteral("A(z) %1 tábla nem nyitható meg kizárólagos használatra: %2").arg(name, engineText));
        try {
            QSqlQuery reindex(db);
            if (!reindex.exec(m_database.Dialect().ReindexStatement(name)))
                throw EDatabaseError(QStringLiteral("A(z) %1 tábla indexei nem építhetők újra: %2")
                                         .arg(name, TSqliteSupport::EngineText(reindex.lastError())));
            m_database.CommitTransaction();
        } catch (...) {
            m_database.RollbackTransaction();
            throw;
        }
    }
}
