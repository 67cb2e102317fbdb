/*
 * Keeps the installed dialog set in a function-local static pointer and sends each call of the
 * program's own set to the static entry point of its dialog class. StockDialogs returns the
 * installed set when one is present; otherwise it returns a single TStockDialogs created on first
 * use. SetStockDialogs swaps the pointer and hands back the previous one, so a caller can put it
 * back afterwards.
 */
#include "gui/stock/TStockDialogs.h"

#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "gui/prescriptions/TfrmPrescriptionData.h"
#include "gui/stock/TfrmDeliveryNoteData.h"
#include "gui/stock/TfrmResumeDeliveryFromOtherInstitute.h"
#include "gui/stock/TfrmStockItemData.h"

namespace {
IStockDialogs*& InstalledDialogs() {
    // A function-local static is ready on first use, whatever the order of static initialisation.
    static IStockDialogs* dialogs = nullptr;
    return dialogs;
}
} // namespace

IStockDialogs& StockDialogs() {
    // The own set is created on the first call and lives for the rest of the program; installing
    // another set does not destroy it.
    static TStockDialogs own;
    IStockDialogs* installed = InstalledDialogs();
    return installed != nullptr ? *installed : own;
}

IStockDialogs* SetStockDialogs(IStockDialogs* dialogs) {
    IStockDialogs* previous = InstalledDialogs();
    // The replaced set is not deleted; ownership stays with whoever installed it.
    InstalledDialogs() = dialogs;
    return previous;
}

bool TStockDialogs::AddStockItem(QWidget* owner) {
    return TfrmStockItemData::AddStockItem(owner);
}

bool TStockDialogs::CorrectStockItem(QWidget* owner, const TStockItem& row) {
    // The row carries the Id of its group's newest line, which the dialog reads and corrects.
    return TfrmStockItemData::CorrectStockItem(owner, row.Id);
}

bool TStockDialogs::ViewStockItem(QWidget* owner, const TStockItem& row) {
    // The dialog gets a copy, so whatever it does with the row leaves the caller's row unchanged.
    TStockItem shown(row);
    return TfrmStockItemData::ViewStockItem(owner, shown);
}

bool TStockDialogs::AddDeliveryNote(QWidget* owner, int32_t operation) {
    // Only here is the operation number turned into its operation type; the other entry points
    // take their number or Id as given.
    return TfrmDeliveryNoteData::AddDeliveryNote(owner, TOperationTypes::GetOperationType(operation));
}

bool TStockDialogs::CorrectDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    return TfrmDeliveryNoteData::CorrectDeliveryNote(owner, deliveryNoteId);
}

bool TStockDialogs::ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    return TfrmDeliveryNoteData::ViewDeliveryNote(owner, deliveryNoteId);
}

bool TStockDialogs::StockWithdraw(QWidget* owner) {
    return TfrmDeliveryNoteData::StockWithdraw(owner);
}

bool TStockDialogs::ResumeDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    return TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(owner, deliveryNoteId);
}

bool TStockDialogs::ViewResumedDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    // The view of a taken-back note goes to the taking-back dialog, not to the delivery note
    // dialog that ViewDeliveryNote uses.
    return TfrmResumeDeliveryFromOtherInstitute::ViewDeliveryNote(owner, deliveryNoteId);
}

bool TStockDialogs::AddPrescription(QWidget* owner, int32_t operation) {
    return TfrmPrescriptionData::AddPrescription(owner, operation);
}

bool TStockDialogs::AddPrescriptionForOtherInstitute(QWidget* owner, int32_t stockItemId) {
    return TfrmPrescriptionData::AddPrescriptionForOtherInstitute(owner, stockItemId);
}

bool TStockDialogs::CorrectPrescription(QWidget* owner, int32_t prescriptionId) {
    return TfrmPrescriptionData::CorrectPrescription(owner, prescriptionId);
}

bool TStockDialogs::CancelPrescription(QWidget* owner, int32_t prescriptionId) {
    return TfrmPrescriptionData::CancelPrescription(owner, prescriptionId);
}

bool TStockDialogs::ViewPrescription(QWidget* owner, int32_t prescriptionId) {
    return TfrmPrescriptionData::ViewPrescription(owner, prescriptionId);
}
