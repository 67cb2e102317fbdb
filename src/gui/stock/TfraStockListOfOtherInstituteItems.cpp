/*
 * Builds the page of hand-overs to other institutions: four actions, an eight-column list of
 * TStockOfOtherInstituteViewItem rows, a medicine chooser and two text filters. LoadMainItemList
 * rebuilds m_list from a portion reader filtered by medicine, institute name and delivery note
 * number, and a row-colour callback paints overdue hand-overs with OverdueColor. Each action reads
 * the selected row first and does nothing when none is selected; the three that change data run
 * their dialog through RunChanging. UpdateCtrls enables every action except the correction only
 * when the page is allowed and a row is selected.
 */
#include "gui/stock/TfraStockListOfOtherInstituteItems.h"
#include "ui_TfraStockListOfOtherInstituteItems.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/base/TUiUtils.h"
#include "core/services/TAppContext.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TStockService.h"
#include "core/stock/TStockListRules.h"
#include "core/stock/TStockPickRules.h"
#include "gui/stock/IStockDialogs.h"

#include <QAction>

namespace {
constexpr const char* TraceClass = "TfraStockListOfOtherInstituteItems";

// Shortens the four quantity column lambdas; the text comes from TStockPickRules::QuantityText.
QString Quantity(double value) {
    return TStockPickRules::QuantityText(value);
}
} // namespace

// A function-local static, built on the first call and returned by reference, so every caller
// shares one colour object.
const QColor& TfraStockListOfOtherInstituteItems::OverdueColor() {
    static const QColor red(255, 0, 0);
    return red;
}

TfraStockListOfOtherInstituteItems::TfraStockListOfOtherInstituteItems(QWidget* parent)
    : TfraItemListBase(parent), m_ui(std::make_unique<Ui::TfraStockListOfOtherInstituteItems>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fraStockListOfOtherInstituteItems"));

    m_aiIncomingFromOtherInstitute =
        NewAction("aiIncomingFromOtherInstitute", QStringLiteral("Visszavét más intézménytől"), [this] {
            // The take-back works on the delivery note of the selected hand-over row.
            const TStockOfOtherInstituteViewItem* row = SelectedRow();
            if (row != nullptr) {
                const int32_t noteId = row->DeliveryNoteRef;
                RunChanging([&] { return StockDialogs().ResumeDeliveryNote(this, noteId); });
            }
        });
    m_aiOutgoingPrescriptionForOtherInstitute =
        NewAction("aiOutgoingPrescriptionForOtherInstitute", QStringLiteral("Vénybeváltás"), [this] {
            const TStockOfOtherInstituteViewItem* row = SelectedRow();
            if (row != nullptr) {
                // The first stock line of the hand-over group.
                const int32_t lineId = row->Id;
                RunChanging([&] { return StockDialogs().AddPrescriptionForOtherInstitute(this, lineId); });
            }
        });
    // Never enabled: a prescription for another institution is corrected from the prescription list.
    m_aiOutgoingPrescriptionCorrectionForOtherInstitute =
        NewAction("aiOutgoingPrescriptionCorrectionForOtherInstitute", QStringLiteral("Korrekció"), [this] {
            const TStockOfOtherInstituteViewItem* row = SelectedRow();
            if (row != nullptr) {
                const int32_t id = row->Id;
                RunChanging([&] { return StockDialogs().CorrectPrescription(this, id); });
            }
        });
    // The view shows the delivery note as a resumed note, through the same dialog the stock-lines
    // page uses for resumed notes.
    m_aiStockItemView = NewAction("aiStockItemView", QStringLiteral("Megtekint"), [this] {
        const TStockOfOtherInstituteViewItem* row = SelectedRow();
        if (row != nullptr)
            StockDialogs().ViewResumedDeliveryNote(this, row->DeliveryNoteRef);
    });

    SetupPage(QStringLiteral("Más intézménynél levő készítmények listája"),
              {m_aiIncomingFromOtherInstitute, m_aiOutgoingPrescriptionForOtherInstitute,
               m_aiOutgoingPrescriptionCorrectionForOtherInstitute, m_aiStockItemView},
              m_aiOutgoingPrescriptionCorrectionForOtherInstitute, m_aiStockItemView);

    using TItem = TStockOfOtherInstituteViewItem;
    SetupList(
        m_ui->lvMain,
        TItemColumns<TItem>()
            .Add(
                QStringLiteral("Intézmény neve"), [](const TItem& i) { return i.DeliveryName; }, 140)
            .Add(
                QStringLiteral("Gyógyszer megnevezés"), [](const TItem& i) { return i.TTTName; }, 160)
            .Add(
                QStringLiteral("Szállítólevél száma"), [](const TItem& i) { return i.DeliveryNoteNumber; }, 125)
            .Add(
                QStringLiteral("Teljesítés dátuma"),
                [](const TItem& i) { return DateToTextOrDefault(QString(), i.TradeDate); }, 115)
            .AddNumber(
                QStringLiteral("Átadott mennyiség"), [](const TItem& i) { return Quantity(i.DeliveredQuantity); }, 125)
            .AddNumber(
                QStringLiteral("Visszavett mennyiség"), [](const TItem& i) { return Quantity(i.ResumedQuantity); }, 140)
            .AddNumber(
                QStringLiteral("Beváltott mennyiség"), [](const TItem& i) { return Quantity(i.PrescribedQuantity); },
                135)
            .AddNumber(
                QStringLiteral("Kintlevő mennyiség"), [](const TItem& i) { return Quantity(i.AvailableQuantity); }, 120)
            .Columns(),
        {QStringLiteral("DeliveryName"), QStringLiteral("TTTName"), QStringLiteral("DeliveryNoteNumber"),
         QStringLiteral("TradeDate"), QStringLiteral("DeliveredQuantity"), QStringLiteral("PrescriptedQuantity"),
         QStringLiteral("DeliveryName"), QStringLiteral("DeliveryName")},
        m_aiStockItemView);
    // Evaluated for each row as it is drawn, with the current clock time and the day limit from
    // settings read on every call; a row that IsOverdueHandOver rejects gets an invalid QColor.
    Model()->SetRowColor(TItemColumns<TItem>::RowColor([](const TItem& item) {
        return TStockListRules::IsOverdueHandOver(item, TAppContext::Clock().Now(),
                                                  TAppContext::Settings().DaysToPrescriptStockForOtherInstitute())
                   ? OverdueColor()
                   : QColor();
    }));

    // Fills the chooser that MedicineFilter reads in LoadMainItemList.
    FillMedicineChooser(m_ui->cbMedicineList);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfraItemListBase::Search);
    UpdateCtrls();
}

