/*
 * Runs the prescription dialog used to redeem, correct, modify and view one prescription. The
 * static entry points load or build a TPrescription, choose the operation type and open the dialog
 * on it; the operation sets a TPrescriptionMode, and that mode decides which fields, pickers and
 * checks apply. When the dialog opens, the code lists are filled and then the prescription is
 * copied into the widgets. Entry collects the widgets for the validator, and ViewToPrescription
 * writes them into a working copy. That copy is saved through the prescription service and
 * assigned back into the caller's prescription only after the save succeeds. The medicine picks
 * live in m_pickList and feed the quantity check, the save and the unsaved-change check on close.
 */
#include "gui/prescriptions/TfrmPrescriptionData.h"
#include "ui_TfrmPrescriptionData.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/business/TUser.h"
#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TPatient.h"
#include "core/prescriptions/TPrescription.h"
#include "core/prescriptions/TPrescriptionRules.h"
#include "core/services/TAppContext.h"
#include "core/services/TBNOService.h"
#include "core/services/TClientMessage.h"
#include "core/services/TCodeTableService.h"
#include "core/services/TDoctorSealService.h"
#include "core/services/TMedicineService.h"
#include "core/services/TPatientService.h"
#include "core/services/TPrescriptionService.h"
#include "core/services/TStockService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"
#include "gui/stock/TfrmStockMovement.h"
#include "gui/stock/TfrmStockMovementForOtherInstitute.h"

#include <QCalendarWidget>
#include <QStyle>

