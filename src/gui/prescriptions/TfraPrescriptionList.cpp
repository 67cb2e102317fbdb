/*
 * Shows the redeemed prescriptions as a page whose list is filled from the prescription service,
 * filtered by the medicine chooser, the prescription identifier and the patient's identity number.
 * Each action works on the selected row's id and hands it to the stock dialogs through
 * RunChanging. UpdateCtrls decides what is enabled from the user's rights, the selected row and
 * whether the list has rows. The medicine column reads names from an index loaded once when the
 * page is created, while the spreadsheet export loads the medicine list again for each export.
 */
#include "gui/prescriptions/TfraPrescriptionList.h"
#include "ui_TfraPrescriptionList.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TUser.h"
#include "core/prescriptions/TPrescriptionSheet.h"
#include "core/services/TAppContext.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TMedicineService.h"
#include "core/services/TPrescriptionService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockListRules.h"
#include "gui/reporting/TSpreadsheetExport.h"
#include "gui/stock/IStockDialogs.h"

#include <QAction>

namespace {
constexpr const char* TraceClass = "TfraPrescriptionList";
} // namespace

TfraPrescriptionList::TfraPrescriptionList(QWidget* parent)
    : TfraItemListBase(parent), m_ui(std::make_unique<Ui::TfraPrescriptionList>()),
      m_medicines(TMedicineService::GetMedicineList(TAppContext::DataAccess())) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fraPrescriptionList"));

    // Redeeming a new prescription needs no selected row, so this action is built without reading
    // the selection.
    m_aiOutgoingPrescription = NewAction("aiOutgoingPrescription", QStringLiteral("Vénybeváltás"), [this] {
        RunChanging([&] { return StockDialogs().AddPrescription(this, TOperationTypes::Prescription); });
    });
    m_aiOutgoingPrescriptionCorrection =
        NewAction("aiOutgoingPrescriptionCorrection", QStringLiteral("Korrekció"), [this] {
            const TPrescription* prescription = SelectedPrescription();
            if (prescription != nullptr) {
                // The id is copied before the dialog runs, so the call does not depend on the
                // selected item pointer staying valid while the dialog is open.
                const int32_t id = prescription->Id;
                RunChanging([&] { return StockDialogs().CorrectPrescription(this, id); });
            }
        });
    // This uses the same selection guard as the correction action, so with no row selected the
    // action does nothing.
    m_aiPrescriptionStorno = NewAction("aiPrescriptionStorno", QStringLiteral("Vény-stornó"), [this] {
        const TPrescription* prescription = SelectedPrescription();
        if (prescription != nullptr) {
            const int32_t id = prescription->Id;
            RunChanging([&] { return StockDialogs().CancelPrescription(this, id); });
        }
    });
    m_aiPrescriptionView = NewAction("aiPrescriptionView", QStringLiteral("Megtekint"), [this] {
        const TPrescription* prescription = SelectedPrescription();
        if (prescription != nullptr)
            StockDialogs().ViewPrescription(this, prescription->Id);
    });
    m_aiExportPrescription = NewAction("aiExportPrescription", QStringLiteral("Export"), [this] { ExcelExport(); });

    SetupPage(QStringLiteral("Vények listája"),
              {m_aiOutgoingPrescription, m_aiOutgoingPrescriptionCorrection, m_aiPrescriptionStorno,
               m_aiPrescriptionView, m_aiExportPrescription},
              m_aiOutgoingPrescriptionCorrection, m_aiPrescriptionView);

    // The second list names, column by column and in the same order, the property that clicking a
    // heading sorts by, so the medicine column's key is "TTTName".
    SetupList(m_ui->lvMain,
              TItemColumns<TPrescription>()
                  .Add(
                      QStringLiteral("Vényazonosító"), [](const TPrescription& p) { return p.PrescriptionId; }, 170)
                  .Add(
                      QStringLiteral("Beváltás időpontja"),
                      [](const TPrescription& p) { return DateToTextOrDefault(QString(), p.RedemptionDate); }, 120)
                  .Add(
                      QStringLiteral("Gyógyszer megnevezés"),
                      [this](const TPrescription& p) { return m_medicines.NameOf(p.FirstTTTRef()); }, 230)
                  .Add(
                      QStringLiteral("Azonosító"), [](const TPrescription& p) { return p.PatientRef; }, 110)
                  .Add(
                      QStringLiteral("Név"), [](const TPrescription& p) { return p.PatientName; }, 180)
                  .Add(
                      QStringLiteral("Művelet"),
                      [](const TPrescription& p) { return TOperationTypes::DisplayName(p.FirstOperationRef()); }, 200)
                  .Columns(),
              {QStringLiteral("PrescriptionId"), QStringLiteral("RedemptionDate"), QStringLiteral("TTTName"),
               QStringLiteral("PatientRef"), QStringLiteral("PatientName"), QStringLiteral("PrescriptionId")},
              m_aiPrescriptionView);

    // The medicine chooser is filled before the search button is connected, and UpdateCtrls then
    // runs once so the actions match the empty starting state.
    FillMedicineChooser(m_ui->cbMedicineList);
    connect(m_ui->bbPrescriptionSearch, &QPushButton::clicked, this, &TfraItemListBase::Search);
    UpdateCtrls();
}

