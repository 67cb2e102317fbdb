/*
 * Reads and writes stock lines (StockItem) and the figures derived from them. A stock level is the
 * sum of quantity times the operation type's multiplier. Readers either sum the lines themselves
 * or read the kept sums in StockItemGroup and StockLevel. Each reader looks up column positions on
 * its first row through TColumns and maps lines with StockItemFromRow. The Open... methods return
 * a TListReader that maps rows as they are read, while the Get... methods read everything at once.
 * The public writes wrap the Internal... methods in InTransaction, and the Internal... methods do
 * the work without opening a transaction of their own.
 */
#include "core/persistence/TStockRepository.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/persistence/TDocumentSnapshot.h"
#include "core/persistence/TListReader.h"
#include "core/persistence/TMedicineRepository.h"
#include "core/persistence/TSequenceRepository.h"
#include "core/persistence/TStockItemRow.h"
#include "core/stock/TExpirationFilter.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockLevelPoint.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QSqlRecord>
#include <array>

using namespace TStockItemRow;

namespace {
// The operation groups of the statements, as decimal Ids joined by ", ".
const QString& OtherInstituteOperations() {
    // This is built once, on first use, and pasted into "in (...)" lists as literal text instead
    // of being bound.
    static const QString ids = TOperationTypes::GetIdList(TOperationTypes::OtherInstituteOperations);
    return ids;
}

// Pasted the same way, to leave out lines of cancelling operations.
const QString& CancellingOperations() {
    static const QString ids = TOperationTypes::GetIdList(TOperationTypes::CancellingOperations);
    return ids;
}

// The stock level of a group of lines.
const char* const StockLevel = "sum(StockItem.Quantity * StockOperationType.Multiplier)";

// The three sums of a hand-over group, from which its four quantities follow (THandOverQuantities).
const char* const HandOverSums =
    "  sum(StockItem.Quantity * StockOperationType.Multiplier) as StockQuantity,\n"
    "  sum(StockItem.Quantity * StockOperationType.Multiplier * StockOperationType.Multiplier) "
    "as SumStockResumedQuantity,\n"
    "  sum(StockItem.Quantity) as FullQuantity";

// The lines of a document, read by the two Fill operations.
const char* const DocumentLineSelect = "select\n"
                                       "  StockItem.Id,\n"
                                       "  StockItem.StockItemRef,\n"
                                       "  StockItem.BatchId,\n"
                                       "  StockItem.OperationRef,\n"
                                       "  StockItem.TTTRef,\n"
                                       "  TTT.QAV_NEV AS TTTName,\n"
                                       "  StockItem.ExpirationDate,\n"
                                       "  StockItem.Quantity,\n"
                                       "  StockItem.DeliveryNoteRef,\n"
                                       "  StockItem.PrescriptionRef,\n"
                                       "  StockItem.StockDate,\n"
                                       "  StockItem.CreationDate\n"
                                       "from StockItem\n"
                                       "  join TTT on TTT.ID = StockItem.TTTRef\n";

// Lines written together share their CreationDate: the key keeps them in the order of writing.
const char* const DocumentLineOrder = "order by StockItem.CreationDate, StockItem.Id";

// The four quantities of a hand-over group, from its three sums. Each line has the multiplier -1 (handed
// over), +1 (taken back) or 0 (redeemed on the other institution's prescriptions), so the sum of
// quantity * multiplier^2 is what moved, and half of it plus the signed sum is what came back.
struct THandOverQuantities {
    double Prescribed;
    double Resumed;
    double Delivered;
    double Available;

    // Example: 10 handed over (-1), 3 taken back (+1) and 4 redeemed (0) give stockQuantity -7,
    // sumStockResumedQuantity 13 and fullQuantity 17. That yields Prescribed 4, Resumed 3,
    // Delivered 10 and Available 3.
    static THandOverQuantities FromSums(double stockQuantity, double sumStockResumedQuantity, double fullQuantity) {
        THandOverQuantities q{};
        // Lines with multiplier 0 drop out of the squared sum, so full minus that sum is the
        // redeemed quantity.
        q.Prescribed = fullQuantity - sumStockResumedQuantity;
        // The squared sum counts handed-over and taken-back lines alike, while the signed sum
        // subtracts the handed-over ones, so their sum is twice the taken-back quantity.
        q.Resumed = (sumStockResumedQuantity + stockQuantity) / 2;
        q.Delivered = fullQuantity - q.Resumed - q.Prescribed;
        // This is what is still out at the other institution. It goes negative if more came back
        // or was redeemed than was handed over.
        q.Available = q.Delivered - q.Resumed - q.Prescribed;
        return q;
    }
};

// The line's own values, shared by its insert and its update.
void BindStockItemValues(TSqlStatement& statement, const TStockItem& item) {
    // Only the columns common to insert and update are bound here. Each caller binds its own
    // CreationDate, LastModifier, LastModified and, for the update, Id.
    statement.Bind(QStringLiteral(":StockItemRef"), item.StockItemRef)
        .Bind(QStringLiteral(":BatchId"), item.BatchId)
        .Bind(QStringLiteral(":OperationRef"), item.OperationRef)
        .Bind(QStringLiteral(":TTTRef"), item.TTTRef)
        .Bind(QStringLiteral(":ExpirationDate"), TDatabase::DateTimeValue(item.ExpirationDate))
        .Bind(QStringLiteral(":Quantity"), item.Quantity)
        .Bind(QStringLiteral(":DeliveryNoteRef"), item.DeliveryNoteRef)
        .Bind(QStringLiteral(":PrescriptionRef"), item.PrescriptionRef)
        .Bind(QStringLiteral(":StockDate"), TDatabase::DateTimeValue(item.StockDate));
}

// The condition of an expiry choice on the column, with its own parameter bound; nothing for "Minden tétel".
void AddExpiryCondition(TSqlStatement& statement, int32_t expirationFilter, const QString& column,
                        const QString& parameter, TDateTime today, TDateTime warningDate) {
    // NotExpired keeps expiry after today. Expiring keeps expiry on or before the warning date,
    // which takes in lines already expired. Expired keeps expiry on or before today. Any other
    // value adds no condition and binds nothing. A statement that adds two conditions needs two
    // different parameter names.
    switch (expirationFilter) {
    case TExpirationFilter::NotExpired:
        statement.Append(QStringLiteral("  and %1 > %2\n").arg(column, parameter))
            .Bind(parameter, TDatabase::DateTimeValue(today));
        break;
    case TExpirationFilter::Expiring:
        statement.Append(QStringLiteral("  and %1 <= %2\n").arg(column, parameter))
            .Bind(parameter, TDatabase::DateTimeValue(warningDate));
        break;
    case TExpirationFilter::Expired:
        statement.Append(QStringLiteral("  and %1 <= %2\n").arg(column, parameter))
            .Bind(parameter, TDatabase::DateTimeValue(today));
        break;
    default:
        break;
    }
}

} // namespace

