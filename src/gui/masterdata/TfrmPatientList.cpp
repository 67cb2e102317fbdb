/*
 * Builds the patient list window on the shared master data list frame. A setup record gives it
 * four columns (name, identity type name, formatted identity number and birth date), each with its
 * comparer, a number search field of at most 11 characters, the patient administration right and
 * no sort column at the start. The constructor loads the rows after the base is built. The
 * overrides send loading, new, change and delete to the patient service and the patient data
 * dialog.
 */
#include "gui/masterdata/TfrmPatientList.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TPatientList.h"
#include "core/services/TAppContext.h"
#include "core/services/TPatientService.h"
#include "gui/masterdata/TfrmPatientData.h"

namespace {
constexpr const char* TraceClass = "TfrmPatientList";

// Listed in column order, because the frame picks a column's sort property by its index.
TfrmMasterDataList::TListSetup PatientListSetup() {
    // The sort property of each column, first to fourth.
    const QStringList properties{QStringLiteral("Name"), QStringLiteral("IdentityTypeName"), QStringLiteral("TajFmt"),
                                 QStringLiteral("BirthDate")};
    return {
        .ClassName = TraceClass,
        .LoadMethodName = "LoadPatientList",
        .Title = QStringLiteral("Páciensek listája"),
        .NumberLabel = QStringLiteral("Azonosító szám:"),
        .NumberName = "IdNumber",
        .NumberMaxLength = 11,
        .NewText = QStringLiteral("Új páciens"),
        .DeleteQuestion = QStringLiteral("Biztosan törli a páciens tételt?"),
        .Right = RightPatientAdmin,
        .Columns = TItemColumns<TPatient>()
                       .Add(
                           QStringLiteral("Név"), [](const TPatient& p) { return p.Name; }, 230)
                       .Compare(TPatientList::Comparer(properties.at(0)))
                       .Add(
                           QStringLiteral("Azonosító típus"), [](const TPatient& p) { return p.IdentityTypeName; }, 180)
                       .Compare(TPatientList::Comparer(properties.at(1)))
                       .Add(
                           QStringLiteral("Azonosító"), [](const TPatient& p) { return p.TajFmt(); }, 140)
                       .Compare(TPatientList::Comparer(properties.at(2)))
                       .Add(
                           QStringLiteral("Születési dátum"),
                           [](const TPatient& p) { return DateToTextOrDefault(QString(), p.BirthDate); }, 120)
                       .Compare(TPatientList::Comparer(properties.at(3)))
                       .Columns(),
        .SortProperties = properties,
        // No column until the first click.
        .InitialSort = {},
    };
}
} // namespace

// True only when the window ended with accept().
bool TfrmPatientList::ShowPatientList(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowPatientList", {owner});
    TfrmPatientList window(owner);
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmPatientList::TfrmPatientList(QWidget* parent) : TfrmMasterDataList(parent, PatientListSetup()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    // Loaded here, because during base construction the virtual LoadItems would not reach this
    // class.
    LoadList();
}

std::unique_ptr<TBaseBusinessList> TfrmPatientList::LoadItems(const QString& name, const QString& number) {
    // An empty name or number does not filter.
    return TPatientService::GetPatientListFiltered(TAppContext::DataAccess(), name, number);
}

bool TfrmPatientList::AddItem() {
    // The new patient is not handed back; the frame reloads the list to show it.
    return TfrmPatientData::AddPatient(this);
}

bool TfrmPatientList::ModifyItem(TBaseBusinessItem& item) {
    // The cast relies on LoadItems filling the list from the patient service.
    return TfrmPatientData::ModifyPatient(this, static_cast<TPatient&>(item));
}

void TfrmPatientList::DeleteItem(const TBaseBusinessItem& item) {
    // Confirmation has already happened in the frame, which reloads the list after this call.
    TPatientService::DeletePatient(TAppContext::DataAccess(), static_cast<const TPatient&>(item));
}
