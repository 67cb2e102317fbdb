/*
 * Edits one patient in a dialog that works on the caller's TPatient by reference. The constructor
 * fills the identity type and nationality lists from the code tables, and enables OK only with the
 * patient administration right. It then loads the patient, or blank fields for a new one, and sets
 * the identity field's mask from the chosen type. OK runs IsValid, IsNewNumberFree and Save in
 * that order, and any false stops the chain. The caller's patient receives the values only once
 * the row is stored. A new patient with a live patient's number can switch the dialog into modify
 * mode over that stored patient.
 */
#include "gui/masterdata/TfrmPatientData.h"
#include "ui_TfrmPatientData.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TCodeTableService.h"
#include "core/services/TPatientService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"

#include <QCalendarWidget>

namespace {
constexpr const char* TraceClass = "TfrmPatientData";

// An empty string when nothing is selected or the entry is not a name-value item.
QString SelectedCode(const QComboBox* combo) {
    const auto* item = dynamic_cast<const TNameValueItem*>(ComboSelectedItem(combo));
    return item != nullptr ? item->Id : QString();
}
} // namespace

bool TfrmPatientData::AddPatient(QWidget* owner) {
    TTraceScope trace(TraceClass, "AddPatient", {owner});
    // A local patient: the caller gets only whether it was saved and reads the new row by
    // reloading.
    TPatient patient;
    TfrmPatientData dialog(owner, patient, false);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmPatientData::ModifyPatient(QWidget* owner, TPatient& patient) {
    TTraceScope trace(TraceClass, "ModifyPatient", {owner, &patient});
    TfrmPatientData dialog(owner, patient, true);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmPatientData::TfrmPatientData(QWidget* parent, TPatient& patient, bool modify)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPatientData>()), m_patient(patient) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    // The date field and its calendar use Hungarian formats, with weeks starting on Monday.
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    m_ui->dtBirthDate->setLocale(hungarian);
    m_ui->dtBirthDate->calendarWidget()->setLocale(hungarian);
    m_ui->dtBirthDate->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    m_modify = modify;
    // When modifying, the identity number cannot be edited.
    m_ui->edId->setEnabled(!modify);

    // The lists are filled before LoadPatientData selects codes in them. The change handler is
    // connected only after loading, so the initial selection does not run it.
    FillCodeTables();
    SetButtons();
    LoadPatientData();
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmPatientData::bbOKClick);
    connect(m_ui->cbIdentityType, &QComboBox::currentIndexChanged, this, &TfrmPatientData::cbIdentityTypeChange);
    // The width is fixed at no less than 460 pixels, and the height follows the form's size hint.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

TfrmPatientData::~TfrmPatientData() = default;

void TfrmPatientData::FillCodeTables() {
    const TSortProperty byName{QStringLiteral("Name"), false};
    m_identityTypes = TCodeTableService::GetIdentityTypeList(TAppContext::DataAccess());
    m_identityTypes->Sort(byName);
    for (int i = 0; i < m_identityTypes->Count(); ++i)
        AddComboItem(m_ui->cbIdentityType, m_identityTypes->GetItem(i)->Name, m_identityTypes->GetItem(i));
    m_nationalities = TCodeTableService::GetNationalityList(TAppContext::DataAccess());
    m_nationalities->Sort(byName);
    for (int i = 0; i < m_nationalities->Count(); ++i)
        AddComboItem(m_ui->cbNationality, m_nationalities->GetItem(i)->Name, m_nationalities->GetItem(i));
    // The defaults for a new patient are Hungarian nationality and the TAJ type. For an existing
    // patient, LoadPatientData replaces them.
    m_ui->cbNationality->setCurrentIndex(-1);
    m_ui->cbIdentityType->setCurrentIndex(-1);
    SelectComboItemByCode(m_ui->cbNationality, QLatin1String(TPatient::HungarianNationality));
    SelectComboItemByCode(m_ui->cbIdentityType, QLatin1String(TPatient::TajIdentityType));
}

void TfrmPatientData::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    // Without the right, the dialog still opens but cannot save.
    m_ui->bbOK->setEnabled(user != nullptr && user->HasRight(RightPatientAdmin));
}

void TfrmPatientData::LoadPatientData() {
    TTraceScope trace(TraceClass, "LoadPatientData");
    // An existing patient is shown as stored, even one whose number was left empty by an older release.
    if (m_modify) {
        m_ui->edName->setText(m_patient.Name);
        m_ui->edId->setText(m_patient.Id);
        // Any stored gender other than female is shown as male.
        if (m_patient.Gender == TPatient::GenderFemale)
            m_ui->rbFemale->setChecked(true);
        else
            m_ui->rbMale->setChecked(true);
        m_ui->dtBirthDate->setDate(m_patient.BirthDate.ToDate());
        SelectComboItemByCode(m_ui->cbIdentityType, m_patient.IdentityTypeRef);
        SelectComboItemByCode(m_ui->cbNationality, m_patient.NationalityRef);
    } else {
        m_ui->edName->clear();
        m_ui->edId->clear();
        // A new patient's birth date starts at today by the application clock.
        m_ui->dtBirthDate->setDate(TAppContext::Clock().Today().ToDate());
    }
    // Applied in both branches, so the mask matches whichever type is selected.
    ApplyIdentityTypeRule();
}

bool TfrmPatientData::IsTajSelected() const {
    return SelectedCode(m_ui->cbIdentityType) == QLatin1String(TPatient::TajIdentityType);
}

