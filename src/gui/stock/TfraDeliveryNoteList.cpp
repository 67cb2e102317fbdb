/*
 * Runs the delivery-note page: eight actions, of which six start a dialog through RunChanging,
 * plus four columns and enabling rules that depend on each note's related operation type. The
 * partner name and related operation of every note are worked out as each portion is read
 * (ItemsRead) and cached in m_faces, keyed by the note's address. The columns and UpdateCtrls read
 * only that cache through Face. A load queries by the company-name and note-number fields, then
 * clears the cache together with the list.
 */
#include "gui/stock/TfraDeliveryNoteList.h"
#include "ui_TfraDeliveryNoteList.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/services/TAppContext.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TListPortionReader.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockListRules.h"
#include "gui/stock/IStockDialogs.h"

#include <QAction>

namespace {
constexpr const char* TraceClass = "TfraDeliveryNoteList";
} // namespace

TfraDeliveryNoteList::TfraDeliveryNoteList(QWidget* parent)
    : TfraItemListBase(parent), m_ui(std::make_unique<Ui::TfraDeliveryNoteList>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fraDeliveryNoteList"));

    // The four new-note actions share this one body. Each call returns a closure that holds its
    // own copy of the operation type.
    const auto addNote = [this](int32_t operation) {
        return [this, operation] { RunChanging([&] { return StockDialogs().AddDeliveryNote(this, operation); }); };
    };
    m_aiIncomingDeliveryNote = NewAction("aiIncomingDeliveryNote", QStringLiteral("Bevételezés szállítólevéllel"),
                                         addNote(TOperationTypes::DeliveryNoteReceipt));
    m_aiIncomingFromOtherOrvan = NewAction("aiIncomingFromOtherOrvan", QStringLiteral("Bevételezés más Orvantól"),
                                           addNote(TOperationTypes::OtherOrvanReceipt));
    // The id is copied out of the note because a true result makes RunChanging reload, which
    // replaces the list the note belongs to.
    m_aiIncomingFromOtherInstitute =
        NewAction("aiIncomingFromOtherInstitute", QStringLiteral("Visszavét más Intézménytől"), [this] {
            const TDeliveryNote* note = SelectedNote();
            if (note != nullptr) {
                const int32_t id = note->Id;
                RunChanging([&] { return StockDialogs().ResumeDeliveryNote(this, id); });
            }
        });
    m_aiOutgoingForOtherOrvan = NewAction("aiOutgoingForOtherOrvan", QStringLiteral("Kiadás más Orvannak"),
                                          addNote(TOperationTypes::IssueToOtherOrvan));
    m_aiOutgoingForOtherInstitute = NewAction("aiOutgoingForOtherInstitute", QStringLiteral("Kiadás más intézménynek"),
                                              addNote(TOperationTypes::IssueToOtherInstitute));
    m_aiStockWithdraw = NewAction("aiStockWithdraw", QStringLiteral("Selejtezés"),
                                  [this] { RunChanging([&] { return StockDialogs().StockWithdraw(this); }); });
    m_aiDeliveryNoteCorrection = NewAction("aiDeliveryNoteCorrection", QStringLiteral("Korrekció"), [this] {
        const TDeliveryNote* note = SelectedNote();
        if (note != nullptr) {
            const int32_t id = note->Id;
            RunChanging([&] { return StockDialogs().CorrectDeliveryNote(this, id); });
        }
    });
    // Viewing changes no data, so it does not go through RunChanging and nothing reloads.
    m_aiDeliveryNoteView = NewAction("aiDeliveryNoteView", QStringLiteral("Megtekint"), [this] {
        const TDeliveryNote* note = SelectedNote();
        if (note != nullptr)
            StockDialogs().ViewDeliveryNote(this, note->Id);
    });

    // The correction and view actions also drive the footer's "Korrekció" and "Megtekint" buttons,
    // and a double click triggers the view action.
    SetupPage(QStringLiteral("Átadás-átvételi jegyzőkönyvek"),
              {m_aiIncomingDeliveryNote, m_aiIncomingFromOtherOrvan, m_aiIncomingFromOtherInstitute,
               m_aiOutgoingForOtherOrvan, m_aiOutgoingForOtherInstitute, m_aiStockWithdraw, m_aiDeliveryNoteCorrection,
               m_aiDeliveryNoteView},
              m_aiDeliveryNoteCorrection, m_aiDeliveryNoteView);

    // The partner column sorts by "CompanyName". The fourth column sorts by "DeliveryNoteNumber"
    // like the first, which is why the base puts the sort mark on the clicked column.
    SetupList(
        m_ui->lvMain,
        TItemColumns<TDeliveryNote>()
            .Add(
                QStringLiteral("Szállítólevél száma"), [](const TDeliveryNote& n) { return n.DeliveryNoteNumber; }, 160)
            .Add(
                QStringLiteral("Kelte"),
                [](const TDeliveryNote& n) { return DateToTextOrDefault(QString(), n.DeliveryDate); }, 100)
            .Add(
                QStringLiteral("Partner neve"), [this](const TDeliveryNote& n) { return Face(n).PartnerName; }, 300)
            .Add(
                QStringLiteral("Kapcsolódó művelet"),
                [this](const TDeliveryNote& n) {
                    // Face gives RelatedOperation 0 and an empty name for a note not in the cache.
                    // A type that is not valid shows as empty text.
                    const int32_t related = Face(n).RelatedOperation;
                    return TOperationTypes::IsValidOperationType(related) ? TOperationTypes::DisplayName(related)
                                                                          : QString();
                },
                260)
            .Columns(),
        {QStringLiteral("DeliveryNoteNumber"), QStringLiteral("DeliveryDate"), QStringLiteral("CompanyName"),
         QStringLiteral("DeliveryNoteNumber")},
        m_aiDeliveryNoteView);

    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfraItemListBase::Search);
    UpdateCtrls();
}