// ---- Stock per medicine ----

std::unique_ptr<TMedicineReportList> TStockRepository::GetMedicineReportList(int32_t tttRef, bool onlyPositive,
                                                                             bool onlyExpired, TDateTime stockDate) {
    // Each row of the result is one medicine with its level summed over every line up to the stock
    // date, its earliest expiry, and its latest stock and creation moments.
    TTraceScope trace(TraceClass, "GetMedicineReportList", {tttRef, onlyPositive, onlyExpired, stockDate});
    // The medicine of each row comes with it (inner join: a row without its medicine is skipped) rather than
    // through one GetMedicine per row.
    TSqlStatement statement(
        QStringLiteral("select\n"
                       "  Stock.*,\n"
                       "  TTT.*\n"
                       "from (\n"
                       "select\n"
                       "  StockItem.TTTRef,\n"
                       "  min(StockItem.ExpirationDate) as ExpirationDate,\n"
                       "  max(StockItem.StockDate) as StockDate,\n"
                       "  max(StockItem.CreationDate) as CreationDate,\n"
                       "  sum(StockItem.Quantity * StockOperationType.Multiplier) as Quantity\n"
                       "from StockItem\n"
                       "  join StockOperationType on StockOperationType.Id = StockItem.OperationRef\n"
                       "where StockItem.StockDate <= :StockDate"));
    // A stockDate whose Days() is not positive stands for today.
    statement.Bind(QStringLiteral(":StockDate"), DateTimeValue(stockDate.Days() > 0 ? stockDate : Clock().Today()));
    if (tttRef > 0)
        statement.Append(QStringLiteral("\n  and StockItem.TTTRef = :TTTRef ")).Bind(QStringLiteral(":TTTRef"), tttRef);
    statement.Append(QStringLiteral("\ngroup by StockItem.TTTRef\n"
                                    ") Stock\n"
                                    "  join TTT on TTT.ID = Stock.TTTRef\n"
                                    "order by Stock.TTTRef"));

    auto list = std::make_unique<TMedicineReportList>();
    const TDateTime today = Clock().Today();
    QSqlQuery query = Run(statement);
    // Positions are looked up on the first row only, and an empty result never builds TColumns.
    std::optional<TColumns<3>> at;
    while (query.next()) {
        if (!at)
            at.emplace(query, std::array<const char*, 3>{"Quantity", "ExpirationDate", "StockDate"});
        const double quantity = at->Float(query, 0);
        // This drops zero and negative levels.
        if (onlyPositive && !(quantity > 0))
            continue;
        // ExpirationDate here is the group's earliest expiry, so a single expired line keeps the
        // whole medicine in the list.
        if (onlyExpired && today < at->DateTime(query, 1))
            continue;
        // The medicine is mapped from the TTT.* columns of the same row.
        const std::unique_ptr<TMedicine> medicine = m_medicines.MapMedicineFromResultset(query);
        list->Add(std::make_unique<TMedicineReport>(*medicine, quantity, at->DateTime(query, 2)));
    }
    trace.Result(list);
    return list;
}

// ---- Stock lines ----

std::unique_ptr<TStockItem> TStockRepository::MapStockItemFromResultset(const QSqlQuery& query) {
    // This maps a single row, so the column positions are resolved anew on each call.
    TTraceScope trace(TraceClass, "MapStockItemFromResultset", ResultsetArgs());
    std::unique_ptr<TStockItem> item = StockItemFromRow(query, TStockItemColumns(query, StockItemColumnNames));
    trace.Result(item);
    return item;
}

// Appends to into without clearing it, so the Fill... callers clear first. Rows whose Id is NULL
// are skipped.
void TStockRepository::ReadStockItems(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                      TStockItemList& into) {
    std::optional<TTraceScope> trace;
    StartTrace(trace, operation, args);
    QSqlQuery query = Run(statement);
    std::optional<TStockItemColumns> at;
    while (query.next()) {
        if (!at)
            at.emplace(query, StockItemColumnNames);
        // The mapping companion's trace lines, written as it writes them.
        TTraceScope map(TraceClass, "MapStockItemFromResultset", ResultsetArgs());
        // The positions in at were found on the first row and are reused for every later row of
        // this result.
        std::unique_ptr<TStockItem> item = StockItemFromRow(query, *at);
        map.Result(item);
        if (item)
            into.Add(std::move(item));
    }
}

