// TDataAccess: the disease code list import.
#include "core/persistence/TDataAccess.h"

// Reads the whole BNO table, code, name and end date, as texts into memory, in the engine's order
// and without a filter.
QList<TDataAccess::TBNORow> TDataAccess::GetBNORows() {
    TTraceScope trace(TraceClass, "GetBNORows");
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select KOD10, NEV, ERV_VEGE\nfrom BNO")));
    QList<TBNORow> rows;
    while (query.next())
        rows.append({FieldText(query, "KOD10"), FieldText(query, "NEV"), FieldText(query, "ERV_VEGE")});
    return rows;
}

// Writes the inserts first and then the updates, each list through one statement prepared for all
// its rows. An empty list prepares nothing.
void TDataAccess::StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates) {
    TTraceScope trace(TraceClass, "StoreBNORows", {static_cast<int>(inserts.size()), static_cast<int>(updates.size())});
    auto write = [this](const QString& statement, const QList<TBNORow>& rows) {
        if (rows.isEmpty())
            return;
        QSqlQuery query = Prepare(statement);
        for (const TBNORow& row : rows) {
            query.bindValue(QStringLiteral(":KOD10"), row.Code10);
            query.bindValue(QStringLiteral(":NEV"), row.Name);
            query.bindValue(QStringLiteral(":ERV_VEGE"), row.ValidTo);
            Execute(query);
        }
    };
    write(QStringLiteral("insert into BNO (KOD10, NEV, ERV_VEGE)\nvalues (:KOD10, :NEV, :ERV_VEGE)"), inserts);
    // Matched by KOD10 alone, so an update whose code is not stored changes no row and raises no
    // error.
    write(QStringLiteral("update BNO\nset\n  NEV = :NEV,\n  ERV_VEGE = :ERV_VEGE\nwhere KOD10 = :KOD10"), updates);
}
