#pragma once

#include "core/business/TNameValueItemList.h"
#include "core/masterdata/TPatient.h"
#include "core/masterdata/TPatientValidator.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPatientData;
}

// The dialog that enters a new patient or changes an existing one.
class TfrmPatientData : public QDialog {
    Q_OBJECT

public:
    // The edit mask of a TAJ number: nine digits in groups of three; the separators are not part of the value.
    static constexpr const char* TajInputMask = "000-000-000; ";
    // The longest identity number of any other identity type.
    static constexpr int OtherIdMaxLength = 12;

    // A new patient; true when it was saved.
    static bool AddPatient(QWidget* owner);
    // The given patient, whose identity number cannot change; true when it was saved (the patient then holds
    // the new values).
    static bool ModifyPatient(QWidget* owner, TPatient& patient);

    // The dialog over the patient; the entry points above are how the program opens it.
    TfrmPatientData(QWidget* parent, TPatient& patient, bool modify);
    ~TfrmPatientData() override;

private slots:
    void bbOKClick();
    void cbIdentityTypeChange();

private:
    void FillCodeTables();
    void SetButtons();
    void LoadPatientData();
    // The TAJ mask for identity type "01", free text of at most 12 characters for any other.
    void ApplyIdentityTypeRule();
    bool IsTajSelected() const;
    // The identity number without the separators of the mask.
    QString IdNumber() const;
    TPatientValidator::TEntry Entry() const;
    bool IsValid();
    // True unless a new patient takes the number of a patient that is not deleted; then the user is offered
    // that patient instead (the dialog shows it for modification) and nothing is saved.
    bool IsNewNumberFree();
    void SavePatientData(TPatient& patient) const;
    bool Save();

    std::unique_ptr<Ui::TfrmPatientData> m_ui;
    TPatient& m_patient;
    // Modifying a stored patient, whose number cannot change.
    bool m_modify = false;
    // The pick lists' entries point into these.
    std::unique_ptr<TIdentityTypeList> m_identityTypes;
    std::unique_ptr<TNationalityList> m_nationalities;
};
