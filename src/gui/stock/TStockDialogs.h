/*
 * Declares the program's default IStockDialogs set, the one StockDialogs falls back to when no
 * other set is installed; each override forwards to its dialog class, at most converting its
 * argument first.
 */
#pragma once

#include "gui/stock/IStockDialogs.h"

// The program's own stock dialogs: each function calls the entry point of its dialog class.
class TStockDialogs : public IStockDialogs {
public:
    // Each function returns whatever its dialog's entry point returns.
    bool AddStockItem(QWidget* owner) override;
    bool CorrectStockItem(QWidget* owner, const TStockItem& row) override;
    bool ViewStockItem(QWidget* owner, const TStockItem& row) override;
    bool AddDeliveryNote(QWidget* owner, int32_t operation) override;
    bool CorrectDeliveryNote(QWidget* owner, int32_t deliveryNoteId) override;
    bool ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId) override;
    bool StockWithdraw(QWidget* owner) override;
    bool ResumeDeliveryNote(QWidget* owner, int32_t deliveryNoteId) override;
    bool ViewResumedDeliveryNote(QWidget* owner, int32_t deliveryNoteId) override;
    bool AddPrescription(QWidget* owner, int32_t operation) override;
    bool AddPrescriptionForOtherInstitute(QWidget* owner, int32_t stockItemId) override;
    bool CorrectPrescription(QWidget* owner, int32_t prescriptionId) override;
    bool CancelPrescription(QWidget* owner, int32_t prescriptionId) override;
    bool ViewPrescription(QWidget* owner, int32_t prescriptionId) override;
};
