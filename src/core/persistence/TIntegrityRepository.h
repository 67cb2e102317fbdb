#pragma once

#include "core/persistence/TIntegrityFinding.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TDataAccess;

// The read-only integrity check of the database of the data folder: the engine's own check and its foreign keys,
// the kept stock sums against the journal, stock lines pointing at rows that do not exist, prescriptions without
// lines, reported prescriptions without a report, negative stock. Every rule runs in one read transaction, so the
// findings describe one moment even while the program writes; the connection refuses writes meanwhile. A rule that
// cannot run at all (a damaged file) is a finding of its own, and the other rules still run.
class TIntegrityRepository {
public:
    // The rule keys, in the order the rules run.
    static constexpr const char* RuleEngine = "engine";
    static constexpr const char* RuleForeignKey = "foreign-key";
    static constexpr const char* RuleStockItemGroup = "stock-item-group";
    static constexpr const char* RuleStockLevel = "stock-level";
    static constexpr const char* RuleLineOperation = "line-operation";
    static constexpr const char* RuleLineMedicine = "line-medicine";
    static constexpr const char* RuleLineDeliveryNote = "line-delivery-note";
    static constexpr const char* RuleLinePrescription = "line-prescription";
    static constexpr const char* RulePrescriptionWithoutLines = "prescription-without-lines";
    static constexpr const char* RuleReportedWithoutReport = "reported-without-report";
    static constexpr const char* RuleNegativeStock = "negative-stock";

    explicit TIntegrityRepository(TDataAccess& dataAccess);

    // Runs every rule; an empty list means the database is sound.
    TIntegrityFindingList Check();

private:
    // Turns a row into a finding, or into none when the row says all is well.
    using TRowText = std::function<std::optional<TIntegrityFinding>(const QSqlQuery&)>;
    // Runs the statement and turns each row into a finding of the rule.
    void Collect(const char* rule, const QString& statement, const TRowText& rowText);
    void CheckEngine();
    void CheckKeptStockTables(const QStringList& tables);
    void CheckLines();
    void CheckPrescriptions();
    void CheckNegativeStock();

    TDataAccess& m_dataAccess;
    TIntegrityFindingList m_findings;
};
