/*
 * Runs the current-stock page: it builds the page's actions and three columns, colours and
 * emboldens rows by expiry state, and loads the stock rows through a portion reader in expiry
 * order. Each selection change restarts a 150 ms single-shot timer, and its timeout calls
 * UpdateChart. UpdateChart skips the redraw while the selected row's medicine equals
 * m_chartMedicine, and a reload resets that field to 0 so the chart is drawn again. The export
 * first reads the whole list, then builds the sheet rows from it together with the medicine list,
 * the settings and today's date.
 */
#include "gui/stock/TfraActualStockList.h"
#include "ui_TfraActualStockList.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/base/TUiUtils.h"
#include "core/business/TSortHelper.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TMedicineService.h"
#include "core/services/TStockService.h"
#include "core/stock/TActualStockSheet.h"
#include "core/stock/TStockListRules.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/reporting/TSpreadsheetExport.h"
#include "gui/stock/IStockDialogs.h"
#include "gui/stock/TStockLevelChart.h"

#include <QAction>
#include <QItemSelectionModel>

namespace {
constexpr const char* TraceClass = "TfraActualStockList";

// Classifies a row by its expiry date against the clock's current moment and the configured months
// of warning. Both the row colour and the bold flag call it.
TStockListRules::TExpiryState ExpiryState(const TStockItem& item) {
    return TStockListRules::ExpiryState(item.ExpirationDate, TAppContext::Clock().Now(),
                                        TAppContext::Settings().MonthsBeforeWarnOnExpiredMedicine());
}
} // namespace

// Returned by reference from function-local statics, so each colour is built once on first call
// and the reference stays valid for callers.
const QColor& TfraActualStockList::ExpiredColor() {
    static const QColor red(255, 0, 0);
    return red;
}

const QColor& TfraActualStockList::ExpiringColor() {
    static const QColor orange(255, 126, 0);
    return orange;
}

TfraActualStockList::TfraActualStockList(QWidget* parent)
    : TfraItemListBase(parent), m_ui(std::make_unique<Ui::TfraActualStockList>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fraActualStockList"));

    // The withdrawal goes through RunChanging, so the list reloads only when the dialog returns
    // true.
    m_aiStockWithdraw = NewAction("aiStockWithdraw", QStringLiteral("Selejtezés"),
                                  [this] { RunChanging([&] { return StockDialogs().StockWithdraw(this); }); });
    m_aiExport = NewAction("aiExport", QStringLiteral("Export"), [this] { ExcelExport(); });
    // NewAction creates actions disabled, and this page's UpdateCtrls does nothing, so both are
    // enabled here for good, whatever the selection or the user's rights.
    m_aiStockWithdraw->setEnabled(true);
    m_aiExport->setEnabled(true);
    // The footer's "Korrekció" and "Megtekint" have nothing to do on this page.
    SetupPage(QStringLiteral("Aktuális készlet"), {m_aiStockWithdraw, m_aiExport}, nullptr, nullptr);

    // The sort keys match the columns one to one, and a null double-click action leaves double
    // clicks without effect.
    SetupList(m_ui->lvMain,
              TItemColumns<TStockItem>()
                  .Add(
                      QStringLiteral("Gyógyszer megnevezés"), [](const TStockItem& i) { return i.TTTName; }, 400)
                  .Add(
                      QStringLiteral("Lejárat dátuma"),
                      [](const TStockItem& i) { return DateToTextOrDefault(QString(), i.ExpirationDate); }, 120)
                  .AddNumber(
                      QStringLiteral("Mennyiség"),
                      [](const TStockItem& i) { return TStockPickRules::QuantityText(i.Quantity); }, 100)
                  .Columns(),
              {QStringLiteral("TTTName"), QStringLiteral("ExpirationDate"), QStringLiteral("Quantity")}, nullptr);
    // Rows neither expired nor expiring get a default-constructed QColor.
    Model()->SetRowColor(TItemColumns<TStockItem>::RowColor([](const TStockItem& item) {
        switch (ExpiryState(item)) {
        case TStockListRules::esExpired:
            return ExpiredColor();
        case TStockListRules::esExpiring:
            return ExpiringColor();
        default:
            return QColor();
        }
    }));
    Model()->SetRowBold(TItemColumns<TStockItem>::RowFlag(
        [](const TStockItem& item) { return ExpiryState(item) == TStockListRules::esExpired; }));

    FillMedicineChooser(m_ui->cbMedicineList);
    // The page starts with the filter set to all expiry states.
    m_ui->cbExpirationOptions->setCurrentIndex(TStockService::ExpirationFilterAll);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfraItemListBase::Search);

    // Each selection change restarts the timer. Five arrow presses 100 ms apart therefore give one
    // redraw, 150 ms after the last.
    m_chartTimer.setSingleShot(true);
    m_chartTimer.setInterval(150);
    connect(&m_chartTimer, &QTimer::timeout, this, &TfraActualStockList::UpdateChart);
    connect(ListView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_chartTimer.start(); });
    // Nothing is selected before the first load, so the chart shows the no-medicine hint.
    Chart()->Clear();
    UpdateCtrls();
}