TfraStockListOfOtherInstituteItems::~TfraStockListOfOtherInstituteItems() = default;

void TfraStockListOfOtherInstituteItems::LoadMainItemList() {
    TTraceScope trace(TraceClass, "LoadMainItemList");
    // Clears the view before m_list is reassigned, so the view holds no rows of the list that the
    // assignment frees.
    ClearList();
    m_list = std::make_unique<TStockOfOtherInstituteViewItemList>();
    std::unique_ptr<TListPortionReader> reader = TStockService::OpenStockListOfOtherInstituteItems(
        TAppContext::DataAccess(), MedicineFilter(m_ui->cbMedicineList), m_ui->edSearchInstituteName->text(),
        m_ui->edSearchDeliveryNoteNumber->text(), true, *m_list);
    ShowList(m_list.get(), std::move(reader));
    // No sort property is set on load, so no sort mark is shown.
    ShowSortMark(false);
}

// Reports success for any property name once a list is loaded; false only while m_list is empty.
bool TfraStockListOfOtherInstituteItems::SortList(const TSortProperty& sortProperty) {
    if (!m_list)
        return false;
    m_list->Sort(sortProperty);
    return true;
}

TStockOfOtherInstituteViewItem* TfraStockListOfOtherInstituteItems::SelectedRow() const {
    // The cast relies on the view showing only TStockOfOtherInstituteViewItem rows, as ShowList
    // was given that list type.
    return static_cast<TStockOfOtherInstituteViewItem*>(SelectedItem());
}

void TfraStockListOfOtherInstituteItems::UpdateCtrls() {
    // One flag covers all three selectable actions: permission and a selected row.
    const bool selected = IsAllowed() && SelectedRow() != nullptr;
    m_aiIncomingFromOtherInstitute->setEnabled(selected);
    m_aiOutgoingPrescriptionForOtherInstitute->setEnabled(selected);
    m_aiOutgoingPrescriptionCorrectionForOtherInstitute->setEnabled(false);
    m_aiStockItemView->setEnabled(selected);
}