namespace {
constexpr const char* TraceClass = "TfrmPrescriptionData";

QString SelectedCode(const QComboBox* combo) {
    // The combo's selected item is cast, and an empty selection or an item of another type gives
    // an empty code.
    const auto* item = dynamic_cast<const TNameValueItem*>(ComboSelectedItem(combo));
    return item != nullptr ? item->Id : QString();
}

QString SelectedBNO(const QComboBox* combo) {
    const auto* item = dynamic_cast<const TBNO*>(ComboSelectedItem(combo));
    return item != nullptr ? item->Code10 : QString();
}

void PrepareDateEdit(QDateEdit* edit) {
    // Both the field and its popup calendar get Hungarian formatting, with weeks starting on
    // Monday.
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    edit->setLocale(hungarian);
    edit->calendarWidget()->setLocale(hungarian);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    edit->setMinimumDate(QDate(1899, 12, 30));
}

TDateTime DayOf(const QDateEdit* edit) {
    return TDateTime::FromDate(edit->date());
}

// Development mode: while a debugger is attached the identifier's check digit is not compared.
bool DevelopmentMode() {
    return TClientMessage::IsDebuggerAttached();
}

bool Run(QWidget* owner, const TOperationType& operation, TPrescription& prescription, bool readOnly) {
    // The dialog edits the given prescription in place. The result is true only when the dialog
    // was accepted, which bbOKClick does after a successful save.
    TfrmPrescriptionData dialog(owner, operation, prescription, readOnly);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

bool TfrmPrescriptionData::AddPrescription(QWidget* owner, int32_t operationId) {
    TTraceScope trace(TraceClass, "AddPrescription", {owner, operationId});
    TPrescription prescription;
    // A default-constructed prescription is passed, so PrescriptionToView takes its new-entry
    // branch and clears every field.
    return trace.Result(Run(owner, TOperationTypes::GetOperationType(operationId), prescription, false));
}

bool TfrmPrescriptionData::AddPrescriptionForOtherInstitute(QWidget* owner, int32_t stockItemId) {
    TTraceScope trace(TraceClass, "AddPrescriptionForOtherInstitute", {owner, stockItemId});
    std::unique_ptr<TStockItem> handOver = TStockService::GetStockItem(TAppContext::DataAccess(), stockItemId);
    if (!handOver)
        return trace.Result(false);
    // The hand-over line tells the picker the medicine and the batch.
    TPrescription prescription;
    // The prescription takes ownership of the fetched hand-over line. If the stock item is
    // missing, nothing opens and false is returned.
    prescription.StockItems.Add(std::move(handOver));
    TBaseIdentifiedBusinessItem::ResetId(prescription);
    return trace.Result(Run(owner, TOperationTypes::GetOperationType(TOperationTypes::OtherInstitutePrescription),
                            prescription, false));
}

bool TfrmPrescriptionData::CorrectPrescription(QWidget* owner, int32_t prescriptionId) {
    TTraceScope trace(TraceClass, "CorrectPrescription", {owner, prescriptionId});
    std::unique_ptr<TPrescription> prescription =
        TPrescriptionService::GetPrescription(TAppContext::DataAccess(), prescriptionId);
    if (!prescription)
        return trace.Result(false);
    // Whether the prescription holds an other-institute operation decides which of the two pairs
    // of operation ids is used.
    const bool otherInstitute = prescription->HasOperationType(TOperationTypes::OtherInstitutePrescriptionKinds);
    int32_t operation = 0;
    // A reported prescription opens as a correction. One that has not been reported yet is opened
    // as a plain modification after the user has been told so.
    if (prescription->IsReported) {
        operation = otherInstitute ? TOperationTypes::OtherInstitutePrescriptionCorrection
                                   : TOperationTypes::PrescriptionCorrection;
    } else {
        ShowMessageBox(nullptr, mkInformation, Translate(QString::fromUtf8(MsgNotYetReported)));
        operation = otherInstitute ? TOperationTypes::OtherInstitutePrescriptionModification
                                   : TOperationTypes::PrescriptionModification;
    }
    return trace.Result(Run(owner, TOperationTypes::GetOperationType(operation), *prescription, false));
}

bool TfrmPrescriptionData::CancelPrescription(QWidget* listView, int32_t prescriptionId) {
    TTraceScope trace(TraceClass, "CorrectPrescription", {listView, prescriptionId});
    std::unique_ptr<TPrescription> prescription =
        TPrescriptionService::GetPrescription(TAppContext::DataAccess(), prescriptionId);
    if (!prescription)
        return trace.Result(false);
    // A reported prescription cannot be deleted here, and the message names its identifier through
    // the "%s" placeholder.
    if (prescription->IsReported) {
        ShowMessageBox(nullptr, mkInformation,
                       Translate(QString::fromUtf8(MsgReportedNotDeletable))
                           .replace(QLatin1String("%s"), prescription->PrescriptionId));
        return trace.Result(false);
    }
    const QString question =
        Translate(QString::fromUtf8(MsgConfirmDelete)).replace(QLatin1String("%s"), prescription->PrescriptionId);
    // Only a Yes answer deletes. Any other answer leaves the stored prescription untouched and
    // returns false.
    if (ShowMessageBox(nullptr, mkConfirmation, question) != mbYes)
        return trace.Result(false);
    TPrescriptionService::DeletePrescription(TAppContext::DataAccess(), *prescription);
    return trace.Result(true);
}

bool TfrmPrescriptionData::ViewPrescription(QWidget* owner, int32_t prescriptionId) {
    TTraceScope trace(TraceClass, "ViewPrescription", {owner, prescriptionId});
    std::unique_ptr<TPrescription> prescription =
        TPrescriptionService::GetPrescription(TAppContext::DataAccess(), prescriptionId);
    // The dialog opens with the operation type of the first stored line. A prescription whose
    // first operation is not a valid type is not shown at all.
    if (!prescription || !TOperationTypes::IsValidOperationType(prescription->FirstOperationRef()))
        return trace.Result(false);
    return trace.Result(
        Run(owner, TOperationTypes::GetOperationType(prescription->FirstOperationRef()), *prescription, true));
}

TfrmPrescriptionData::TfrmPrescriptionData(QWidget* parent, const TOperationType& operation,
                                           TPrescription& prescription, bool readOnly)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPrescriptionData>()), m_operation(operation),
      m_mode(TPrescriptionMode::ForOperation(operation)), m_prescription(prescription), m_readOnly(readOnly) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowTitle(m_operation.Name);
    m_ui->lblHeader->setText(m_operation.Name);
    for (QDateEdit* edit :
         {m_ui->dtPrescriptionDate, m_ui->dtRedemptionDate, m_ui->dtAttendanceDate, m_ui->dtBirthDate})
        PrepareDateEdit(edit);
    m_ui->imgPrescription->setPixmap(style()->standardPixmap(QStyle::SP_FileDialogContentsView));
    m_ui->imgPrescriptionForOtherInstitute->setPixmap(style()->standardPixmap(QStyle::SP_DriveNetIcon));
    m_ui->imgPrescription->setVisible(!m_mode.ShowsOtherInstituteImage());
    m_ui->imgPrescriptionForOtherInstitute->setVisible(m_mode.ShowsOtherInstituteImage());
    m_ui->edANTSZNumber->setVisible(false);

