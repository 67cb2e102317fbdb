#include "gui/stock/TStockDialogs.h"

#include "gui/common/TMessageDialogs.h"

namespace {
IStockDialogs*& InstalledDialogs() {
    static IStockDialogs* dialogs = nullptr;
    return dialogs;
}
} // namespace

IStockDialogs& StockDialogs() {
    static TStockDialogs own;
    IStockDialogs* installed = InstalledDialogs();
    return installed != nullptr ? *installed : own;
}

IStockDialogs* SetStockDialogs(IStockDialogs* dialogs) {
    IStockDialogs* previous = InstalledDialogs();
    InstalledDialogs() = dialogs;
    return previous;
}

bool TStockDialogs::NotYetAvailable(QWidget* owner, const QString& caption) {
    ShowMessageBox(owner, mkInformation,
                   QStringLiteral("A(z) „%1” funkció ebben a változatban még nem érhető el.").arg(caption));
    return false;
}

bool TStockDialogs::AddStockItem(QWidget* owner) {
    return NotYetAvailable(owner, QStringLiteral("Nyítókészlet rögzítése"));
}

bool TStockDialogs::CorrectStockItem(QWidget* owner, const TStockItem& /*row*/) {
    return NotYetAvailable(owner, QStringLiteral("Nyítókészlet korrekció"));
}

bool TStockDialogs::ViewStockItem(QWidget* owner, const TStockItem& /*row*/) {
    return NotYetAvailable(owner, QStringLiteral("Nyítókészlet megtekintése"));
}

bool TStockDialogs::AddDeliveryNote(QWidget* owner, int32_t /*operation*/) {
    return NotYetAvailable(owner, QStringLiteral("Szállítólevél rögzítése"));
}

bool TStockDialogs::CorrectDeliveryNote(QWidget* owner, int32_t /*deliveryNoteId*/) {
    return NotYetAvailable(owner, QStringLiteral("Szállítólevél korrekció"));
}

bool TStockDialogs::ViewDeliveryNote(QWidget* owner, int32_t /*deliveryNoteId*/) {
    return NotYetAvailable(owner, QStringLiteral("Szállítólevél megtekintése"));
}

bool TStockDialogs::StockWithdraw(QWidget* owner) {
    return NotYetAvailable(owner, QStringLiteral("Selejtezés"));
}

bool TStockDialogs::ResumeDeliveryNote(QWidget* owner, int32_t /*deliveryNoteId*/) {
    return NotYetAvailable(owner, QStringLiteral("Visszavét más intézménytől"));
}

bool TStockDialogs::ViewResumedDeliveryNote(QWidget* owner, int32_t /*deliveryNoteId*/) {
    return NotYetAvailable(owner, QStringLiteral("Visszavét megtekintése"));
}

bool TStockDialogs::AddPrescription(QWidget* owner, int32_t /*operation*/) {
    return NotYetAvailable(owner, QStringLiteral("Vénybeváltás"));
}

bool TStockDialogs::AddPrescriptionForOtherInstitute(QWidget* owner, int32_t /*stockItemId*/) {
    return NotYetAvailable(owner, QStringLiteral("Vénybeváltás más intézmény számára"));
}

bool TStockDialogs::CorrectPrescription(QWidget* owner, int32_t /*prescriptionId*/) {
    return NotYetAvailable(owner, QStringLiteral("Vény korrekció"));
}

bool TStockDialogs::CancelPrescription(QWidget* owner, int32_t /*prescriptionId*/) {
    return NotYetAvailable(owner, QStringLiteral("Vény-stornó"));
}

bool TStockDialogs::ViewPrescription(QWidget* owner, int32_t /*prescriptionId*/) {
    return NotYetAvailable(owner, QStringLiteral("Vény megtekintése"));
}