// Reads the lines of many documents at once: prescriptions when byPrescription is set, delivery
// notes otherwise. Each line is passed to take together with its document key. Lines are ordered
// by CreationDate and Id within each chunk, and chunks follow the order of documentIds, so take
// may see one document's lines split across chunks only if its key repeats.
void TStockRepository::ReadLinesOfDocuments(
    const QList<int32_t>& documentIds, bool byPrescription, bool leaveOutCancelled,
    const std::function<void(int32_t documentId, std::unique_ptr<TStockItem> line)>& take, bool firstOfEachOperation) {
    TTraceScope trace(TraceClass, "ReadLinesOfDocuments", {int(documentIds.size()), byPrescription, leaveOutCancelled});
    const QString column =
        byPrescription ? QStringLiteral("StockItem.PrescriptionRef") : QStringLiteral("StockItem.DeliveryNoteRef");
    // The keys are the documents' own integer keys, written into the statement; a few thousand per statement.
    constexpr qsizetype ChunkSize = 2000;
    // For example, 4500 keys run three statements of 2000, 2000 and 500 keys, and an empty list
    // runs none.
    for (qsizetype from = 0; from < documentIds.size(); from += ChunkSize) {
        QStringList keys;
        for (const int32_t id : documentIds.mid(from, ChunkSize))
            keys << QString::number(id);
        QString text = QString::fromUtf8(DocumentLineSelect);
        // With firstOfEachOperation, only the lowest-Id line of each document and operation is
        // kept. The subquery reads StockItem alone, so the column is used without its "StockItem."
        // prefix, which mid strips after the dot.
        if (firstOfEachOperation)
            text += QStringLiteral("where StockItem.Id in (select min(Id) from StockItem where %1 in (%2)\n"
                                   "  group by %1, OperationRef)\n")
                        .arg(column.mid(column.indexOf(QLatin1Char('.')) + 1), keys.join(QLatin1Char(',')));
        else
            text += QStringLiteral("where %1 in (%2)\n").arg(column, keys.join(QLatin1Char(',')));
        // This applies to both forms. With firstOfEachOperation, the minimum is taken before
        // cancelling lines are left out, so a group whose first line is cancelling gives no line.
        if (leaveOutCancelled)
            text += QStringLiteral("  and not StockItem.OperationRef in (%1)\n").arg(CancellingOperations());
        QSqlQuery query = Run(TSqlStatement(text + QString::fromUtf8(DocumentLineOrder)));
        std::optional<TStockItemColumns> at;
        int referenceAt = -1;
        while (query.next()) {
            if (!at) {
                at.emplace(query, StockItemColumnNames);
                // The document key for take is read from its own record position, found once per
                // chunk along with the line columns.
                referenceAt = query.record().indexOf(byPrescription ? QStringLiteral("PrescriptionRef")
                                                                    : QStringLiteral("DeliveryNoteRef"));
            }
            // Lines with a NULL Id give nullptr and are not passed on.
            std::unique_ptr<TStockItem> line = StockItemFromRow(query, *at);
            if (line)
                take(query.value(referenceAt).toInt(), std::move(line));
        }
    }
}

std::unique_ptr<TStockItem> TStockRepository::GetStockItem(int32_t id) {
    // Uses the same select as document lines, so a line whose TTTRef has no TTT row is not found.
    return ReadOne<TStockItem>(
        "GetStockItem", {id},
        TSqlStatement(QString::fromUtf8(DocumentLineSelect) + QStringLiteral("where StockItem.Id = :Id"))
            .Bind(QStringLiteral(":Id"), id),
        &TStockRepository::MapStockItemFromResultset);
}

void TStockRepository::FillStockItemListForDeliveryNote(int32_t deliveryNoteId, TStockItemList& list) {
    // The list is cleared first, so afterwards it holds only this note's lines, in writing order.
    list.Clear();
    ReadStockItems("FillStockItemListForDeliveryNote", {deliveryNoteId, TLogArg(&list)},
                   TSqlStatement(QString::fromUtf8(DocumentLineSelect) +
                                 QStringLiteral("where StockItem.DeliveryNoteRef = :DeliveryNoteRef\n") +
                                 QString::fromUtf8(DocumentLineOrder))
                       .Bind(QStringLiteral(":DeliveryNoteRef"), deliveryNoteId),
                   list);
}

std::unique_ptr<TStockItemList> TStockRepository::GetStockItemListForDeliveryNote(int32_t deliveryNoteId) {
    auto list = std::make_unique<TStockItemList>();
    FillStockItemListForDeliveryNote(deliveryNoteId, *list);
    return list;
}

void TStockRepository::FillStockItemListForPrescription(int32_t prescriptionId, TStockItemList& list) {
    // Unlike the delivery-note read, this leaves out lines of cancelling operations.
    list.Clear();
    ReadStockItems("FillStockItemListForPrescription", {prescriptionId, TLogArg(&list)},
                   TSqlStatement(QString::fromUtf8(DocumentLineSelect) +
                                 QStringLiteral("where StockItem.PrescriptionRef = :PrescriptionRef\n"
                                                "  and not StockItem.OperationRef in (%1)\n")
                                     .arg(CancellingOperations()) +
                                 QString::fromUtf8(DocumentLineOrder))
                       .Bind(QStringLiteral(":PrescriptionRef"), prescriptionId),
                   list);
}

std::unique_ptr<TListReader> TStockRepository::OpenStockItems(const TSqlStatement& statement, TStockItemList& into) {
    // The column cache is shared with the row callback that the TListReader keeps, so it lives as
    // long as the reader. into is captured by reference and must outlive the reader.
    auto at = std::make_shared<std::optional<TStockItemColumns>>();
    return std::make_unique<TListReader>(Run(statement), into, [&into, at](const QSqlQuery& query) {
        if (!*at)
            at->emplace(query, StockItemColumnNames);
        std::unique_ptr<TStockItem> item = StockItemFromRow(query, **at);
        if (item)
            into.Add(std::move(item));
    });
}

std::unique_ptr<TStockItemList> TStockRepository::GetStockItemListForView(int32_t tttRef) {
    TTraceScope trace(TraceClass, "GetStockItemListForView", {tttRef});
    auto list = std::make_unique<TStockItemList>();
    // The reader is read to the end at once, so into is complete before it returns.
    OpenStockItemListForView(tttRef, *list)->ReadAll();
    trace.Result(list);
    return list;
}