    // The mode decides whether the identifier and the transaction type may be typed or chosen. OK
    // additionally needs write access and the stock-handling right.
    m_ui->edPrescriptionId->setEnabled(m_mode.IsPrescriptionIdEnabled());
    m_ui->cbTransactionType->setEnabled(m_mode.IsTransactionTypeEnabled());
    const TUser* user = TAppContext::CurrentUser();
    m_ui->bbOK->setEnabled(!m_readOnly && user != nullptr && user->HasRight(RightStockHandling));

    // The code lists must be filled before PrescriptionToView, because that method and LoadPatient
    // select the transaction type, identity type and nationality by code in these combos.
    FillCodeLists();
    {
        THourglass hourglass;
        PrescriptionToView();
    }
    // This runs after the patient is loaded, so the identity field's mask matches the identity
    // type just selected.
    ApplyIdentityTypeRule();
    if (m_readOnly)
        SetReadOnly();

    // The handlers are connected only after filling and loading, so the combo changes and text
    // settings made above do not call them.
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmPrescriptionData::bbOKClick);
    connect(m_ui->bbSelectMedicine, &QPushButton::clicked, this, &TfrmPrescriptionData::bbSelectMedicineClick);
    connect(m_ui->edPrescriptionId, &QLineEdit::editingFinished, this, &TfrmPrescriptionData::edPrescriptionIdExit);
    connect(m_ui->edJurnalNumber, &QLineEdit::editingFinished, this, &TfrmPrescriptionData::edJurnalNumberExit);
    connect(m_ui->edId, &QLineEdit::editingFinished, this, &TfrmPrescriptionData::edIdExit);
    connect(m_ui->edDoctorSealNumber, &QLineEdit::editingFinished, this, &TfrmPrescriptionData::edDoctorSealNumberExit);
    connect(m_ui->cbIdentityType, &QComboBox::currentIndexChanged, this, &TfrmPrescriptionData::cbIdentityTypeChange);
}

TfrmPrescriptionData::~TfrmPrescriptionData() = default;

void TfrmPrescriptionData::FillCodeLists() {
    TTraceScope trace(TraceClass, "FillCodeLists");
    const TSortProperty byName{QStringLiteral("Name"), false};

    // Only the transaction types the mode offers are listed. Index 0 is preselected only when the
    // mode asks for it and at least one type was offered.
    m_transactionTypes = TCodeTableService::GetTransactionTypeList(TAppContext::DataAccess());
    m_transactionTypes->Sort(byName);
    for (int i = 0; i < m_transactionTypes->Count(); ++i) {
        const TTransactionType* type = m_transactionTypes->GetItem(i);
        if (m_mode.OffersTransactionType(type->Id))
            AddComboItem(m_ui->cbTransactionType, type->Name, type);
    }
    m_ui->cbTransactionType->setCurrentIndex(
        m_mode.PreselectsTransactionType() && m_ui->cbTransactionType->count() > 0 ? 0 : -1);

    m_identityTypes = TCodeTableService::GetIdentityTypeList(TAppContext::DataAccess());
    m_identityTypes->Sort(byName);
    for (int i = 0; i < m_identityTypes->Count(); ++i)
        AddComboItem(m_ui->cbIdentityType, m_identityTypes->GetItem(i)->Name, m_identityTypes->GetItem(i));
    // The index is cleared first, so when the default code is not in the list the combo stays
    // without a selection.
    m_ui->cbIdentityType->setCurrentIndex(-1);
    SelectComboItemByCode(m_ui->cbIdentityType, QLatin1String(TPatient::TajIdentityType));

    m_nationalities = TCodeTableService::GetNationalityList(TAppContext::DataAccess());
    m_nationalities->Sort(byName);
    for (int i = 0; i < m_nationalities->Count(); ++i)
        AddComboItem(m_ui->cbNationality, m_nationalities->GetItem(i)->Name, m_nationalities->GetItem(i));
    m_ui->cbNationality->setCurrentIndex(-1);
    SelectComboItemByCode(m_ui->cbNationality, QLatin1String(TPatient::HungarianNationality));
}

