/*
 * Constructs a summed quantity row from its parts and moves the two texts into place; the
 * initializer list follows the members' declaration order.
 */
#include "core/stock/TStockQuantityItem.h"

TStockQuantityItem::TStockQuantityItem(int32_t id, int32_t stockItemRef, int32_t batchId, int32_t tttRef,
                                       QString tttCode, QString tttName, TDateTime expirationDate,
                                       double resumedQuantity, double deliveredQuantity, double prescribedQuantity,
                                       double availableQuantity, double selectedQuantity)
    : TBaseIdentifiedBusinessItem(id), StockItemRef(stockItemRef), BatchId(batchId), TTTRef(tttRef),
      TTTCode(std::move(tttCode)), TTTName(std::move(tttName)), ExpirationDate(expirationDate),
      ResumedQuantity(resumedQuantity), DeliveredQuantity(deliveredQuantity), PrescribedQuantity(prescribedQuantity),
      AvailableQuantity(availableQuantity), SelectedQuantity(selectedQuantity) {}
