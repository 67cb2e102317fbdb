#pragma once

#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/masterdata/TMedicine.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TStockItem.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>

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

// SQLite takes the keys of rolled-back rows back, so the keys stay without gaps; the server's key generators never
// go back (other connections may have drawn later keys meanwhile), so rows saved after a rollback get later keys.
// Neither kind of key is shown to the user (document and batch numbers come from the Sequence table, which rolls
// back on both engines).
inline bool KeysRollBack() {
    return !TTestDatabase::IsServerRun();
}

// A text of stored lines, "Id:...:DeliveryNoteRef:PrescriptionRef" separated by blanks, with the line keys and
// the document keys (the last two fields; -1 is none) each renumbered by rank when keys do not roll back. The
// same expectation then checks on both engines that no key is given twice, no line is lost and the keys rise in
// the order of saving; on SQLite the text is returned as it is, gaps included.
inline QString KeysByRank(const QString& lines) {
    if (KeysRollBack())
        return lines;
    QList<QStringList> rows;
    QList<int> lineKeys;
    QList<int> documentKeys;
    for (const QString& line : lines.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        rows << line.split(QLatin1Char(':'));
        lineKeys << rows.last().first().toInt();
        for (int field = rows.last().size() - 2; field < rows.last().size(); ++field)
            if (rows.last().at(field) != QLatin1String("-1"))
                documentKeys << rows.last().at(field).toInt();
    }
    std::sort(lineKeys.begin(), lineKeys.end());
    std::sort(documentKeys.begin(), documentKeys.end());
    documentKeys.erase(std::unique(documentKeys.begin(), documentKeys.end()), documentKeys.end());
    QStringList ranked;
    for (QStringList& row : rows) {
        row[0] = QString::number(lineKeys.indexOf(row.first().toInt()) + 1);
        for (int field = row.size() - 2; field < row.size(); ++field)
            if (row.at(field) != QLatin1String("-1"))
                row[field] = QString::number(documentKeys.indexOf(row.at(field).toInt()) + 1);
        ranked << row.join(QLatin1Char(':'));
    }
    return ranked.join(QLatin1Char(' '));
}

} // namespace StockFixture