void TfrmPrescriptionData::PrescriptionToView() {
    TTraceScope trace(TraceClass, "PrescriptionToView");
    // A new prescription gets empty fields and today's date in every date field. Its BNO combo
    // starts empty, because no medicine has been picked yet.
    if (m_prescription.IsIdUndefined()) {
        const QDate today = TAppContext::Clock().Today().ToDate();
        m_ui->edPrescriptionId->clear();
        m_ui->edJurnalNumber->clear();
        m_ui->edRegistryNumber->clear();
        m_ui->edId->clear();
        m_ui->edPatientName->clear();
        m_ui->edMedicineName->clear();
        m_ui->edQuantity->clear();
        m_ui->edDoctorSealNumber->clear();
        m_ui->edDoctorName->clear();
        for (QDateEdit* edit :
             {m_ui->dtPrescriptionDate, m_ui->dtRedemptionDate, m_ui->dtAttendanceDate, m_ui->dtBirthDate})
            edit->setDate(today);
        m_ui->cbBNO->clear();
        return;
    }
    // A stored prescription's identifier cannot be edited, and edPrescriptionIdExit skips
    // read-only fields.
    m_ui->edPrescriptionId->setReadOnly(true);
    m_ui->edPrescriptionId->setText(m_prescription.PrescriptionId);
    SelectComboItemByCode(m_ui->cbTransactionType, m_prescription.TransactionTypeRef);
    m_ui->dtPrescriptionDate->setDate(m_prescription.PrescriptionDate.ToDate());
    m_ui->dtRedemptionDate->setDate(m_prescription.RedemptionDate.ToDate());
    m_ui->dtAttendanceDate->setDate(m_prescription.AttendanceDate.ToDate());
    m_ui->edJurnalNumber->setText(m_prescription.JurnalNumber);
    m_ui->edRegistryNumber->setText(m_prescription.RegistryNumber);
    m_ui->edId->setText(m_prescription.PatientRef);
    LoadPatient();
    m_ui->edMedicineName->setText(
        m_prescription.MedicineName(TMedicineService::GetMedicineList(TAppContext::DataAccess())));
    m_ui->edQuantity->setText(TStockPickRules::QuantityText(m_prescription.TotalQuantity()));
    LoadBNOList(m_prescription.FirstTTTRef(), true);
    m_ui->edDoctorSealNumber->setText(m_prescription.DoctorSealRef);
    // Whether the seal number can be typed depends on the stored identifier, matching what
    // edPrescriptionIdExit does for a new one.
    m_ui->edDoctorSealNumber->setEnabled(TPrescriptionRules::IsSealNumberTyped(m_prescription.PrescriptionId));
    LoadDoctor();

    // The stored lines as picks. They keep the receipt they were taken from and their batch: saving them again
    // unchanged must not make them look like receipts of their own or move them out of their hand-over.
    m_pickList = std::make_unique<TStockQuantityItemList>();
    for (int i = 0; i < m_prescription.StockItems.Count(); ++i) {
        const TStockItem* line = m_prescription.StockItems.GetItem(i);
        // Each stored line becomes a pick with its stored quantity selected, so saving without
        // picking again writes the same lines back.
        TStockQuantityItem* pick = m_pickList->AddNew();
        pick->StockItemRef = line->StockItemRef;
        pick->BatchId = line->BatchId;
        pick->TTTRef = line->TTTRef;
        pick->TTTName = line->TTTName;
        pick->ExpirationDate = line->ExpirationDate;
        pick->SelectedQuantity = line->Quantity;
    }
}