TfraPrescriptionList::~TfraPrescriptionList() = default;

void TfraPrescriptionList::LoadMainItemList() {
    TTraceScope trace(TraceClass, "LoadMainItemList");
    // The old rows are cleared before the owning list is replaced, so the view never points into a
    // list that has already been freed.
    ClearList();
    m_list = std::make_unique<TPrescriptionList>();
    // The reader is opened against the new list with the current filter values, and ShowList then
    // receives its ownership.
    std::unique_ptr<TListPortionReader> reader = TPrescriptionService::OpenPrescriptionListForView(
        TAppContext::DataAccess(), MedicineFilter(m_ui->cbMedicineList), m_ui->edSearchPrescriptionId->text(),
        m_ui->edSearchIdNumber->text(), *m_list);
    ShowList(m_list.get(), std::move(reader));
    // A freshly loaded list is in service order, so no heading shows a sort mark.
    ShowSortMark(false);
}

bool TfraPrescriptionList::SortList(const TSortProperty& sortProperty) {
    // Before the first load there is no list, and false is returned.
    if (!m_list)
        return false;
    m_list->Sort(sortProperty);
    // The list has no medicine key: that column only changes the remembered property.
    return sortProperty.PropertyName.compare(QLatin1String("TTTName"), Qt::CaseInsensitive) != 0;
}

TPrescription* TfraPrescriptionList::SelectedPrescription() const {
    return static_cast<TPrescription*>(SelectedItem());
}

void TfraPrescriptionList::UpdateCtrls() {
    const bool allowed = IsAllowed();
    const TPrescription* prescription = SelectedPrescription();
    m_aiOutgoingPrescription->setEnabled(allowed);
    m_aiOutgoingPrescriptionCorrection->setEnabled(
        allowed && prescription != nullptr &&
        TStockListRules::CanCorrectPrescription(prescription->FirstOperationRef()));
    // The cancellation can only be enabled when the correction was just enabled, which already
    // needs a selected prescription, so this dereference never sees a null prescription. A
    // prescription that has already been reported is never offered for cancellation.
    m_aiPrescriptionStorno->setEnabled(m_aiOutgoingPrescriptionCorrection->isEnabled() && !prescription->IsReported);
    // Whoever may redeem a prescription may also look at it; the stock right keeps the view it always gave.
    const TUser* user = TAppContext::CurrentUser();
    const bool mayView = allowed || (user != nullptr && user->HasRight(RightPrescriptionHandling));
    m_aiPrescriptionView->setEnabled(mayView && prescription != nullptr);
    // Export needs both the right and at least one row. An empty or unloaded list keeps it
    // disabled.
    m_aiExportPrescription->setEnabled(allowed && m_list && m_list->Count() > 0);
}

void TfraPrescriptionList::ExcelExport() {
    TTraceScope trace(TraceClass, "ExcelExport");
    if (!m_list)
        return;
    TSpreadsheetExport::Export(
        this, QString::fromUtf8(TPrescriptionSheet::SheetName), TPrescriptionSheet::Headers(), [this] {
            // The whole list is read before the rows are built, so the sheet covers every
            // prescription matching the filter and not only the rows read so far.
            ReadWholeList();
            return TPrescriptionSheet::Rows(*m_list, TMedicineService::GetMedicineList(TAppContext::DataAccess()));
        });
}
