#include "gui/stock/TDeliveryPrintout.h"

#include "core/base/TLogHelper.h"
#include "core/stock/TDeliveryNote.h"

#include <QWidget>

namespace {
constexpr const char* TraceClass = "TDeliveryPrintout";
}

// The delivery documents are not part of this build yet: nothing is made and nothing opens.
bool TDeliveryPrintout::PrepareAndPreview(QWidget* owner, TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "PrepareAndPreview", {owner, &note});
    return trace.Result(false);
}

bool TDeliveryPrintout::OpenOrRecreate(QWidget* owner, TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "OpenOrRecreate", {owner, &note});
    return trace.Result(false);
}