void TfrmPrescriptionData::LoadBNOList(int32_t medicineId, bool selectStored) {
    TTraceScope trace(TraceClass, "LoadBNOList", {medicineId, selectStored});
    const TSortProperty byName{QStringLiteral("Name"), false};
    // The lambda replaces the list and the chooser together and leaves nothing selected.
    auto fill = [this, &byName](std::unique_ptr<TBNOList> list) {
        // The entries point into the list: empty the chooser before the list they point into goes.
        m_ui->cbBNO->clear();
        m_bnoList = std::move(list);
        m_bnoList->Sort(byName);
        for (int i = 0; i < m_bnoList->Count(); ++i) {
            const TBNO* bno = m_bnoList->GetItem(i);
            AddComboItem(m_ui->cbBNO, bno->Code10 + QStringLiteral(" - ") + bno->Name, bno);
        }
        m_ui->cbBNO->setCurrentIndex(-1);
    };
    std::unique_ptr<TMedicine> medicine = TMedicineService::GetMedicine(TAppContext::DataAccess(), medicineId);
    // A missing medicine gives an empty code string for the indication lookup.
    fill(TBNOService::GetBNOList(TAppContext::DataAccess(), medicine ? medicine->KKBNOCodes : QString()));
    if (selectStored)
        SelectComboItemByCode(m_ui->cbBNO, m_prescription.BNORef);
    // Returns early only when the stored code was found among the medicine's indications.
    // Otherwise the chooser is rebuilt from the current BNO list filtered by the stored code.
    if (m_ui->cbBNO->currentIndex() >= 0)
        return;
    std::unique_ptr<TBNOList> actual =
        TBNOService::GetActualBNOList(TAppContext::DataAccess(), m_prescription.BNORef, QString());
    if (selectStored && !m_prescription.BNORef.isEmpty()) {
        // The stored diagnosis is shown even when it is not among the medicine's indications, or its code has
        // gone out of use since: the code filter finds every current code containing it, and an outdated one
        // only by its own row.
        bool listed = false;
        for (int i = 0; i < actual->Count() && !listed; ++i)
            listed = actual->GetItem(i)->Code10 == m_prescription.BNORef;
        if (!listed) {
            std::unique_ptr<TBNOList> stored =
                TBNOService::GetBNOList(TAppContext::DataAccess(), m_prescription.BNORef);
            // A stored code with no row of its own is still added, with an empty name, so the
            // saved diagnosis stays selectable.
            actual->Add(stored->Count() > 0 ? std::make_unique<TBNO>(*stored->GetItem(0))
                                            : std::make_unique<TBNO>(m_prescription.BNORef, QString()));
        }
    }
    fill(std::move(actual));
    if (selectStored)
        SelectComboItemByCode(m_ui->cbBNO, m_prescription.BNORef);
}

void TfrmPrescriptionData::LoadPatient() {
    TTraceScope trace(TraceClass, "LoadPatient");
    const QString id = IdNumber();
    // If no patient has the identity number, the fields the user entered are left untouched.
    if (!TPatientService::IsPatientIdExists(TAppContext::DataAccess(), id))
        return;
    std::unique_ptr<TPatient> patient = TPatientService::GetPatient(TAppContext::DataAccess(), id);
    if (!patient)
        return;
    m_ui->edPatientName->setText(patient->Name);
    // Any gender value other than female checks the male button.
    if (patient->Gender == TPatient::GenderFemale)
        m_ui->rbFemale->setChecked(true);
    else
        m_ui->rbMale->setChecked(true);
    m_ui->dtBirthDate->setDate(patient->BirthDate.ToDate());
    SelectComboItemByCode(m_ui->cbIdentityType, patient->IdentityTypeRef);
    SelectComboItemByCode(m_ui->cbNationality, patient->NationalityRef);
}

void TfrmPrescriptionData::LoadDoctor() {
    TTraceScope trace(TraceClass, "LoadDoctor");
    const QString sealNumber = m_ui->edDoctorSealNumber->text();
    // An unknown seal number leaves the doctor's name and ANTSZ number as they were.
    if (!TDoctorSealService::IsSealNumberExists(TAppContext::DataAccess(), sealNumber))
        return;
    if (std::unique_ptr<TDoctorSeal> seal = TDoctorSealService::GetDoctorSeal(TAppContext::DataAccess(), sealNumber)) {
        m_ui->edDoctorName->setText(seal->Name);
        m_ui->edANTSZNumber->setText(seal->ANTSZNumber);
    }
}

QString TfrmPrescriptionData::IdNumber() const {
    QString text = m_ui->edId->text();
    // The dashes are removed only while a mask is set, so a masked text such as 123-456-789 gives
    // 123456789, while an unmasked id keeps every character.
    if (!m_ui->edId->inputMask().isEmpty())
        text.remove(QLatin1Char('-'));
    return text;
}

void TfrmPrescriptionData::ApplyIdentityTypeRule() {
    // Changing the mask rewrites the text, so the value travels over without the old mask's separators.
    const QString value = IdNumber();
    // The TAJ identity type gets the input mask. Every other type gets free text limited to
    // OtherIdMaxLength characters.
    if (SelectedCode(m_ui->cbIdentityType) == QLatin1String(TPatient::TajIdentityType)) {
        m_ui->edId->setInputMask(QLatin1String(TajInputMask));
    } else {
        m_ui->edId->setInputMask(QString());
        m_ui->edId->setMaxLength(OtherIdMaxLength);
    }
    m_ui->edId->setText(value);
}