std::unique_ptr<TListReader> TStockRepository::OpenStockItemListForView(int32_t tttRef, TStockItemList& into) {
    // Lists the kept group sums for one medicine, or for all of them when tttRef is not positive,
    // in creation order. Rows are mapped as the caller reads them from the returned reader.
    TTraceScope trace(TraceClass, "OpenStockItemListForView", {tttRef, TLogArg(&into)});
    // The sums are kept per group in StockItemGroup (see the schema), newest group last; the TTT join leaves out
    // lines of a medicine that is not in the catalogue.
    TSqlStatement statement(QStringLiteral("select\n"
                                           "  StockItemGroup.Id,\n"
                                           "  StockItemGroup.StockItemRef,\n"
                                           "  StockItemGroup.BatchId,\n"
                                           "  StockItemGroup.OperationRef,\n"
                                           "  StockItemGroup.TTTRef,\n"
                                           "  TTT.QAV_NEV AS TTTName,\n"
                                           "  StockItemGroup.ExpirationDate,\n"
                                           "  StockItemGroup.Quantity,\n"
                                           "  StockItemGroup.DeliveryNoteRef,\n"
                                           "  StockItemGroup.PrescriptionRef,\n"
                                           "  StockItemGroup.StockDate,\n"
                                           "  StockItemGroup.CreationDate\n"
                                           "from StockItemGroup\n"
                                           "  join TTT on TTT.ID = StockItemGroup.TTTRef"));
    // A tttRef of zero or less leaves the medicine unrestricted.
    if (tttRef > 0)
        statement.Append(QStringLiteral("\nwhere StockItemGroup.TTTRef = :TTTRef"))
            .Bind(QStringLiteral(":TTTRef"), tttRef);
    // The later keys break ties between groups created in the same moment, so the order stays
    // stable from one read to the next.
    statement.Append(QStringLiteral("\norder by StockItemGroup.CreationDate, StockItemGroup.OperationRef,\n"
                                    "  StockItemGroup.DeliveryNoteRef, StockItemGroup.TTTRef, "
                                    "StockItemGroup.ExpirationDate"));
    return OpenStockItems(statement, into);
}

void TStockRepository::AddExpirationFilter(TSqlStatement& statement, int32_t expirationFilter) {
    // The parameter name is fixed, so this can be used once per statement.
    AddExpiryCondition(statement, expirationFilter, QStringLiteral("StockItem.ExpirationDate"),
                       QStringLiteral(":ExpirationCheckDate"), Clock().Today(), ExpirationWarningDate());
}

// Example: on 31 January with a setting of 1, the warning date is the last day of February.
TDateTime TStockRepository::ExpirationWarningDate() const {
    // QDate::addMonths keeps the day, moved back to the last day of a shorter month.
    return TDateTime::FromDate(Clock().Today().ToDate().addMonths(m_settings.MonthsBeforeWarnOnExpiredMedicine()));
}

std::unique_ptr<TStockItemList> TStockRepository::GetActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                            TDateTime stockDate,
                                                                            int32_t expirationFilter) {
    TTraceScope trace(TraceClass, "GetActualStockListForView", {tttRef, onlyPositive, stockDate, expirationFilter});
    auto list = std::make_unique<TStockItemList>();
    // The reader is read to the end at once, so the list is complete before the trace records it.
    OpenActualStockListForView(tttRef, onlyPositive, stockDate, expirationFilter, *list)->ReadAll();
    trace.Result(list);
    return list;
}

std::unique_ptr<TListReader> TStockRepository::OpenActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                          TDateTime stockDate, int32_t expirationFilter,
                                                                          TStockItemList& into) {
    // Lists stock levels per medicine and expiry day as of stockDate, which defaults to today. For
    // any other day, every level is summed from the journal. For today, the kept StockLevel rows
    // are used, except those whose LastStockDate lies after today; those are summed again from
    // their lines up to today and appended.
    TTraceScope trace(TraceClass, "OpenActualStockListForView",
                      {tttRef, onlyPositive, stockDate, expirationFilter, TLogArg(&into)});
    const TDateTime today = Clock().Today();
    // The path is chosen by comparing asOf with today's stored value, so a stockDate equal to
    // today takes the kept-level path.
    const QVariant asOf = DateTimeValue(stockDate.Days() > 0 ? stockDate : today);
    // A row is a medicine and expiry day: the keys, operation and creation moment of single lines mean nothing for
    // it and stay empty, so the index in expiry order answers the statement without reading the lines.
    const QString journal = QStringLiteral("select\n"
                                           "  max(StockItem.Id) as Id,\n"
                                           "  null as StockItemRef,\n"
                                           "  null as BatchId,\n"
                                           "  null as OperationRef,\n"
                                           "  null as DeliveryNoteRef,\n"
                                           "  null as PrescriptionRef,\n"
                                           "  StockItem.TTTRef,\n"
                                           "  max(TTT.QAV_NEV) AS TTTName,\n"
                                           "  StockItem.ExpirationDate,\n"
                                           "  %1 as Quantity,\n"
                                           "  max(StockItem.StockDate) as StockDate,\n"
                                           "  null as CreationDate\n")
                                .arg(QLatin1String(StockLevel));
    // Adds the filters shared by both journal forms. suffix keeps the parameter names of the
    // journal part apart from those of the kept-level part when both stand in one union statement.
    const auto addJournalConditions = [&](TSqlStatement& statement, const QString& suffix) {
        if (tttRef > 0)
            statement.Append(QStringLiteral("\n  and StockItem.TTTRef = :TTTRef%1 ").arg(suffix))
                .Bind(QStringLiteral(":TTTRef") + suffix, tttRef);
        statement.Append(QStringLiteral("\n"));
        AddExpiryCondition(statement, expirationFilter, QStringLiteral("StockItem.ExpirationDate"),
                           QStringLiteral(":ExpirationCheckDate") + suffix, today, ExpirationWarningDate());
        statement.Append(QStringLiteral("group by\n"
                                        "  StockItem.ExpirationDate,\n"
                                        "  StockItem.TTTRef"));
        // having filters on the group sum, so a level of zero drops out only after its lines are
        // added up.
        if (onlyPositive)
            statement.Append(QStringLiteral("\nhaving %1 > 0").arg(QLatin1String(StockLevel)));
    };
    // A differing asOf means a day other than today, earlier or later.
    if (asOf != DateTimeValue(today)) {
        // A past (or coming) day: summed from the lines of that day and before.
        TSqlStatement statement(journal + QStringLiteral("from StockItem\n"
                                                         "  join TTT on TTT.ID = StockItem.TTTRef\n"
                                                         "  join StockOperationType on StockOperationType.Id = "
                                                         "StockItem.OperationRef\n"
                                                         "where StockItem.StockDate <= :StockDate"));
        // Lines dated after asOf are left out, so the levels are those at the end of that day.
        statement.Bind(QStringLiteral(":StockDate"), asOf);
        addJournalConditions(statement, QString());
        statement.Append(QStringLiteral("\norder by StockItem.ExpirationDate, StockItem.TTTRef"));
        return OpenStockItems(statement, into);
    }
    // Today: the kept levels (see the schema), except the medicines and expiry days that have a line dated after
    // today, whose levels are summed from their lines of today and before. The kept levels come in expiry order
    // from their index and are merged with the few summed ones; the cross join keeps the engine from walking the
    // whole journal for those few (it takes the kept levels as the outer loop).
    TSqlStatement statement(QStringLiteral("select\n"
                                           "  StockLevel.LastId as Id,\n"
                                           "  null as StockItemRef,\n"
                                           "  null as BatchId,\n"
                                           "  null as OperationRef,\n"
                                           "  null as DeliveryNoteRef,\n"
                                           "  null as PrescriptionRef,\n"
                                           "  StockLevel.TTTRef,\n"
                                           "  TTT.QAV_NEV AS TTTName,\n"
                                           "  StockLevel.ExpirationDate,\n"
                                           "  StockLevel.Quantity,\n"
                                           "  StockLevel.LastStockDate as StockDate,\n"
                                           "  null as CreationDate\n"
                                           "from StockLevel\n"
                                           "  join TTT on TTT.ID = StockLevel.TTTRef\n"
                                           "where StockLevel.LastStockDate <= :StockDate"));
    // The kept part takes only levels whose last line is dated no later than today. The rest are
    // rebuilt by the second part.
    statement.Bind(QStringLiteral(":StockDate"), asOf);
    if (tttRef > 0)
        statement.Append(QStringLiteral("\n  and StockLevel.TTTRef = :TTTRef")).Bind(QStringLiteral(":TTTRef"), tttRef);
    statement.Append(QStringLiteral("\n"));
    // The same expiry filter is applied to the kept expiry day, with the unsuffixed parameter
    // name.
    AddExpiryCondition(statement, expirationFilter, QStringLiteral("StockLevel.ExpirationDate"),
                       QStringLiteral(":ExpirationCheckDate"), today, ExpirationWarningDate());
    // This tests the kept quantity directly. The journal part tests its own sum through having.
    if (onlyPositive)
        statement.Append(QStringLiteral("  and StockLevel.Quantity > 0\n"));
    // The "is" comparison lets a NULL expiry match a NULL one, which "=" would not. The Later
    // condition takes exactly the levels the first part left out, so no medicine and expiry day
    // appears in both parts.
    statement.Append(QStringLiteral("union all\n") + journal +
                     QStringLiteral("from StockLevel Later\n"
                                    "  cross join StockItem\n"
                                    "  join TTT on TTT.ID = StockItem.TTTRef\n"
                                    "  join StockOperationType on StockOperationType.Id = StockItem.OperationRef\n"
                                    "where Later.LastStockDate > :LaterStockDate\n"
                                    "  and StockItem.TTTRef = Later.TTTRef\n"
                                    "  and StockItem.ExpirationDate is Later.ExpirationDate\n"
                                    "  and StockItem.StockDate <= :LaterStockDate"));
    // The same day as :StockDate, bound under a second name for the union's second part.
    statement.Bind(QStringLiteral(":LaterStockDate"), asOf);
    addJournalConditions(statement, QStringLiteral("Later"));
    // The order by uses the output column names that both parts share.
    statement.Append(QStringLiteral("\norder by ExpirationDate, TTTRef"));
    return OpenStockItems(statement, into);
}