void TfrmPatientData::ApplyIdentityTypeRule() {
    // Changing the mask rewrites the text, so the value travels over without the old mask's separators.
    const QString value = IdNumber();
    if (IsTajSelected()) {
        m_ui->edId->setInputMask(QLatin1String(TajInputMask));
    } else {
        m_ui->edId->setInputMask(QString());
        // Without a mask, the length limit is set instead.
        m_ui->edId->setMaxLength(OtherIdMaxLength);
    }
    m_ui->edId->setText(value);
}

void TfrmPatientData::cbIdentityTypeChange() {
    ApplyIdentityTypeRule();
}

QString TfrmPatientData::IdNumber() const {
    QString text = m_ui->edId->text();
    // Hyphens are stripped only under the mask; in free text a typed hyphen stays part of the
    // number. For example, "123-456-789" under the TAJ mask gives "123456789".
    if (!m_ui->edId->inputMask().isEmpty())
        text.remove(QLatin1Char('-'));
    return text;
}

TPatientValidator::TEntry TfrmPatientData::Entry() const {
    TPatientValidator::TEntry entry;
    entry.IdentityTypeRef = SelectedCode(m_ui->cbIdentityType);
    entry.NationalityRef = SelectedCode(m_ui->cbNationality);
    entry.Name = m_ui->edName->text();
    entry.GenderChosen = m_ui->rbFemale->isChecked() || m_ui->rbMale->isChecked();
    entry.BirthDate = TDateTime::FromDate(m_ui->dtBirthDate->date());
    entry.IdNumber = IdNumber();
    // The validator is told when the number is fixed, which is the modify mode.
    entry.IdNumberFixed = m_modify;
    return entry;
}

bool TfrmPatientData::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    const TPatientValidator::TEntry entry = Entry();
    // All field messages are shown together, one per line. The number check runs only after every
    // field passes.
    const QStringList messages = TPatientValidator::FieldMessages(entry, TAppContext::Clock().Today());
    if (!messages.isEmpty()) {
        QString text;
        for (const QString& message : messages)
            text += Translate(message) + QLatin1Char('\n');
        ShowMessageBox(this, mkError, text);
        return trace.Result(false);
    }
    if (!TPatientValidator::IsIdNumberValid(entry)) {
        ShowMessageBox(this, mkError, Translate(QString::fromUtf8(TPatientValidator::MsgBadTaj)));
        return trace.Result(false);
    }
    return trace.Result(true);
}

bool TfrmPatientData::IsNewNumberFree() {
    TTraceScope trace(TraceClass, "IsNewNumberFree");
    // A modified patient keeps its own number, so there is nothing to check.
    if (m_modify)
        return trace.Result(true);
    // Saving updates whatever patient has the number: a new patient over a live one would silently replace
    // that patient's data. A deleted one may come back with the new values.
    const QString id = IdNumber();
    std::unique_ptr<TPatient> existing;
    try {
        if (!TPatientService::IsLivePatientIdExists(TAppContext::DataAccess(), id))
            return trace.Result(true);
        existing = TPatientService::GetPatient(TAppContext::DataAccess(), id);
    } catch (...) {
        // A failed lookup is reported and the dialog stays open with the entries intact.
        DisplayError(this, Translate(QStringLiteral("Hiba történt az adatok lekérdezése közben!")), GetExceptionText());
        return trace.Result(false);
    }
    const QString text = Translate(QString::fromUtf8(TPatientValidator::MsgIdNumberTaken))
                             .arg(existing ? existing->TajFmt() : id, existing ? existing->Name : QString());
    // The dialog switches only on Yes and only when the stored patient was read.
    if (ShowMessageBox(this, mkConfirmation, text) == mbYes && existing) {
        // The dialog goes on over the stored patient, as if it had been opened with "Módosítás".
        m_patient = *existing;
        m_modify = true;
        m_ui->edId->setEnabled(false);
        LoadPatientData();
    }
    // False in every case, so this click saves nothing. After the switch, a second OK saves over
    // the stored patient.
    return trace.Result(false);
}

void TfrmPatientData::SavePatientData(TPatient& patient) const {
    patient.Name = m_ui->edName->text();
    patient.Id = IdNumber();
    patient.BirthDate = TDateTime::FromDate(m_ui->dtBirthDate->date());
    patient.Gender = m_ui->rbFemale->isChecked() ? TPatient::GenderFemale : TPatient::GenderMale;
    patient.NationalityRef = SelectedCode(m_ui->cbNationality);
    patient.IdentityTypeRef = SelectedCode(m_ui->cbIdentityType);
    // The type's display name is stored with the patient; the patient list shows it in its own
    // column.
    patient.IdentityTypeName = m_ui->cbIdentityType->currentText();
}

bool TfrmPatientData::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        // The wait cursor lasts only for this scope.
        THourglass hourglass;
        // The caller's patient changes only once the row is stored.
        TPatient edited = m_patient;
        SavePatientData(edited);
        TPatientService::SavePatientInTransaction(TAppContext::DataAccess(), edited);
        m_patient = edited;
    } catch (...) {
        // On failure m_patient stays as it was and the dialog stays open.
        DisplayError(this, Translate(QStringLiteral("Hiba történt az adatok lekérdezése közben!")), GetExceptionText());
        return trace.Result(false);
    }
    ShowMessageBox(this, mkInformation, Translate(QStringLiteral("Az adatok sikeresen mentésre kerültek!")));
    return trace.Result(true);
}

void TfrmPatientData::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // Short-circuit order: validation first, then the number check, then saving, and the dialog
    // closes only after a save.
    if (IsValid() && IsNewNumberFree() && Save())
        accept();
}
