#pragma once

#include <cstdint>

class QWidget;
class TStockItem;

// The dialogs the stock window and its lists open, one function per class-level entry point of the dialog
// classes. Each returns true when the dialog closed with OK (something was saved). Tests install their own to
// see which dialog a command opens and with what.
class IStockDialogs {
public:
    virtual ~IStockDialogs() = default;

    // Stock item dialog: a new opening-stock line; the correction of the row's newest line; the row shown.
    virtual bool AddStockItem(QWidget* owner) = 0;
    virtual bool CorrectStockItem(QWidget* owner, const TStockItem& row) = 0;
    virtual bool ViewStockItem(QWidget* owner, const TStockItem& row) = 0;

    // Delivery note dialog: a new note of the operation, the correction and the view of a stored note, and the
    // withdrawal (scrapping).
    virtual bool AddDeliveryNote(QWidget* owner, int32_t operation) = 0;
    virtual bool CorrectDeliveryNote(QWidget* owner, int32_t deliveryNoteId) = 0;
    virtual bool ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId) = 0;
    virtual bool StockWithdraw(QWidget* owner) = 0;

    // Taking back from another institution: the taking-back of a hand-over note and its view.
    virtual bool ResumeDeliveryNote(QWidget* owner, int32_t deliveryNoteId) = 0;
    virtual bool ViewResumedDeliveryNote(QWidget* owner, int32_t deliveryNoteId) = 0;

    // Prescription dialog: a new redemption of the operation, a redemption for another institution against a
    // hand-over line, the correction, the cancellation (no dialog: a question, then the deletion) and the view.
    virtual bool AddPrescription(QWidget* owner, int32_t operation) = 0;
    virtual bool AddPrescriptionForOtherInstitute(QWidget* owner, int32_t stockItemId) = 0;
    virtual bool CorrectPrescription(QWidget* owner, int32_t prescriptionId) = 0;
    virtual bool CancelPrescription(QWidget* owner, int32_t prescriptionId) = 0;
    virtual bool ViewPrescription(QWidget* owner, int32_t prescriptionId) = 0;
};

// The dialogs in use: the program's own unless another set is installed.
IStockDialogs& StockDialogs();
// Installs a set (not owned; null restores the program's own) and returns the one it replaces (null for the
// program's own).
IStockDialogs* SetStockDialogs(IStockDialogs* dialogs);
