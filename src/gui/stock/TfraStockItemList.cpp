/*
 * Builds the stock-lines page: ten actions that open stock dialogs, a five-column list of
 * TStockItem lines, and a medicine chooser with a search button. LoadMainItemList replaces m_list
 * with an empty list, opens a portion reader that fills it for the chosen medicine, and hands both
 * to ShowList; sorting and selection then work on that owned list. Nine actions run their dialog
 * through RunChanging, whose lambda returns the dialog's bool result; the view action does not.
 * UpdateCtrls enables the actions from IsAllowed and from the operation of the selected line.
 */
#include "gui/stock/TfraStockItemList.h"
#include "ui_TfraStockItemList.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TSortHelper.h"
#include "core/services/TAppContext.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TStockService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockListRules.h"
#include "core/stock/TStockPickRules.h"
#include "gui/stock/IStockDialogs.h"

#include <QAction>

namespace {
// Class name given to every TTraceScope in this file.
constexpr const char* TraceClass = "TfraStockItemList";
} // namespace

TfraStockItemList::TfraStockItemList(QWidget* parent)
    : TfraItemListBase(parent), m_ui(std::make_unique<Ui::TfraStockItemList>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    // setupUi must run first: every later step reaches widgets through m_ui (lvMain,
    // cbMedicineList, bbSearch).
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fraStockItemList"));

    // Enabled whenever the page is allowed, with or without a selected line.
    m_aiIncoming = NewAction("aiIncoming", QStringLiteral("Nyítókészlet rögzítése"),
                             [this] { RunChanging([&] { return StockDialogs().AddStockItem(this); }); });
    // Correction depends on the selected line, so it goes through aiCorrectionExecute, which picks
    // the dialog from the line's operation.
    m_aiCorrection = NewAction("aiCorrection", QStringLiteral("Korrekció"), [this] { aiCorrectionExecute(); });
    // One AddDeliveryNote dialog serves several receipts and issues; only the TOperationTypes
    // value passed to it differs.
    m_aiIncomingDeliveryNote =
        NewAction("aiIncomingDeliveryNote", QStringLiteral("Bevételezés szállítólevéllel"), [this] {
            RunChanging([&] { return StockDialogs().AddDeliveryNote(this, TOperationTypes::DeliveryNoteReceipt); });
        });
    m_aiIncomingFromOtherOrvan =
        NewAction("aiIncomingFromOtherOrvan", QStringLiteral("Bevételezés más Orvantól"), [this] {
            RunChanging([&] { return StockDialogs().AddDeliveryNote(this, TOperationTypes::OtherOrvanReceipt); });
        });
    // A new note typed by hand, not tied to the selected hand-over.
    m_aiIncomingFromOtherInstitute =
        NewAction("aiIncomingFromOtherInstitute", QStringLiteral("Visszavét más intézménytől"), [this] {
            RunChanging(
                [&] { return StockDialogs().AddDeliveryNote(this, TOperationTypes::ResumeFromOtherInstitute); });
        });
    m_aiOutgoingPrescription = NewAction("aiOutgoingPrescription", QStringLiteral("Vénybeváltás"), [this] {
        RunChanging([&] { return StockDialogs().AddPrescription(this, TOperationTypes::Prescription); });
    });
    m_aiOutgoingForOtherOrvan = NewAction("aiOutgoingForOtherOrvan", QStringLiteral("Kiadás más Orvannak"), [this] {
        RunChanging([&] { return StockDialogs().AddDeliveryNote(this, TOperationTypes::IssueToOtherOrvan); });
    });
    m_aiOutgoingForOtherInstitute =
        NewAction("aiOutgoingForOtherInstitute", QStringLiteral("Kiadás más intézménynek"), [this] {
            RunChanging([&] { return StockDialogs().AddDeliveryNote(this, TOperationTypes::IssueToOtherInstitute); });
        });
    // Withdrawal opens its own dialog and takes no preset operation type.
    m_aiStockWithdraw = NewAction("aiStockWithdraw", QStringLiteral("Selejtezés"),
                                  [this] { RunChanging([&] { return StockDialogs().StockWithdraw(this); }); });
    m_aiStockItemView = NewAction("aiStockItemView", QStringLiteral("Megtekint"), [this] { aiStockItemViewExecute(); });

    SetupPage(QStringLiteral("Készletlista"),
              {m_aiIncoming, m_aiCorrection, m_aiIncomingDeliveryNote, m_aiIncomingFromOtherOrvan,
               m_aiIncomingFromOtherInstitute, m_aiOutgoingPrescription, m_aiOutgoingForOtherOrvan,
               m_aiOutgoingForOtherInstitute, m_aiStockWithdraw, m_aiStockItemView},
              m_aiCorrection, m_aiStockItemView);

    // The property-name list pairs by position with the five columns, five names for five columns;
    // SortList hands the chosen name to TStockItemList::Comparer.
    SetupList(m_ui->lvMain,
              TItemColumns<TStockItem>()
                  .Add(
                      QStringLiteral("Készletmozgás"),
                      [](const TStockItem& i) { return TOperationTypes::DisplayName(i.OperationRef); }, 260)
                  .Add(
                      QStringLiteral("Gyógyszer megnevezés"), [](const TStockItem& i) { return i.TTTName; }, 300)
                  .Add(
                      QStringLiteral("Lejárat dátuma"),
                      [](const TStockItem& i) { return DateToTextOrDefault(QString(), i.ExpirationDate); }, 110)
                  .AddNumber(
                      QStringLiteral("Mennyiség"),
                      [](const TStockItem& i) { return TStockPickRules::QuantityText(i.Quantity); }, 90)
                  .Add(
                      QStringLiteral("Rögzítés dátuma"),
                      [](const TStockItem& i) { return DateToTextOrDefault(QString(), i.CreationDate); }, 110)
                  .Columns(),
              {QStringLiteral("StockOperationType"), QStringLiteral("TTTName"), QStringLiteral("ExpirationDate"),
               QStringLiteral("Quantity"), QStringLiteral("CreationDate")},
              m_aiStockItemView);

    // Fills the chooser that MedicineFilter reads in LoadMainItemList.
    FillMedicineChooser(m_ui->cbMedicineList);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfraItemListBase::Search);
    // Runs once before any list is loaded, so no line is selected and every selection-bound action
    // starts disabled.
    UpdateCtrls();
}

