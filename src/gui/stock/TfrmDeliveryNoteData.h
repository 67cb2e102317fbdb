#pragma once

#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TOperationType.h"
#include "gui/common/TEnteredDataGuard.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfrmDeliveryNoteData;
}
class TDeliveryNote;
class TItemTableModel;
class TKalvoSequence;
class TStockItem;

// The dialog that records a delivery note with its stock lines: receipts (lines typed in), hand-overs and
// withdrawals (lines picked from the stock, with a generated number and a printed record), corrections of
// receipts, and viewing any stored note. The operation it is opened with decides the mode.
class TfrmDeliveryNoteData : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* MsgConfirmDelete = "Biztos törli az elemet?";
    static constexpr const char* MsgConfirmSwitch =
        "Lejárt/élő készítmények közötti váltás az eddig rögzített tételek törlésével jár. Folytatja?";
    static constexpr const char* MsgSaved = "Az adatok sikeresen mentésre kerültek!";
    static constexpr const char* MsgSaveError = "Hiba történt az adatok lekérdezése közben!";
    // The withdrawal reasons offered; the last one opens the field of the user's own reason.
    static constexpr const char* ReasonExpired = "Lejárt készítmény";
    static constexpr const char* ReasonOther = "Egyéb";
    static constexpr int ReasonDetailsMaxLength = 255;

    enum TReadonlyMode { rmCorrection, rmView };

    // A new note of the operation (receipts 5, 9, 13; hand-overs 14, 15); true when it was saved.
    static bool AddDeliveryNote(QWidget* owner, const TOperationType& operation);
    // A new withdrawal (operation 24); true when it was saved.
    static bool StockWithdraw(QWidget* owner);
    // Corrects the stored receipt with the Id; false, nothing shown, when there is no such note or its operation
    // is unknown. A note that is not a receipt raises EKalvoError ("forásművelet").
    static bool CorrectDeliveryNote(QWidget* owner, int32_t deliveryNoteId);
    // Shows the stored note read-only; false, nothing shown, when there is no such note or its operation is
    // unknown.
    static bool ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId);

    // The dialog over the note (not owned), loaded; the entry points above are how the program opens it.
    TfrmDeliveryNoteData(QWidget* parent, const TOperationType& operation, TDeliveryNote& note);
    ~TfrmDeliveryNoteData() override;

    void DeliveryNoteToView();
    void SetReadonly(TReadonlyMode mode);
    // The document number taken for a new hand-over or withdrawal; null for other notes.
    const TKalvoSequence* Reservation() const { return m_reservation.get(); }

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    // Esc, "Mégse" and the close button: entered data is thrown away only after the user agreed.
    void reject() override;

private slots:
    void bbOKClick();
    void bbNewClick();
    void bbModifyClick();
    void bbDeleteClick();
    void bbDocumentClick();
    void lvMainChange();
    void chkExpiredItemsOnlyClick(bool checked);
    void cbReasonSelect(int index);

private:
    enum TSaveResult { srSaved, srRefused, srFailed };

    void ViewToDeliveryNote();
    void UpdateStockItemList();
    void UpdateCtrls();
    bool IsValid();
    TSaveResult Save();
    // Opens or closes the field of the user's own reason; the user's own choice also puts the cursor there.
    void SetReasonDetails(bool userChoice);
    TStockItem* SelectedLine() const;
    // The note's lines as text, to tell whether they changed since the dialog opened.
    QString LinesState() const;

    std::unique_ptr<Ui::TfrmDeliveryNoteData> m_ui;
    TDeliveryNote& m_note;
    TOperationType m_operation;
    TDeliveryNoteMode m_mode;
    std::unique_ptr<TKalvoSequence> m_reservation;
    TItemTableModel* m_model;
    bool m_viewMode = false;
    // An entry that no right guards: the stock right is not asked for its commands.
    bool m_rightFree = false;
    bool m_switchingExpiredItems = false;
    TEnteredDataGuard m_enteredData;
};
