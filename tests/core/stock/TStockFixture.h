#pragma once

#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TStockItem.h"

#include <QSqlQuery>
#include <QVariant>

// Small builders shared by the stock query tests: medicines in the catalogue, stock lines, and reading past the
// data access operations.
namespace StockFixture {

// The moment every stock test runs at.
inline TDateTime Now() {
    return TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 30)));
}

inline TDateTime Day(int year, int month, int day) {
    return TDateTime::FromYmd(year, month, day);
}

// A catalogue row valid now; returns its ID.
inline int32_t AddMedicine(TDataAccess& dataAccess, const QString& ttt, const QString& name) {
    dataAccess.PutMedicine(TMedicine(TMedicine::UndefinedId(), 1, ttt, QStringLiteral("20200101"),
                                     QStringLiteral("29991231"), name, QStringLiteral("TK") + ttt, QStringLiteral("5"),
                                     QStringLiteral("30 x"), 1.0, 2.0, QString(), QString()));
    return dataAccess.GetActiveMedicine(ttt)->Id;
}

// A new line, not yet stored: StockItemRef and BatchId undefined, no document.
inline TStockItem Line(int32_t operation, int32_t tttRef, TDateTime expiry, double quantity,
                       TDateTime stockDate = Day(2024, 5, 1)) {
    TStockItem line;
    line.OperationRef = operation;
    line.TTTRef = tttRef;
    line.ExpirationDate = expiry;
    line.Quantity = quantity;
    line.StockDate = stockDate;
    return line;
}

// One value of the database, read past the data access operations.
inline QVariant Scalar(TDataAccess& dataAccess, const QString& statement) {
    QSqlQuery query = dataAccess.Prepare(statement);
    TDataAccess::Execute(query);
    return query.next() ? query.value(0) : QVariant();
}

inline int Count(TDataAccess& dataAccess, const QString& table) {
    return Scalar(dataAccess, QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// Makes every insert of a stock line with this quantity fail, as a full disk or a broken file would.
inline void FailLinesOfQuantity(TDataAccess& dataAccess, double quantity) {
    TTestDatabase::RefuseWrites(dataAccess, QStringLiteral("FailingLine"), QStringLiteral("insert"),
                                QStringLiteral("StockItem"), QStringLiteral("new.Quantity = %1").arg(quantity),
                                QStringLiteral("line refused"));
}

} // namespace StockFixture