void TfrmPrescriptionData::cbIdentityTypeChange() {
    ApplyIdentityTypeRule();
}

void TfrmPrescriptionData::SetReadOnly() {
    m_ui->bbOK->setEnabled(false);
    // Every entry widget is disabled as well as OK, so a viewed prescription cannot be changed.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->edPrescriptionId, m_ui->dtPrescriptionDate, m_ui->dtRedemptionDate, m_ui->dtAttendanceDate,
             m_ui->edJurnalNumber, m_ui->edRegistryNumber, m_ui->edId, m_ui->edPatientName, m_ui->rbFemale,
             m_ui->rbMale, m_ui->dtBirthDate, m_ui->cbBNO, m_ui->bbSelectMedicine, m_ui->edQuantity,
             m_ui->edDoctorSealNumber, m_ui->edDoctorName, m_ui->cbTransactionType, m_ui->cbNationality,
             m_ui->cbIdentityType})
        widget->setEnabled(false);
}

void TfrmPrescriptionData::edPrescriptionIdExit() {
    // m_leaving stops the error box, which takes the focus away, from starting this check a second
    // time.
    if (m_leaving || !m_ui->edPrescriptionId->isEnabled() || m_ui->edPrescriptionId->isReadOnly())
        return;
    TTraceScope trace(TraceClass, "edPrescriptionIdExit");
    const QString id = m_ui->edPrescriptionId->text().trimmed();
    if (id.isEmpty())
        return;
    // The check digit is skipped while a debugger is attached, and a bad identifier leaves the
    // seal field as it was.
    if (!TPrescriptionRules::IsValidPrescriptionId(id, DevelopmentMode())) {
        m_leaving = true;
        ShowMessageBox(this, mkError,
                       Translate(QString::fromUtf8(TPrescriptionValidator::MsgBadPrescriptionId)) + QLatin1Char('\n'));
        m_leaving = false;
        return;
    }
    // Only a new prescription takes its seal number from the identifier. Corrections and
    // modifications keep the stored one.
    if (!m_mode.IsNewPrescription())
        return;
    if (TPrescriptionRules::IsSealNumberTyped(id)) {
        m_ui->edDoctorSealNumber->setEnabled(true);
        return;
    }
    // When the identifier itself carries the seal number, the seal field is locked, filled from
    // the identifier, and the doctor is looked up.
    m_ui->edDoctorSealNumber->setEnabled(false);
    m_ui->edDoctorSealNumber->setText(TPrescriptionRules::SealNumberFromPrescriptionId(id));
    LoadDoctor();
}

void TfrmPrescriptionData::edJurnalNumberExit() {
    m_ui->edJurnalNumber->setText(TPrescriptionRules::NormalizedJurnalNumber(m_ui->edJurnalNumber->text()));
}

void TfrmPrescriptionData::edIdExit() {
    if (m_readOnly || !m_ui->edId->isEnabled() || m_ui->edId->isReadOnly())
        return;
    LoadPatient();
}

void TfrmPrescriptionData::edDoctorSealNumberExit() {
    if (m_readOnly || m_ui->edDoctorSealNumber->isReadOnly())
        return;
    LoadDoctor();
}

void TfrmPrescriptionData::bbSelectMedicineClick() {
    TTraceScope trace(TraceClass, "bbSelectMedicineClick");
    std::unique_ptr<TStockQuantityItemList> picked;
    // Other-institute modes pick from the prescription's own lines. The normal picker shows only
    // unexpired stock and gets the old lines only when the mode asks for them.
    if (m_mode.UsesOtherInstitutePicker())
        picked = TfrmStockMovementForOtherInstitute::Execute(this, &m_prescription.StockItems, m_operation);
    else
        picked = TfrmStockMovement::Execute(this, 0, TStockService::ExpirationFilterNotExpired, nullptr,
                                            m_mode.PassesOldLinesToPicker() ? &m_prescription.StockItems : nullptr,
                                            m_operation);
    // A cancelled picker leaves the previous picks in place. An empty pick list replaces them, but
    // leaves the medicine, quantity and BNO fields unchanged.
    if (!picked)
        return;
    m_pickList = std::move(picked);
    if (m_pickList->Count() == 0)
        return;
    const TStockQuantityItem* first = m_pickList->GetItem(0);
    m_ui->edMedicineName->setText(first->TTTName);
    m_ui->edQuantity->setText(TStockPickRules::QuantityText(m_pickList->SelectedTotal()));
    // A new medicine reloads the diagnosis choices without selecting the stored code.
    LoadBNOList(first->TTTRef, false);
}