TfraDeliveryNoteList::~TfraDeliveryNoteList() = default;

void TfraDeliveryNoteList::LoadMainItemList() {
    TTraceScope trace(TraceClass, "LoadMainItemList");
    // ClearList runs first so the model lets go of the old notes; the cache keys are their
    // addresses, so the cache is emptied before the list is replaced.
    ClearList();
    m_faces.clear();
    m_list = std::make_unique<TDeliveryNoteList>();
    std::unique_ptr<TListPortionReader> reader =
        TDeliveryNoteService::OpenDeliveryNoteListForPage(TAppContext::DataAccess(), m_ui->edSearchCompanyName->text(),
                                                          m_ui->edSearchDeliveryNoteNumber->text(), *m_list);
    ShowList(m_list.get(), std::move(reader));
    // No sort mark after a load: the rows keep the reader's order.
    ShowSortMark(false);
}

// The index is that of the first newly read note. It is 0 for the first portion, and after that it
// is the row count before the read, so each note is cached once per load.
void TfraDeliveryNoteList::ItemsRead(int from) {
    for (int i = from; i < m_list->Count(); ++i) {
        TDeliveryNote* note = m_list->GetItem(i);
        m_faces.insert(note, TNoteFace{note->RelatedOperationType(), note->PartnerName()});
    }
}

bool TfraDeliveryNoteList::SortList(const TSortProperty& sortProperty) {
    if (!m_list)
        return false;
    // Always reports a sorted list, so the mark shows on whatever column was clicked.
    m_list->Sort(sortProperty);
    return true;
}

TDeliveryNote* TfraDeliveryNoteList::SelectedNote() const {
    return static_cast<TDeliveryNote*>(SelectedItem());
}

// Every action except the withdrawal needs the stock-handling right. The take-back needs a
// selected note whose related operation is a hand-over to another institute, the correction needs
// one the rules allow correcting, and viewing needs any selected note. With no selection, related
// stays 0 and no face is looked up.
void TfraDeliveryNoteList::UpdateCtrls() {
    const bool allowed = IsAllowed();
    const TDeliveryNote* note = SelectedNote();
    const int32_t related = note != nullptr ? Face(*note).RelatedOperation : 0;
    m_aiIncomingDeliveryNote->setEnabled(allowed);
    m_aiIncomingFromOtherOrvan->setEnabled(allowed);
    m_aiIncomingFromOtherInstitute->setEnabled(allowed && note != nullptr &&
                                               TStockListRules::IsHandOverToOtherInstitute(related));
    m_aiOutgoingForOtherOrvan->setEnabled(allowed);
    m_aiOutgoingForOtherInstitute->setEnabled(allowed);
    m_aiStockWithdraw->setEnabled(true);
    m_aiDeliveryNoteCorrection->setEnabled(allowed && note != nullptr &&
                                           TStockListRules::CanCorrectDeliveryNote(related));
    m_aiDeliveryNoteView->setEnabled(allowed && note != nullptr);
}