std::unique_ptr<TStockQuantityItemList>
TStockRepository::GetAvailableStockQuantityItemList(int32_t tttRef, bool onlyPositive, int32_t expirationFilter) {
    TTraceScope trace(TraceClass, "GetAvailableStockQuantityItemList", {tttRef, onlyPositive, expirationFilter});
    // Each group is this medicine's lines of one expiry day. StockItemRef and BatchId are the
    // smallest values in the group, not those of one particular line.
    TSqlStatement statement(
        QStringLiteral("select\n"
                       "  min(StockItem.StockItemRef) as StockItemRef,\n"
                       "  min(StockItem.BatchId) as BatchId,\n"
                       "  StockItem.TTTRef,\n"
                       "  max(TTT.QAV_TTT) as TTTCode,\n"
                       "  max(TTT.QAV_NEV) as TTTName,\n"
                       "  StockItem.ExpirationDate,\n"
                       "  %1 as Quantity\n"
                       "from StockItem\n"
                       "  join StockOperationType on StockOperationType.Id = StockItem.OperationRef\n"
                       "  join TTT on TTT.ID = StockItem.TTTRef\n"
                       "where StockItem.TTTRef = :TTTRef\n")
            .arg(QLatin1String(StockLevel)));
    statement.Bind(QStringLiteral(":TTTRef"), tttRef);
    // Binds :ExpirationCheckDate, so this statement must not add another expiry filter.
    AddExpirationFilter(statement, expirationFilter);
    statement.Append(QStringLiteral("group by StockItem.TTTRef, StockItem.ExpirationDate"));
    // This filters on the group sum after summing, so a day whose lines cancel out is left out.
    if (onlyPositive)
        statement.Append(QStringLiteral("\nhaving %1 > 0").arg(QLatin1String(StockLevel)));

    auto list = std::make_unique<TStockQuantityItemList>();
    QSqlQuery query = Run(statement);
    std::optional<TColumns<7>> at;
    while (query.next()) {
        if (!at)
            at.emplace(query, std::array<const char*, 7>{"StockItemRef", "BatchId", "TTTRef", "TTTCode", "TTTName",
                                                         "ExpirationDate", "Quantity"});
        // A row whose TTTRef is NULL is skipped rather than read as medicine 0.
        if (at->IsNull(query, 2))
            continue;
        // Only the quantity, the group's stock level, is filled in. The resumed, delivered,
        // prescribed and last values are 0.
        list->Add(std::make_unique<TStockQuantityItem>(
            TBaseIdentifiedBusinessItem::UndefinedId(), at->Int(query, 0), at->Int(query, 1), at->Int(query, 2),
            at->Text(query, 3), at->Text(query, 4), at->DateTime(query, 5), 0.0, 0.0, 0.0, at->Float(query, 6), 0.0));
    }
    trace.Result(list);
    return list;
}

