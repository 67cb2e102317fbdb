/*
 * Builds the stock level history of one medicine. The query totals each stored StockDate's
 * quantities, signed by the operation type's Multiplier, in date order. The loop then keeps a
 * running total and records one point per day, holding the level at that day's last moment.
 */
#include "core/persistence/TDataAccess.h"
#include "core/stock/TStockLevelPoint.h"

QList<TStockLevelPoint> TDataAccess::GetStockLevelHistory(int32_t tttRef) {
    TTraceScope trace(TraceClass, "GetStockLevelHistory", {tttRef});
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
    // Cumulative across all rows, so each point is the level after everything up to that moment.
    // For example, after a level of 3, moments of one day with +5 and then −2 give 8 and then 6,
    // and the day's single point ends at 6.
    double level = 0.0;
    while (query.next()) {
        // Moments of one day add up to the day's closing level.
        const TDateTime day = TDateTime::FromStorageText(query.value(0).toString()).DateOnly();
        level += query.value(1).toDouble();
        // The same day's moments arrive one after another because the rows are ordered by
        // StockDate, so comparing with the last point is enough.
        if (!points.isEmpty() && points.last().Day == day)
            points.last().Level = level;
        else
            points.append(TStockLevelPoint{day, level});
    }
    trace.Result(int(points.size()));
    return points;
}
