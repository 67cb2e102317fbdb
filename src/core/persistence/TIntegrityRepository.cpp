/*
 * Checks the database for inconsistencies without changing it and returns each fault as a finding.
 * Check empties m_findings, reads the table names, then, inside a scope that blocks writes and
 * holds one read transaction, runs the engine checks (SQLite only), the kept stock tables, the
 * stock lines' references, the prescriptions and negative stock in that order. Every rule goes
 * through Collect, which runs one statement, turns each result row into a finding through a
 * callback and stamps the rule key on it; a statement that fails becomes a finding of its own.
 */
#include "core/persistence/TIntegrityRepository.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TSqliteSupport.h"
#include "core/stock/TOperationTypes.h"

#include <QSqlError>

namespace {
constexpr const char* TraceClass = "TIntegrityRepository";
// Kept sums are rounded to nine decimals as they change; a difference below this is rounding, not a fault.
constexpr double Tolerance = 0.000001;

// NULL is written as text; a number gets up to 12 significant digits, so 2.5 prints as "2.5" and a
// sum of 0.0000001 as "1e-07".
QString Number(const QVariant& value) {
    return value.isNull() ? QStringLiteral("NULL") : QString::number(value.toDouble(), 'g', 12);
}

QString Text(const QVariant& value) {
    return value.isNull() ? QStringLiteral("NULL") : value.toString();
}

// The signed quantity of a stock line: its quantity times its operation's multiplier.
const char* const SignedQuantity =
    "coalesce(Quantity * (select Multiplier from StockOperationType where Id = StockItem.OperationRef), 0)";

// Makes the connection refuse writes while the check runs, and opens the read transaction that gives every rule the
// same moment; both end however the check ends.
class TReadOnlyScope {
public:
    explicit TReadOnlyScope(TDataAccess& dataAccess) : m_db(dataAccess.Connection()) {
        m_sqlite = m_db.driverName() == QLatin1String(TSqliteSupport::DriverName);
        if (m_sqlite)
            TSqliteSupport::Exec(m_db, QStringLiteral("PRAGMA query_only = 1"));
        try {
            TSqliteSupport::Exec(m_db, QStringLiteral("BEGIN"));
        } catch (...) {
            Restore();
            throw;
        }
    }
    ~TReadOnlyScope() {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        Restore();
    }
    TReadOnlyScope(const TReadOnlyScope&) = delete;
    TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

    bool IsSqlite() const { return m_sqlite; }

private:
    void Restore() {
        if (m_sqlite)
            QSqlQuery(m_db).exec(QStringLiteral("PRAGMA query_only = 0"));
    }

    QSqlDatabase m_db;
    bool m_sqlite = false;
};
} // namespace