std::unique_ptr<TStockOfOtherInstituteViewItemList> TStockRepository::GetStockListOfOtherInstituteItemsFiltered(
    int32_t tttRef, const QString& deliveryNameFilter, const QString& deliveryNoteNumberFilter, bool onlyOutstanding) {
    TTraceScope trace(TraceClass, "GetStockListOfOtherInstituteItemsFiltered",
                      {tttRef, deliveryNameFilter, deliveryNoteNumberFilter, onlyOutstanding});
    auto list = std::make_unique<TStockOfOtherInstituteViewItemList>();
    OpenStockListOfOtherInstituteItems(tttRef, deliveryNameFilter, deliveryNoteNumberFilter, onlyOutstanding, *list)
        ->ReadAll();
    trace.Result(list);
    return list;
}

std::unique_ptr<TListReader>
TStockRepository::OpenStockListOfOtherInstituteItems(int32_t tttRef, const QString& deliveryNameFilter,
                                                     const QString& deliveryNoteNumberFilter, bool onlyOutstanding,
                                                     TStockOfOtherInstituteViewItemList& into) {
    // Each result row is one batch of one medicine among the hand-over lines, with its three sums
    // and the delivery note's data. Rows are mapped as the caller reads them from the returned
    // reader.
    TTraceScope trace(TraceClass, "OpenStockListOfOtherInstituteItems",
                      {tttRef, deliveryNameFilter, deliveryNoteNumberFilter, onlyOutstanding});
    // SQLite rejects the statement if the StockItem_HandOver index does not exist. The left join
    // keeps lines without a delivery note, whose note columns then read as empty text and as what
    // DateTimeFromStorage makes of NULL.
    TSqlStatement statement(
        QStringLiteral("select\n"
                       "  min(StockItem.Id) as StockItemId,\n"
                       "  min(StockItem.StockItemRef) as StockItemRef,\n"
                       "  StockItem.BatchId,\n"
                       "  max(StockItem.DeliveryNoteRef) as DeliveryNoteRef,\n"
                       "  StockItem.TTTRef,\n"
                       "  min(StockItem.ExpirationDate) as ExpirationDate,\n"
                       "  max(TTT.QAV_TTT) as TTTCode,\n"
                       "  max(TTT.QAV_NEV) as TTTName,\n"
                       "%1,\n"
                       "  max(StockItem.CreationDate) as CreationDate,\n"
                       "  max(DeliveryNote.DeliveryNoteNumber) as DeliveryNoteNumber,\n"
                       "  max(DeliveryNote.DeliveryName) as DeliveryName,\n"
                       "  max(DeliveryNote.DeliveryAddress) as DeliveryAddress,\n"
                       "  max(DeliveryNote.DeliveryDate) as DeliveryDate,\n"
                       "  max(DeliveryNote.TradeDate) as TradeDate,\n"
                       "  max(DeliveryNote.ResumeDate) as ResumeDate\n"
                       "from StockItem indexed by StockItem_HandOver\n"
                       "  left join DeliveryNote on DeliveryNote.Id = StockItem.DeliveryNoteRef\n"
                       "  join StockOperationType on StockOperationType.Id = StockItem.OperationRef\n"
                       "  join TTT on TTT.ID = StockItem.TTTRef\n"
                       "where StockItem.OperationRef in (%2)")
            .arg(QLatin1String(HandOverSums), OtherInstituteOperations()));
    // The medicine test is pasted before the name filters, so every condition still belongs to the
    // single where clause.
    if (tttRef > 0)
        statement.Append(QStringLiteral("\n  and StockItem.TTTRef = :TTTRef ")).Bind(QStringLiteral(":TTTRef"), tttRef);
    // Compared as stored, without upper-casing.
    statement
        .AddContainsFilter(QStringLiteral("DeliveryNote.DeliveryName"), QStringLiteral("DeliveryName"),
                           deliveryNameFilter, false)
        .AddContainsFilter(QStringLiteral("DeliveryNote.DeliveryNoteNumber"), QStringLiteral("DeliveryNoteNumber"),
                           deliveryNoteNumberFilter, false);
    // One row per batch and medicine, even when its lines have several expiry days. The earliest
    // expiry day is reported.
    statement.Append(QStringLiteral("\n"
                                    "group by\n"
                                    "  StockItem.BatchId,\n"
                                    "  StockItem.TTTRef"));

    // The hand-over lines' own index walks the groups in key order, so the first rows come without sorting.
    enum : size_t {
        cId,
        cBatch,
        cNote,
        cTTT,
        cExpiry,
        cName,
        cSum,
        cSum2,
        cFull,
        cCreated,
        cNumber,
        cDName,
        cDAddr,
        cDDate,
        cTrade,
        cResume,
        cCount
    };
    // The column cache is shared with the row callback stored in the TListReader. onlyOutstanding
    // is captured by value, and into by reference, so into must outlive the reader.
    auto at = std::make_shared<std::optional<TColumns<cCount>>>();
    return std::make_unique<TListReader>(Run(statement), into, [&into, at, onlyOutstanding](const QSqlQuery& query) {
        if (!*at)
            at->emplace(query, std::array<const char*, cCount>{
                                   "StockItemId", "BatchId", "DeliveryNoteRef", "TTTRef", "ExpirationDate", "TTTName",
                                   "StockQuantity", "SumStockResumedQuantity", "FullQuantity", "CreationDate",
                                   "DeliveryNoteNumber", "DeliveryName", "DeliveryAddress", "DeliveryDate", "TradeDate",
                                   "ResumeDate"});
        const TColumns<cCount>& c = **at;
        // A row with a NULL batch is skipped instead of being reported as batch 0.
        if (c.IsNull(query, cBatch))
            return;
        const THandOverQuantities q =
            THandOverQuantities::FromSums(c.Float(query, cSum), c.Float(query, cSum2), c.Float(query, cFull));
        // With onlyOutstanding, groups with nothing left out, or with more back than handed over,
        // are dropped.
        if (onlyOutstanding && !(q.Available > 0))
            return;
        // The operation is always reported as IssueToOtherInstitute, whichever hand-over
        // operations the group's lines had.
        into.Add(std::make_unique<TStockOfOtherInstituteViewItem>(
            c.Int(query, cId), c.Int(query, cBatch), c.Int(query, cTTT), c.Text(query, cName),
            c.DateTime(query, cExpiry), TOperationTypes::IssueToOtherInstitute, q.Resumed, q.Delivered, q.Prescribed,
            q.Available, c.Int(query, cNote), c.Text(query, cNumber), c.Text(query, cDName), c.Text(query, cDAddr),
            c.DateTime(query, cDDate), c.DateTime(query, cTrade), c.DateTime(query, cResume),
            c.DateTime(query, cCreated)));
    });
}

