#pragma once

#include "core/business/TBNOList.h"
#include "core/business/TNameValueItemList.h"
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/prescriptions/TPrescriptionValidator.h"
#include "core/stock/TOperationType.h"
#include "gui/common/TEnteredDataGuard.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPrescriptionData;
}
class TPrescription;
class TStockQuantityItemList;

// Records the redemption of one prescription, or a change to one: identifier, codes and dates, the patient, the
// diagnosis, the prescribing doctor and the medicine taken from stock. The operation it works in decides what
// may change, which stock picker opens and what saving does.
class TfrmPrescriptionData : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* MsgNotYetReported = "A vény még nem került jelentésre, így módosítható!";
    static constexpr const char* MsgReportedNotDeletable =
        "A kijeölt vényről (%s) már jelentés készült, így az nem törölhető!\nAmennyiben módosítani kívánja az "
        "érintett vényt, úgy alkalmazza a Korrekció műveletet!";
    static constexpr const char* MsgConfirmDelete =
        "Figyelem! A vény-stornó művelet nem visszavonható!\nAmennyiben módosítani kívánja az érintett vényt, úgy "
        "alkalmazza a Korrekció műveletet!\n\nValóban törölni kívánja a %s azonosítójú vényt?";
    static constexpr const char* MsgSaved = "Az adatok sikeresen mentésre kerültek!";
    static constexpr const char* MsgSaveError = "Hiba történt az adatok lekérdezése közben!";
    // The edit mask of a TAJ number: nine digits in groups of three; the separators are not part of the value.
    static constexpr const char* TajInputMask = "000-000-000; ";
    static constexpr int OtherIdMaxLength = 12;

    // A new prescription in the operation (the main window and the stock lists pass 16, "Vénybeváltás").
    static bool AddPrescription(QWidget* owner, int32_t operationId);
    // A new prescription of another institution, redeemed against the hand-over line with the Id; false,
    // nothing shown, when the line is not found.
    static bool AddPrescriptionForOtherInstitute(QWidget* owner, int32_t stockItemId);
    // Changes the stored prescription: a reported one is corrected, an unreported one modified (after a box
    // that says so). False when it is not found.
    static bool CorrectPrescription(QWidget* owner, int32_t prescriptionId);
    // Cancels an unreported prescription from the prescription list, with its stock lines, after the user
    // confirms; a reported one cannot be cancelled. The dialog is not opened. The boxes have no owner window.
    static bool CancelPrescription(QWidget* listView, int32_t prescriptionId);
    // Shows the stored prescription read-only in its own operation.
    static bool ViewPrescription(QWidget* owner, int32_t prescriptionId);

    // The dialog over the prescription (not owned), loaded; the entry points above are how the program opens it.
    TfrmPrescriptionData(QWidget* parent, const TOperationType& operation, TPrescription& prescription, bool readOnly);
    ~TfrmPrescriptionData() override;

    const TStockQuantityItemList* PickList() const { return m_pickList.get(); }

public slots:
    // Esc, "Mégse" and the close button: entered data is thrown away only after the user agreed.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void bbOKClick();
    void bbSelectMedicineClick();
    void edPrescriptionIdExit();
    void edJurnalNumberExit();
    void edIdExit();
    void edDoctorSealNumberExit();
    void cbIdentityTypeChange();

private:
    void FillCodeLists();
    void PrescriptionToView();
    void LoadBNOList(int32_t medicineId, bool selectStored);
    void LoadPatient();
    void LoadDoctor();
    void ApplyIdentityTypeRule();
    void SetReadOnly();
    QString IdNumber() const;
    TPrescriptionValidator::TEntry Entry() const;
    bool IsValid();
    // Writes the view into the prescription: fields, the picked lines, the diagnosis.
    void ViewToPrescription(TPrescription& prescription) const;
    bool Save();
    // The picked quantities as text, to tell whether they changed since the dialog opened.
    QString PicksState() const;

    std::unique_ptr<Ui::TfrmPrescriptionData> m_ui;
    TOperationType m_operation;
    TPrescriptionMode m_mode;
    TPrescription& m_prescription;
    bool m_readOnly;
    // The pick lists' entries point into these.
    std::unique_ptr<TTransactionTypeList> m_transactionTypes;
    std::unique_ptr<TIdentityTypeList> m_identityTypes;
    std::unique_ptr<TNationalityList> m_nationalities;
    std::unique_ptr<TBNOList> m_bnoList;
    std::unique_ptr<TStockQuantityItemList> m_pickList;
    // A field's leave rule shows a box, during which the field is left once more.
    bool m_leaving = false;
    TEnteredDataGuard m_enteredData;
};
