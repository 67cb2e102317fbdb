#include "gui/stock/TDeliveryPrintout.h"

#include "gui/reporting/TDeliveryReport.h"

bool TDeliveryPrintout::PrepareAndPreview(QWidget* owner, TDeliveryNote& note) {
    return TDeliveryReport::PrepareAndPreview(owner, note);
}

bool TDeliveryPrintout::OpenOrRecreate(QWidget* owner, TDeliveryNote& note) {
    return TDeliveryReport::OpenOrRecreate(owner, note);
}