TPrescriptionValidator::TEntry TfrmPrescriptionData::Entry() const {
    TPrescriptionValidator::TEntry entry;
    entry.PrescriptionId = m_ui->edPrescriptionId->text();
    entry.TransactionTypeRef = SelectedCode(m_ui->cbTransactionType);
    entry.PrescriptionDate = DayOf(m_ui->dtPrescriptionDate);
    entry.RedemptionDate = DayOf(m_ui->dtRedemptionDate);
    entry.AttendanceDate = DayOf(m_ui->dtAttendanceDate);
    entry.BirthDate = DayOf(m_ui->dtBirthDate);
    entry.JurnalNumber = m_ui->edJurnalNumber->text();
    entry.RegistryNumber = m_ui->edRegistryNumber->text();
    entry.PatientName = m_ui->edPatientName->text();
    entry.GenderChosen = m_ui->rbFemale->isChecked() || m_ui->rbMale->isChecked();
    entry.IdentityTypeRef = SelectedCode(m_ui->cbIdentityType);
    entry.NationalityRef = SelectedCode(m_ui->cbNationality);
    entry.PatientId = IdNumber();
    entry.BNORef = SelectedBNO(m_ui->cbBNO);
    // This records only whether a pick list exists at all. A stored prescription always has one
    // from PrescriptionToView.
    entry.HasPickList = m_pickList != nullptr;
    entry.Quantity = m_ui->edQuantity->text();
    entry.DoctorName = m_ui->edDoctorName->text();
    entry.SealNumber = m_ui->edDoctorSealNumber->text();
    return entry;
}

bool TfrmPrescriptionData::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    const TPrescriptionValidator::TEntry entry = Entry();
    // All field problems are gathered and shown together in one box. The later checks stop at the
    // first one that fails.
    const QStringList messages =
        TPrescriptionValidator::FieldMessages(entry, TAppContext::Clock().Today(), DevelopmentMode());
    if (!messages.isEmpty()) {
        QString text;
        for (const QString& message : messages)
            text += Translate(message) + QLatin1Char('\n');
        ShowMessageBox(this, mkError, text);
        return trace.Result(false);
    }
    auto refuse = [this](const QString& message) {
        ShowMessageBox(this, mkError, Translate(message));
        return false;
    };
    if (!TPrescriptionValidator::IsTajValid(entry))
        return trace.Result(refuse(QString::fromUtf8(TPrescriptionValidator::MsgBadTaj)));
    // The availability check gets the picks, the requested quantity and the quantity already on
    // the prescription, so a correction can count what it already holds.
    if (!TPrescriptionService::IsValidPrescriptionQuantity(TAppContext::DataAccess(), m_mode, m_pickList.get(),
                                                           TPrescriptionValidator::RequestedQuantity(entry),
                                                           m_prescription.TotalQuantity()))
        return trace.Result(refuse(QString::fromUtf8(TPrescriptionValidator::MsgQuantityNotAvailable)));
    const QString idMessage =
        TPrescriptionService::PrescriptionIdMessage(TAppContext::DataAccess(), m_mode, entry.PrescriptionId);
    if (!idMessage.isEmpty())
        return trace.Result(refuse(idMessage));
    return trace.Result(true);
}

