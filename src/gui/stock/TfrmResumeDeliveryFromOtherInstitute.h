#pragma once

#include "core/base/TDateTime.h"
#include "core/stock/TOperationType.h"

#include "gui/common/TEnteredDataGuard.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfrmResumeDeliveryFromOtherInstitute;
}
class TDeliveryNote;
class TPickListEditor;
class TStockQuantityItemList;

// Taking back stock handed over to another institution: per medicine and expiry day of the hand-over's batch the
// user types what came back, and a new note with taking-back lines in the same batch is stored. Read only, the
// same dialog shows the state of a batch.
class TfrmResumeDeliveryFromOtherInstitute : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* MsgSaved = "Az adatok sikeresen mentésre kerültek!";
    static constexpr const char* MsgSaveError = "Hiba történt az adatok lekérdezése közben!";

    // A taking back from the batch of the stored note (a hand-over or an earlier taking back), whose header the
    // new note copies; false, nothing shown, when the note is not found or holds nothing handed over.
    static bool ResumeDeliveryNote(QWidget* owner, int32_t deliveryNoteId);
    // The batch of the stored note, read only; false, nothing shown, as above.
    static bool ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId);

    // The dialog over the note (not owned) and the hand-over batch; the entry points are how the program opens it.
    TfrmResumeDeliveryFromOtherInstitute(QWidget* parent, const TOperationType& operation, int32_t batchId,
                                         TDeliveryNote& note);
    ~TfrmResumeDeliveryFromOtherInstitute() override;

    void DeliveryNoteToView();
    void LoadStockItemList();
    void SetReadonly();

    // A close request while a quantity is being typed cancels the typing instead; typed quantities are thrown
    // away only after the user agreed.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void bbOKClick();
    void bbDocumentClick();
    void SetButtons();

private:
    void ViewToDeliveryNote();
    bool IsValid();
    bool Save();
    // The typed quantities as text, to tell whether they changed since the dialog opened.
    QString PicksState() const;

    std::unique_ptr<Ui::TfrmResumeDeliveryFromOtherInstitute> m_ui;
    TDeliveryNote& m_note;
    TOperationType m_operation;
    int32_t m_batchId;
    // The day of the previous taking back (the template's), kept apart from the note, which takes the new day.
    TDateTime m_previousResumeDate;
    std::unique_ptr<TStockQuantityItemList> m_pickList;
    TPickListEditor* m_pickEditor;
    bool m_viewMode = false;
    TEnteredDataGuard m_enteredData;
};
