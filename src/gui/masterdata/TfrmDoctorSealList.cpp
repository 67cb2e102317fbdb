/*
 * Builds the doctor seal list window on the shared master data list frame. A setup record gives
 * the frame its texts, a seal number search field of at most seven characters, two columns with
 * their comparers and the doctor seal administration right. The constructor passes that setup to
 * the base and then loads the rows. The four overrides send loading, new, change and delete to the
 * doctor seal service and the doctor seal data dialog.
 */
#include "gui/masterdata/TfrmDoctorSealList.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/services/TAppContext.h"
#include "core/services/TDoctorSealService.h"
#include "gui/masterdata/TfrmDoctorSealData.h"

namespace {
constexpr const char* TraceClass = "TfrmDoctorSealList";

// Column order and the order of properties must match: the frame looks up the sort property of a
// clicked column by its index in SortProperties.
TfrmMasterDataList::TListSetup DoctorSealListSetup() {
    // The second column sorts by name, the first by seal number.
    const QStringList properties{QStringLiteral("SealNumber"), QStringLiteral("Name")};
    return {
        .ClassName = TraceClass,
        .LoadMethodName = "LoadDoctorSealList",
        .Title = QStringLiteral("Orvospecsétek listája"),
        .NumberLabel = QStringLiteral("Pecsétszám:"),
        .NumberName = "SealNumber",
        .NumberMaxLength = 7,
        .NewText = QStringLiteral("Új pecsét"),
        .DeleteQuestion = QStringLiteral("Biztosan törli az orvospecsét tételt?"),
        .Right = RightDoctorSealAdmin,
        .Columns = TItemColumns<TDoctorSeal>()
                       .Add(
                           QStringLiteral("Pecsétszám"), [](const TDoctorSeal& s) { return s.SealNumber; }, 150)
                       .Compare(TDoctorSealList::Comparer(properties.at(0)))
                       .Add(
                           QStringLiteral("Név"), [](const TDoctorSeal& s) { return s.Name; }, 400)
                       .Compare(TDoctorSealList::Comparer(properties.at(1)))
                       .Columns(),
        .SortProperties = properties,
        // The seal number, ascending, although the rows are not sorted when the window opens: the first click on
        // the seal number column sorts descending.
        .InitialSort = {QStringLiteral("SealNumber"), false},
    };
}
} // namespace

bool TfrmDoctorSealList::ShowDoctorSealList(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowDoctorSealList", {owner});
    TfrmDoctorSealList window(owner);
    // True only when the window ended with accept(); the trace records the same result.
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmDoctorSealList::TfrmDoctorSealList(QWidget* parent) : TfrmMasterDataList(parent, DoctorSealListSetup()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    // The list is loaded here and not in the base constructor, because during base construction a
    // virtual call would not reach this class's LoadItems.
    LoadList();
}

std::unique_ptr<TBaseBusinessList> TfrmDoctorSealList::LoadItems(const QString& name, const QString& number) {
    // An empty name or number does not filter, so the first load after construction shows every
    // seal.
    return TDoctorSealService::GetDoctorSealListFiltered(TAppContext::DataAccess(), name, number);
}

bool TfrmDoctorSealList::AddItem() {
    return TfrmDoctorSealData::AddDoctorSeal(this);
}

bool TfrmDoctorSealList::ModifyItem(TBaseBusinessItem& item) {
    // The cast relies on the list holding only doctor seals, which LoadItems gets from the doctor
    // seal service.
    return TfrmDoctorSealData::ModifyDoctorSeal(this, static_cast<TDoctorSeal&>(item));
}

void TfrmDoctorSealList::DeleteItem(const TBaseBusinessItem& item) {
    // No question here: the frame has already asked for confirmation and reloads the list
    // afterwards.
    TDoctorSealService::DeleteDoctorSeal(TAppContext::DataAccess(), static_cast<const TDoctorSeal&>(item));
}