void TfrmPrescriptionData::ViewToPrescription(TPrescription& prescription) const {
    prescription.PrescriptionId = m_ui->edPrescriptionId->text().trimmed();
    const QString transactionType = SelectedCode(m_ui->cbTransactionType);
    // If no transaction type is selected, the prescription keeps the type it had.
    if (!transactionType.isEmpty())
        prescription.TransactionTypeRef = transactionType;
    prescription.JurnalNumber = m_ui->edJurnalNumber->text();
    prescription.RegistryNumber = m_ui->edRegistryNumber->text();
    prescription.PrescriptionDate = DayOf(m_ui->dtPrescriptionDate);
    prescription.RedemptionDate = DayOf(m_ui->dtRedemptionDate);
    prescription.AttendanceDate = DayOf(m_ui->dtAttendanceDate);
    prescription.PatientRef = IdNumber();
    prescription.DoctorSealRef = m_ui->edDoctorSealNumber->text();
    // The lines are rebuilt only when there are picks, and picks with a zero or negative quantity
    // are dropped. Every new line gets this dialog's operation, the redemption date as its stock
    // date and the same creation time.
    if (m_pickList && m_pickList->Count() > 0) {
        prescription.StockItems.Clear();
        const TDateTime now = TAppContext::Clock().Now();
        for (int i = 0; i < m_pickList->Count(); ++i) {
            const TStockQuantityItem* pick = m_pickList->GetItem(i);
            if (pick->SelectedQuantity <= 0)
                continue;
            TStockItem* line = prescription.StockItems.AddNew();
            line->StockItemRef = pick->StockItemRef;
            line->BatchId = pick->BatchId;
            line->TTTRef = pick->TTTRef;
            line->TTTName = pick->TTTName;
            line->ExpirationDate = pick->ExpirationDate;
            line->OperationRef = m_operation.Id;
            line->Quantity = pick->SelectedQuantity;
            line->PrescriptionRef = prescription.Id;
            line->StockDate = prescription.RedemptionDate;
            line->CreationDate = now;
        }
    }
    prescription.BNORef = SelectedBNO(m_ui->cbBNO);
}

bool TfrmPrescriptionData::Save() {
    TTraceScope trace(TraceClass, "Save");
    // The dialog's prescription changes only once everything is stored.
    TPrescription work(m_prescription, true);
    ViewToPrescription(work);
    const TPatient patient(IdNumber(), SelectedCode(m_ui->cbNationality), SelectedCode(m_ui->cbIdentityType),
                           m_ui->cbIdentityType->currentText(), m_ui->edPatientName->text(),
                           m_ui->rbFemale->isChecked() ? TPatient::GenderFemale : TPatient::GenderMale,
                           DayOf(m_ui->dtBirthDate));
    // Every dialog that saves a seal stores "0" as its ANTSZ number.
    const TDoctorSeal seal(m_ui->edDoctorSealNumber->text(), m_ui->edDoctorName->text(), QStringLiteral("0"));
    try {
        THourglass hourglass;
        TPrescriptionService::SavePrescription(TAppContext::DataAccess(), m_mode, work, patient, seal,
                                               TPrescriptionValidator::RequestedQuantity(Entry()));
    } catch (const EPrescriptionRefused& refused) {
        ShowMessageBox(this, mkError, Translate(refused.Message()));
        return trace.Result(false);
    } catch (...) {
        DisplayError(this, Translate(QString::fromUtf8(MsgSaveError)), GetExceptionText());
        return trace.Result(false);
    }
    // The caller's prescription receives the saved values only after the service returned without
    // throwing.
    TPrescriptionService::Assign(m_prescription, work);
    ShowMessageBox(this, mkInformation, Translate(QString::fromUtf8(MsgSaved)));
    return trace.Result(true);
}

void TfrmPrescriptionData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The entered data and the picks are remembered when the dialog appears, so closing can tell
    // whether anything changed since.
    m_enteredData.Remember(this, PicksState());
}

void TfrmPrescriptionData::reject() {
    // A read-only dialog closes at once. Otherwise MayDiscard decides, against the state
    // remembered at show time, whether closing may go ahead.
    if (!m_readOnly && !m_enteredData.MayDiscard(this, PicksState()))
        return;
    QDialog::reject();
}

QString TfrmPrescriptionData::PicksState() const {
    QStringList picks;
    // Each pick is written as medicine and quantity, so two picks give "12:3 15:1", and no pick
    // list gives an empty string.
    for (int i = 0; m_pickList && i < m_pickList->Count(); ++i)
        picks << QStringLiteral("%1:%2")
                     .arg(m_pickList->GetItem(i)->TTTRef)
                     .arg(m_pickList->GetItem(i)->SelectedQuantity);
    return picks.join(QLatin1Char(' '));
}

void TfrmPrescriptionData::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // The dialog is accepted only after validation and the save both succeed, and that acceptance
    // is what makes Run return true.
    if (IsValid() && Save())
        accept();
}
