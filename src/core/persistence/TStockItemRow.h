/*
 * Turns result rows into TStockItem objects for the data access code. TColumns resolves a fixed
 * list of column names to record positions once and throws if any name is absent. After that it
 * reads values by array index, turning NULL into 0, 0.0 or an empty string. StockItemFromRow pairs
 * it with the stock-line column names, whose order must match EStockItemColumn, so that siX picks
 * the column named at position X.
 */
#pragma once

#include "core/base/EKalvoError.h"
#include "core/persistence/TDataAccess.h"
#include "core/stock/TStockItem.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <memory>

// Reading stock lines out of result rows, shared by the data access files that read them.
namespace TStockItemRow {
// Column positions looked up once per result, not once per row and column.
template <size_t N> class TColumns {
public:
    // This is built from the query once it stands on a row, so the record is known. The first
    // missing name raises EDatabaseError, so a statement that lacks a column fails at once instead
    // of reading another column's data.
    TColumns(const QSqlQuery& query, const std::array<const char*, N>& names) {
        const QSqlRecord record = query.record();
        for (size_t i = 0; i < N; ++i) {
            m_at[i] = record.indexOf(QLatin1String(names[i]));
            if (m_at[i] < 0)
                throw EDatabaseError(QStringLiteral("Az eredményben nincs %1 oszlop!").arg(QLatin1String(names[i])));
        }
    }
    // column is an index into the names array given at construction, not a record position.
    QVariant Value(const QSqlQuery& query, size_t column) const { return query.value(m_at[column]); }
    bool IsNull(const QSqlQuery& query, size_t column) const { return Value(query, column).isNull(); }
    int32_t Int(const QSqlQuery& query, size_t column) const {
        const QVariant value = Value(query, column);
        return value.isNull() ? 0 : value.toInt();
    }
    double Float(const QSqlQuery& query, size_t column) const {
        const QVariant value = Value(query, column);
        return value.isNull() ? 0.0 : value.toDouble();
    }
    QString Text(const QSqlQuery& query, size_t column) const {
        const QVariant value = Value(query, column);
        return value.isNull() ? QString::fromLatin1("") : value.toString();
    }
    // Handling of NULL and of the stored text form is left to TDataAccess::DateTimeFromStorage.
    TDateTime DateTime(const QSqlQuery& query, size_t column) const {
        return TDataAccess::DateTimeFromStorage(Value(query, column));
    }

private:
    std::array<int, N> m_at{};
};

// The columns of a stock line, in the order of the mapping below.
enum EStockItemColumn : size_t {
    // Each enumerator is the position of its name in StockItemColumnNames, and siCount is that
    // array's size, so adding a column means adding both in the same place.
    siId,
    siStockItemRef,
    siBatchId,
    siOperationRef,
    siTTTRef,
    siTTTName,
    siExpirationDate,
    siStockDate,
    siCreationDate,
    siQuantity,
    siDeliveryNoteRef,
    siPrescriptionRef,
    siCount
};
inline const std::array<const char*, siCount> StockItemColumnNames = {
    "Id",        "StockItemRef", "BatchId",  "OperationRef",    "TTTRef",         "TTTName", "ExpirationDate",
    "StockDate", "CreationDate", "Quantity", "DeliveryNoteRef", "PrescriptionRef"};
using TStockItemColumns = TColumns<siCount>;

// A NULL Id, as a grouped or outer-joined row can give, yields nullptr instead of a line. The
// constructor's argument order differs from the column order: the delivery note, prescription and
// quantity come before the stock date.
inline std::unique_ptr<TStockItem> StockItemFromRow(const QSqlQuery& query, const TStockItemColumns& at) {
    if (at.IsNull(query, siId))
        return nullptr;
    return std::make_unique<TStockItem>(
        at.Int(query, siId), at.Int(query, siStockItemRef), at.Int(query, siBatchId), at.Int(query, siOperationRef),
        at.Int(query, siTTTRef), at.Text(query, siTTTName), at.DateTime(query, siExpirationDate),
        at.Int(query, siDeliveryNoteRef), at.Int(query, siPrescriptionRef), at.Float(query, siQuantity),
        at.DateTime(query, siStockDate), at.DateTime(query, siCreationDate));
}

} // namespace TStockItemRow