std::unique_ptr<TStockQuantityItemList>
TStockRepository::GetQuantityListOfStocksDeliveredFotOtherInstitute(int32_t batchId, int32_t tttRef,
                                                                    bool onlyOutstanding) {
    // Works like the view list for one batch, but splits it further by expiry day, and leaves out
    // the delivery note data.
    TTraceScope trace(TraceClass, "GetQuantityListOfStocksDeliveredFotOtherInstitute",
                      {batchId, tttRef, onlyOutstanding});
    TSqlStatement statement(
        QStringLiteral("select\n"
                       "  min(StockItem.StockItemRef) as StockItemRef,\n"
                       "  StockItem.TTTRef,\n"
                       "  StockItem.ExpirationDate,\n"
                       "  max(TTT.QAV_TTT) as TTTCode,\n"
                       "  max(TTT.QAV_NEV) as TTTName,\n"
                       "%1\n"
                       "from StockItem\n"
                       "  join StockOperationType on StockOperationType.Id = StockItem.OperationRef\n"
                       "  join TTT on TTT.ID = StockItem.TTTRef\n"
                       "where StockItem.BatchId = :BatchId\n")
            .arg(QLatin1String(HandOverSums)));
    statement.Bind(QStringLiteral(":BatchId"), batchId);
    if (tttRef > 0)
        statement.Append(QStringLiteral("  and StockItem.TTTRef = :TTTRef\n")).Bind(QStringLiteral(":TTTRef"), tttRef);
    // The operation condition comes after the optional medicine test, so both join the same where
    // clause.
    statement.Append(QStringLiteral("  and StockItem.OperationRef in (%1)\n"
                                    "group by\n"
                                    "  StockItem.BatchId,\n"
                                    "  StockItem.TTTRef,\n"
                                    "  StockItem.ExpirationDate")
                         .arg(OtherInstituteOperations()));

    auto list = std::make_unique<TStockQuantityItemList>();
    QSqlQuery query = Run(statement);
    std::optional<TColumns<8>> at;
    while (query.next()) {
        if (!at)
            at.emplace(query,
                       std::array<const char*, 8>{"StockItemRef", "TTTRef", "ExpirationDate", "TTTCode", "TTTName",
                                                  "StockQuantity", "SumStockResumedQuantity", "FullQuantity"});
        // Positions 5 to 7 are the three sums in the names array above.
        const THandOverQuantities q =
            THandOverQuantities::FromSums(at->Float(query, 5), at->Float(query, 6), at->Float(query, 7));
        if (onlyOutstanding && !(q.Available > 0))
            continue;
        // The batch is the argument itself, since every row belongs to it.
        list->Add(std::make_unique<TStockQuantityItem>(TBaseIdentifiedBusinessItem::UndefinedId(), at->Int(query, 0),
                                                       batchId, at->Int(query, 1), at->Text(query, 3),
                                                       at->Text(query, 4), at->DateTime(query, 2), q.Resumed,
                                                       q.Delivered, q.Prescribed, q.Available, 0.0));
    }
    trace.Result(list);
    return list;
}

// The kept levels count every line whatever its stock day, as these sums always did.
double TStockRepository::GetAvailableStock(int32_t tttRef) {
    // Adds up the kept levels of every expiry day of the medicine. With no level rows, the sum is
    // still one row holding NULL.
    TTraceScope trace(TraceClass, "GetAvailableStock", {tttRef});
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select sum(Quantity) as Quantity\n"
                                                       "from StockLevel\n"
                                                       "where TTTRef = :TTTRef"))
                              .Bind(QStringLiteral(":TTTRef"), tttRef));
    return trace.Result(query.next() ? FieldFloat(query, "Quantity") : 0.0);
}

double TStockRepository::GetAvailableStock(int32_t tttRef, TDateTime expirationDate) {
    TTraceScope trace(TraceClass, "GetAvailableStock", {tttRef, expirationDate});
    // This is an exact expiry match. A NULL expiry never equals anything, so lines without an
    // expiry give 0 here.
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select Quantity\n"
                                                       "from StockLevel\n"
                                                       "where TTTRef = :TTTRef\n"
                                                       "  and ExpirationDate = :ExpirationDate"))
                              .Bind(QStringLiteral(":TTTRef"), tttRef)
                              .Bind(QStringLiteral(":ExpirationDate"), DateTimeValue(expirationDate)));
    return trace.Result(query.next() ? FieldFloat(query, "Quantity") : 0.0);
}

bool TStockRepository::CheckExpiredStockExists(bool onlyPositive) {
    // The test uses the warning date, so a level that expires within the warning months also
    // counts as expired here.
    TTraceScope trace(TraceClass, "CheckExpiredStockExists", {onlyPositive});
    // Every line counts whatever its stock day, as the kept levels do.
    TSqlStatement statement(QStringLiteral("select 1\n"
                                           "from StockLevel\n"
                                           "where ExpirationDate <= :ExpirationCheckDate"));
    statement.Bind(QStringLiteral(":ExpirationCheckDate"), DateTimeValue(ExpirationWarningDate()));
    if (onlyPositive)
        statement.Append(QStringLiteral("\n  and Quantity > 0"));
    // Only the existence of a row is asked for, so the statement does not need to count.
    return trace.Result(HasRows(statement));
}