TIntegrityRepository::TIntegrityRepository(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

// The findings are cleared first so a second call does not repeat the first one's. The braces end
// the scope, rolling back and allowing writes again, before the count is traced and the list
// returned.
TIntegrityFindingList TIntegrityRepository::Check() {
    TTraceScope trace(TraceClass, "Check");
    m_findings.clear();
    QStringList tables;
    m_dataAccess.GetTableNames(tables);
    {
        const TReadOnlyScope readOnly(m_dataAccess);
        if (readOnly.IsSqlite())
            CheckEngine();
        CheckKeptStockTables(tables);
        CheckLines();
        CheckPrescriptions();
        CheckNegativeStock();
    }
    trace.Result(static_cast<int32_t>(m_findings.size()));
    return m_findings;
}

// A row for which rowText returns nothing is skipped; the callbacks leave Rule empty and it is
// filled here. An error left on the query after the rows are read is raised as EDatabaseError;
// findings already added from earlier rows stay in the list.
void TIntegrityRepository::Collect(const char* rule, const QString& statement, const TRowText& rowText) {
    try {
        QSqlQuery query = m_dataAccess.Prepare(statement);
        TDataAccess::Execute(query);
        while (query.next()) {
            std::optional<TIntegrityFinding> finding = rowText(query);
            if (!finding)
                continue;
            finding->Rule = QLatin1String(rule);
            m_findings.append(*finding);
        }
        if (query.lastError().isValid())
            throw EDatabaseError(TSqliteSupport::EngineText(query.lastError()));
    } catch (const EKalvoError& e) {
        // A damaged file fails the statement itself: that is a finding too, and the other rules still run.
        m_findings.append({QLatin1String(rule), QStringLiteral("-"),
                           QStringLiteral("Az ellenőrzés nem futott le: %1").arg(e.Message())});
    }
}

// Called only for SQLite connections. Each row of integrity_check is one message; each row of
// foreign_key_check names the child table, its rowid (NULL for a table without rowid) and the
// parent table it points to.
void TIntegrityRepository::CheckEngine() {
    // The engine reports one row "ok" when it finds nothing.
    Collect(RuleEngine, QStringLiteral("PRAGMA integrity_check"),
            [](const QSqlQuery& q) -> std::optional<TIntegrityFinding> {
                if (q.value(0).toString() == QLatin1String("ok"))
                    return std::nullopt;
                return TIntegrityFinding{
                    {},
                    QStringLiteral("-"),
                    QStringLiteral("Az adatbázismotor hibát jelez: %1").arg(q.value(0).toString())};
            });
    Collect(RuleForeignKey, QStringLiteral("PRAGMA foreign_key_check"), [](const QSqlQuery& q) {
        return TIntegrityFinding{
            {},
            QStringLiteral("%1.rowid=%2").arg(q.value(0).toString(), Text(q.value(1))),
            QStringLiteral("A sor a(z) %1 tábla nem létező sorára hivatkozik.").arg(q.value(2).toString())};
    });
}

// Each kept table is checked by the same union query, which yields one row per key group that
// breaks a rule.
void TIntegrityRepository::CheckKeptStockTables(const QStringList& tables) {
    const QString cancelling = TOperationTypes::GetIdList(TOperationTypes::CancellingOperations);
    // Each group is summed from both sides at once: the kept row (there must be exactly one) and the lines (there
    // must be at least one). Grouping treats NULL keys as equal on every engine.
    const auto compare = [this](const char* rule, const QString& table, const QString& keys, const QString& kept,
                                const QString& summed, const QString& lineFilter) {
        // The select returns the key columns first, in the order of keys, so value(i) is key i;
        // the four sums follow.
        const QStringList keyList = keys.split(QStringLiteral(", "));
        Collect(
            rule,
            QStringLiteral("select %1, sum(Kept) as Kept, sum(Summed) as Summed, sum(KeptRows) as KeptRows,\n"
                           "  sum(SummedRows) as SummedRows\n"
                           "from (select %1, coalesce(%3, 0) as Kept, 0 as Summed, 1 as KeptRows,\n"
                           "        0 as SummedRows from %2\n"
                           "      union all\n"
                           "      select %1, 0, %4, 0, 1 from StockItem%5) Sides\n"
                           "group by %1\n"
                           "having sum(KeptRows) <> 1 or sum(SummedRows) = 0\n"
                           "  or abs(sum(Kept) - sum(Summed)) > %6\n"
                           "order by %1")
                .arg(keys, table, kept, summed, lineFilter)
                .arg(Tolerance, 0, 'f', 6),
            [keyList, table](const QSqlQuery& q) {
                QStringList ids;
                for (int i = 0; i < keyList.size(); ++i)
                    ids << QStringLiteral("%1=%2").arg(keyList.at(i), Text(q.value(i)));
                // With StockLevel's two keys at is 2: Kept is value 2, Summed 3, KeptRows 4 and
                // SummedRows 5.
                const int at = int(keyList.size());
                const qint64 keptRows = q.value(at + 2).toLongLong();
                const qint64 lineCount = q.value(at + 3).toLongLong();
                QString text;
                // The tests run in this order, so a group with several kept rows but no line is
                // reported as having no line. Kept 10 against lines of 4 and 6 returns no row;
                // kept 10 against lines summing 9.99 exceeds the tolerance and gets the last text.
                if (keptRows == 0)
                    text = QStringLiteral("A(z) %1 táblából hiányzik a sor (a sorok összege: %2).")
                               .arg(table, Number(q.value(at + 1)));
                else if (lineCount == 0)
                    text = QStringLiteral("A(z) %1 sorához nem tartozik készletsor (tárolt összeg: %2).")
                               .arg(table, Number(q.value(at)));
                else if (keptRows > 1)
                    text =
                        QStringLiteral("A(z) %1 táblában %2 sor áll ugyanarra a csoportra.").arg(table).arg(keptRows);
                else
                    text = QStringLiteral("A(z) %1 tárolt összege (%2) eltér a készletsorok összegétől (%3).")
                               .arg(table, Number(q.value(at)), Number(q.value(at + 1)));
                // The Ids field names the table, then the group's key values, e.g. "StockLevel:
                // TTTRef=5;ExpirationDate=NULL".
                return TIntegrityFinding{{}, QStringLiteral("%1: %2").arg(table, ids.join(QLatin1Char(';'))), text};
            });
    };
    // The kept tables are compared only while they are tables: a release that computes them as views keeps
    // nothing that could drift from the lines.
    if (tables.contains(QStringLiteral("StockItemGroup"), Qt::CaseInsensitive))
        compare(RuleStockItemGroup, QStringLiteral("StockItemGroup"),
                QStringLiteral("OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate"), QStringLiteral("Quantity"),
                QStringLiteral("coalesce(Quantity, 0)"),
                QStringLiteral(" where not OperationRef in (%1)").arg(cancelling));
    // StockLevel is compared with the signed sum of every line, cancelling ones included, while
    // StockItemGroup above sums unsigned quantities without cancelling lines.
    if (tables.contains(QStringLiteral("StockLevel"), Qt::CaseInsensitive))
        compare(RuleStockLevel, QStringLiteral("StockLevel"), QStringLiteral("TTTRef, ExpirationDate"),
                QStringLiteral("Quantity"), QLatin1String(SignedQuantity), QString());
}

// Each rule lists the stock lines whose reference names a row that does not exist; the delivery
// note and prescription rules test only positive values, so -1, 0 and NULL pass, while a NULL
// OperationRef or TTTRef is reported.
void TIntegrityRepository::CheckLines() {
    struct TLineRule {
        const char* Rule;
        const char* Column;
        const char* Condition;
        const char* Missing;
    };
    // Lines without a delivery note or prescription hold -1 (older rows 0 or NULL) there.
    const TLineRule rules[] = {
        {RuleLineOperation, "OperationRef",
         "not exists (select 1 from StockOperationType where Id = StockItem.OperationRef)", "művelettípusra"},
        {RuleLineMedicine, "TTTRef", "not exists (select 1 from TTT where ID = StockItem.TTTRef)", "gyógyszerre"},
        {RuleLineDeliveryNote, "DeliveryNoteRef",
         "DeliveryNoteRef > 0 and not exists (select 1 from DeliveryNote where Id = StockItem.DeliveryNoteRef)",
         "szállítólevélre"},
        {RuleLinePrescription, "PrescriptionRef",
         "PrescriptionRef > 0 and not exists (select 1 from Prescription where Id = StockItem.PrescriptionRef)",
         "vényre"},
    };
    for (const TLineRule& rule : rules) {
        const QString column = QLatin1String(rule.Column);
        const QString missing = QLatin1String(rule.Missing);
        Collect(
            rule.Rule,
            QStringLiteral("select Id, %1 from StockItem where %2 order by Id")
                .arg(column, QLatin1String(rule.Condition)),
            [column, missing](const QSqlQuery& q) {
                // Ids hold the line and the broken reference, e.g.
                // "StockItem.Id=7;StockItem.TTTRef=12".
                return TIntegrityFinding{
                    {},
                    QStringLiteral("StockItem.Id=%1;StockItem.%2=%3").arg(Text(q.value(0)), column, Text(q.value(1))),
                    QStringLiteral("A készletsor nem létező %1 hivatkozik.").arg(missing)};
            });
    }
}

// A prescription with no stock line at all, cancelled ones included, is a finding.
void TIntegrityRepository::CheckPrescriptions() {
    Collect(RulePrescriptionWithoutLines,
            QStringLiteral("select Id, PrescriptionId from Prescription\n"
                           "where not exists (select 1 from StockItem where PrescriptionRef = Prescription.Id)\n"
                           "order by Id"),
            [](const QSqlQuery& q) {
                return TIntegrityFinding{{},
                                         QStringLiteral("Prescription.Id=%1;Prescription.PrescriptionId=%2")
                                             .arg(Text(q.value(0)), Text(q.value(1))),
                                         QStringLiteral("A vénynek nincs készletsora.")};
            });
    // A report closes the prescriptions of its month and the late ones before it, so a reported prescription needs a
    // report whose period ends on or after its attendance day.
    Collect(RuleReportedWithoutReport,
            QStringLiteral("select Id, PrescriptionId, AttendanceDate from Prescription\n"
                           "where IsReported = 1\n"
                           "  and not exists (select 1 from PrescriptionReport\n"
                           "                  where PrescriptionReport.EndDate >= Prescription.AttendanceDate)\n"
                           "order by Id"),
            [](const QSqlQuery& q) {
                // A reported prescription whose AttendanceDate is NULL is always listed, since no
                // EndDate compares as on or after NULL.
                return TIntegrityFinding{
                    {},
                    QStringLiteral("Prescription.Id=%1;Prescription.PrescriptionId=%2")
                        .arg(Text(q.value(0)), Text(q.value(1))),
                    QStringLiteral("A vény jelentettnek van jelölve, de a jelentések nyilvántartásában nincs "
                                   "jelentés az ellátás napjára (%1).")
                        .arg(Text(q.value(2)))};
            });
}

// Stock is summed per medicine and expiration day over every line; lines with a NULL
// ExpirationDate form one group. A sum of -0.0000005 counts as rounding and passes; -0.5 is
// reported.
void TIntegrityRepository::CheckNegativeStock() {
    Collect(RuleNegativeStock,
            QStringLiteral("select TTTRef, ExpirationDate, sum(%1) as Stock from StockItem\n"
                           "group by TTTRef, ExpirationDate\n"
                           "having sum(%1) < -%2\n"
                           "order by TTTRef, ExpirationDate")
                .arg(QLatin1String(SignedQuantity))
                .arg(Tolerance, 0, 'f', 6),
            [](const QSqlQuery& q) {
                return TIntegrityFinding{
                    {},
                    QStringLiteral("StockItem.TTTRef=%1;StockItem.ExpirationDate=%2")
                        .arg(Text(q.value(0)), Text(q.value(1))),
                    QStringLiteral("A gyógyszer készlete ezen a lejárati napon negatív: %1.").arg(Number(q.value(2)))};
            });
}