TfraActualStockList::~TfraActualStockList() = default;

TStockLevelChart* TfraActualStockList::Chart() const {
    return m_ui->chStockLevel;
}

void TfraActualStockList::SetExpirationFilter(int32_t filter) {
    // The index is passed to the query as the filter value when the list is next loaded. Changing
    // it alone does not reload.
    m_ui->cbExpirationOptions->setCurrentIndex(filter);
}

void TfraActualStockList::LoadMainItemList() {
    TTraceScope trace(TraceClass, "LoadMainItemList");
    // The model must drop its pointer to the old list before the new list replaces it, which frees
    // the old one.
    ClearList();
    m_list = std::make_unique<TStockItemList>();
    // The rows come in order of expiry, the order the page starts in.
    std::unique_ptr<TListPortionReader> reader = TStockService::OpenActualStockListForView(
        TAppContext::DataAccess(), MedicineFilter(m_ui->cbMedicineList), true, TAppContext::Clock().Today(),
        m_ui->cbExpirationOptions->currentIndex(), *m_list);
    // The remembered property is set to match the reader's order, so ShowSortMark(true) puts the
    // mark on the expiry column.
    TSortHelper::SetSortProperty(m_sortProperty, QStringLiteral("ExpirationDate"));
    // The chart is redrawn for the new first row even when it shows the same medicine: its stock changed.
    m_chartMedicine = 0;
    ShowList(m_list.get(), std::move(reader));
    ShowSortMark(true);
    // ShowList's selection of the first row started the timer; drawing now stops it, so the chart
    // appears without the 150 ms pause.
    UpdateChart();
}

bool TfraActualStockList::SortList(const TSortProperty& sortProperty) {
    if (!m_list)
        return false;
    m_list->Sort(sortProperty);
    // The list is sorted in any case, but the result is true only when TStockItemList has a
    // comparer for the property. Otherwise the header shows no sort mark.
    return static_cast<bool>(TStockItemList::Comparer(sortProperty.PropertyName));
}

void TfraActualStockList::UpdateCtrls() {}

void TfraActualStockList::UpdateChart() {
    // Stopped first so that a direct call does not leave a pending timeout that would run this
    // again.
    m_chartTimer.stop();
    const auto* item = static_cast<const TStockItem*>(SelectedItem());
    if (item == nullptr) {
        m_chartMedicine = 0;
        Chart()->Clear();
        return;
    }
    // Same medicine as drawn: the chart is kept as it is.
    if (item->TTTRef == m_chartMedicine)
        return;
    TTraceScope trace(TraceClass, "UpdateChart", {item->TTTRef});
    m_chartMedicine = item->TTTRef;
    // Every on-hand item, under the all-expiry filter, becomes one mark with its available
    // quantity. All states are judged against one `now` and one months value.
    const std::unique_ptr<TStockQuantityItemList> onHand = TStockService::GetAvailableStockQuantityItemList(
        TAppContext::DataAccess(), item->TTTRef, true, TStockService::ExpirationFilterAll);
    QList<TStockLevelChart::TExpiryMark> marks;
    const TDateTime now = TAppContext::Clock().Now();
    const int32_t months = TAppContext::Settings().MonthsBeforeWarnOnExpiredMedicine();
    for (int i = 0; i < onHand->Count(); ++i) {
        const TStockQuantityItem& level = *onHand->GetItem(i);
        marks.append({level.ExpirationDate, level.AvailableQuantity,
                      TStockListRules::ExpiryState(level.ExpirationDate, now, months)});
    }
    // The level history is queried again on each redraw, and today's date closes the step line.
    Chart()->SetData(item->TTTName, TStockService::GetStockLevelHistory(TAppContext::DataAccess(), item->TTTRef), marks,
                     TAppContext::Clock().Today());
}

void TfraActualStockList::ExcelExport() {
    TTraceScope trace(TraceClass, "ExcelExport");
    // Nothing has been loaded yet, so there is nothing to export.
    if (!m_list)
        return;
    TSpreadsheetExport::Export(
        this, QString::fromUtf8(TActualStockSheet::SheetName), TActualStockSheet::Headers(), [this] {
            // Runs inside the export callback. Rows the view has not yet fetched are read first,
            // so the sheet covers the whole query result.
            ReadWholeList();
            return TActualStockSheet::Rows(*m_list, TMedicineService::GetMedicineList(TAppContext::DataAccess()),
                                           TAppContext::KalvoSettingsService().GetSettings(),
                                           TAppContext::Clock().Today());
        });
}