TfraStockItemList::~TfraStockItemList() = default;

void TfraStockItemList::LoadMainItemList() {
    TTraceScope trace(TraceClass, "LoadMainItemList");
    // Clears the view before m_list is reassigned, so the view holds no rows of the list that the
    // assignment frees.
    ClearList();
    m_list = std::make_unique<TStockItemList>();
    // The rows come newest group last, the order the page starts in.
    std::unique_ptr<TListPortionReader> reader = TStockService::OpenStockItemListForView(
        TAppContext::DataAccess(), MedicineFilter(m_ui->cbMedicineList), *m_list);
    // Marks CreationDate as the current sort, matching the order in which the reader delivers the
    // rows; ShowSortMark(true) then shows that mark.
    TSortHelper::SetSortProperty(m_sortProperty, QStringLiteral("CreationDate"));
    ShowList(m_list.get(), std::move(reader));
    ShowSortMark(true);
}

// Returns false while no list is loaded; otherwise it sorts and reports whether TStockItemList has
// a comparer for the property name.
bool TfraStockItemList::SortList(const TSortProperty& sortProperty) {
    if (!m_list)
        return false;
    m_list->Sort(sortProperty);
    return static_cast<bool>(TStockItemList::Comparer(sortProperty.PropertyName));
}

TStockItem* TfraStockItemList::SelectedLine() const {
    // The cast relies on the view showing only TStockItem rows, which holds because ShowList was
    // given a TStockItemList.
    return static_cast<TStockItem*>(SelectedItem());
}

void TfraStockItemList::UpdateCtrls() {
    const bool allowed = IsAllowed();
    const TStockItem* line = SelectedLine();
    // 0 when nothing is selected; every rule call below is guarded by line != nullptr.
    const int32_t operation = line != nullptr ? line->OperationRef : 0;
    m_aiIncoming->setEnabled(allowed);
    // Correction needs permission, a selected line and an operation that CanCorrectStockLine
    // accepts.
    m_aiCorrection->setEnabled(allowed && line != nullptr && TStockListRules::CanCorrectStockLine(operation));
    m_aiIncomingDeliveryNote->setEnabled(allowed);
    m_aiIncomingFromOtherOrvan->setEnabled(allowed);
    // Taking back is enabled only while a line of a hand-over to another institution is selected.
    m_aiIncomingFromOtherInstitute->setEnabled(allowed && line != nullptr &&
                                               TStockListRules::IsHandOverToOtherInstitute(operation));
    m_aiOutgoingPrescription->setEnabled(allowed);
    m_aiOutgoingForOtherOrvan->setEnabled(allowed);
    m_aiOutgoingForOtherInstitute->setEnabled(allowed);
    // Withdrawal is enabled even when IsAllowed is false.
    m_aiStockWithdraw->setEnabled(true);
    m_aiStockItemView->setEnabled(allowed && line != nullptr && TStockListRules::CanViewStockLine(operation));
}

void TfraStockItemList::aiCorrectionExecute() {
    TTraceScope trace(TraceClass, "aiCorrectionExecute");
    const TStockItem* selected = SelectedLine();
    if (selected == nullptr)
        return;
    // A copy: the reload after the dialog frees the list's lines.
    const TStockItem line = *selected;
    RunChanging([&] {
        // The rules map the line's operation to one of three correction dialogs; any other value
        // returns false without opening a dialog.
        switch (TStockListRules::StockLineCorrectionDialog(line.OperationRef)) {
        case TStockListRules::ddStockItem:
            // The stock-item dialog gets the whole copied line; the other two get only the
            // delivery note or prescription id.
            return StockDialogs().CorrectStockItem(this, line);
        case TStockListRules::ddDeliveryNote:
            return StockDialogs().CorrectDeliveryNote(this, line.DeliveryNoteRef);
        case TStockListRules::ddPrescription:
            return StockDialogs().CorrectPrescription(this, line.PrescriptionRef);
        default:
            return false;
        }
    });
}

void TfraStockItemList::aiStockItemViewExecute() {
    TTraceScope trace(TraceClass, "aiStockItemViewExecute");
    const TStockItem* selected = SelectedLine();
    if (selected == nullptr)
        return;
    const TStockItem line = *selected;
    // Viewing is not wrapped in RunChanging, so no dialog result is reported back to the page.
    switch (TStockListRules::StockLineViewDialog(line.OperationRef)) {
    case TStockListRules::ddStockItem:
        StockDialogs().ViewStockItem(this, line);
        break;
    case TStockListRules::ddDeliveryNote:
        StockDialogs().ViewDeliveryNote(this, line.DeliveryNoteRef);
        break;
    // Resumed delivery notes have their own view dialog; the correction switch has no such case.
    case TStockListRules::ddResumedDeliveryNote:
        StockDialogs().ViewResumedDeliveryNote(this, line.DeliveryNoteRef);
        break;
    case TStockListRules::ddPrescription:
        StockDialogs().ViewPrescription(this, line.PrescriptionRef);
        break;
    default:
        break;
    }
}