bool TStockRepository::CheckUnprescriptedStockExists(bool onlyOutstanding) {
    TTraceScope trace(TraceClass, "CheckUnprescriptedStockExists", {onlyOutstanding});
    // This loads the whole hand-over list, across all medicines and notes, then stops at the first
    // overdue group.
    const std::unique_ptr<TStockOfOtherInstituteViewItemList> list =
        GetStockListOfOtherInstituteItemsFiltered(0, QString(), QString(), onlyOutstanding);
    const double now = Clock().Now().Days();
    const int32_t days = m_settings.DaysToPrescriptStockForOtherInstitute();
    bool found = false;
    for (int i = 0; i < list->Count() && !found; ++i) {
        const TStockOfOtherInstituteViewItem* item = list->GetItem(i);
        // A group is overdue when less was redeemed than handed over and more than the configured
        // days have passed since the note's trade date. Example: trade date day 100, 30 days, and
        // now day 131 gives overdue, while now day 130 does not.
        found = item->PrescribedQuantity < item->DeliveredQuantity && now > item->TradeDate.Days() + days;
    }
    return trace.Result(found);
}

void TStockRepository::PutStockItem(TStockItem& item) {
    TTraceScope trace(TraceClass, "PutStockItem", {&item});
    // The snapshot is taken before the transaction. On any exception, Restore runs before the
    // error is rethrown, because InternalPutStockItem may already have set StockItemRef and
    // BatchId on item.
    TDocumentSnapshot snapshot(item);
    try {
        InTransaction([&] { InternalPutStockItem(item); });
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

void TStockRepository::SetStockItem(const TStockItem& item) {
    TTraceScope trace(TraceClass, "SetStockItem", {&item});
    // The update runs inside its own transaction.
    InTransaction([&] { InternalSetStockItem(item); });
}

void TStockRepository::InternalPutStockItem(TStockItem& item) {
    // Must run inside a write transaction, which PutStockItem opens, or the key read below could
    // be taken by another writer.
    TTraceScope trace(TraceClass, "InternalPutStockItem", {&item});
    // Inside the write transaction no other program can insert first, so the key the row is about to get is
    // the last one issued plus one.
    if (item.StockItemRef == TBaseIdentifiedBusinessItem::UndefinedId())
        item.StockItemRef = GetLastAutoIncValue(QStringLiteral("StockItem")) + 1;
    // A new batch takes the sequence's current value, and the sequence is then committed, before
    // the insert.
    if (item.BatchId == TBaseIdentifiedBusinessItem::UndefinedId()) {
        const std::unique_ptr<TKalvoSequence> batch =
            m_sequences.GetSequence(QLatin1String(TSequenceRepository::BatchIdSequenceKey));
        item.BatchId = batch->CurrentValue;
        m_sequences.CommitSequence(*batch);
    }
    TSqlStatement statement(
        QStringLiteral("insert into StockItem\n"
                       "  (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, Quantity,\n"
                       "   DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate, LastModifier,\n"
                       "   LastModified)\n"
                       "values\n"
                       "  (:StockItemRef, :BatchId, :OperationRef, :TTTRef, :ExpirationDate, :Quantity,\n"
                       "   :DeliveryNoteRef, :PrescriptionRef, :StockDate, :CreationDate, :LastModifier,\n"
                       "   :LastModified)"));
    BindStockItemValues(statement, item);
    // CreationDate is written only by the insert. The update leaves it alone, so the writing order
    // kept by DocumentLineOrder survives edits.
    RunKept(statement.Bind(QStringLiteral(":CreationDate"), NowValue())
                .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
                .Bind(QStringLiteral(":LastModified"), NowValue()));
}

void TStockRepository::InternalSetStockItem(const TStockItem& item) {
    // Overwrites every column taken from item, keyed by its Id; CreationDate stays as it was. An
    // Id with no row updates nothing.
    TSqlStatement statement(QStringLiteral("update StockItem\n"
                                           "set\n"
                                           "  StockItemRef = :StockItemRef,\n"
                                           "  BatchId = :BatchId,\n"
                                           "  OperationRef = :OperationRef,\n"
                                           "  TTTRef = :TTTRef,\n"
                                           "  ExpirationDate = :ExpirationDate,\n"
                                           "  Quantity = :Quantity,\n"
                                           "  DeliveryNoteRef = :DeliveryNoteRef,\n"
                                           "  PrescriptionRef = :PrescriptionRef,\n"
                                           "  StockDate = :StockDate,\n"
                                           "  LastModifier = :LastModifier,\n"
                                           "  LastModified = :LastModified\n"
                                           "where Id = :Id"));
    BindStockItemValues(statement, item);
    WriteKept("InternalSetStockItem", {&item},
              statement.Bind(QStringLiteral(":LastModifier"), CurrentUserId())
                  .Bind(QStringLiteral(":LastModified"), NowValue())
                  .Bind(QStringLiteral(":Id"), item.Id));
}

void TStockRepository::DeleteStockItem(const TStockItem& item) {
    // The row is removed outright by its Id.
    WriteKept(
        "DeleteStockItem", {&item},
        TSqlStatement(QStringLiteral("delete from StockItem where Id = :Id")).Bind(QStringLiteral(":Id"), item.Id));
}

// ---- Stock level history ----

QList<TStockLevelPoint> TStockRepository::GetStockLevelHistory(int32_t tttRef) {
    TTraceScope trace(TraceClass, "GetStockLevelHistory", {tttRef});
    // One row per stored StockDate moment with that moment's signed change, in time order.
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select\n"
                                                       "  StockItem.StockDate,\n"
                                                       "  sum(StockItem.Quantity * StockOperationType.Multiplier) "
                                                       "as Quantity\n"
                                                       "from StockItem\n"
                                                       "  join StockOperationType on StockOperationType.Id = "
                                                       "StockItem.OperationRef\n"
                                                       "where StockItem.TTTRef = :TTTRef\n"
                                                       "group by StockItem.StockDate\n"
                                                       "order by StockItem.StockDate"))
                              .Bind(QStringLiteral(":TTTRef"), tttRef));
    QList<TStockLevelPoint> points;
    // The running total starts from zero, so each point is the level after every line up to that
    // day.
    double level = 0.0;
    while (query.next()) {
        // Moments of one day add up to the day's closing level.
        const TDateTime day = TDateTime::FromStorageText(query.value(0).toString()).DateOnly();
        level += query.value(1).toDouble();
        // Example: a level of 10 before, then +5 at 09:00 and -2 at 15:00 on day D, give a single
        // point for D with level 13.
        if (!points.isEmpty() && points.last().Day == day)
            points.last().Level = level;
        else
            points.append(TStockLevelPoint{day, level});
    }
    trace.Result(int(points.size()));
    return points;
}
