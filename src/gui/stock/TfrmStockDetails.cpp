/*
 * Builds the stock handling window. The constructor puts one list frame on each tab and subscribes
 * to each frame's data-changed callback. ApplyMode chooses the page and filter for the requested
 * mode, and the window then runs modally. Loading is lazy: PageRefresh runs on show and on every
 * tab change and asks only the active frame to refresh, while FrameDataChanged marks every frame
 * except the sender. Mode 1 also defers the opening-stock entry to the event loop, so that it
 * opens over the window once the window is shown.
 */
#include "gui/stock/TfrmStockDetails.h"
#include "ui_TfrmStockDetails.h"

#include "core/base/TLogHelper.h"
#include "core/services/TStockService.h"
#include "gui/common/THourglass.h"
#include "gui/prescriptions/TfraPrescriptionList.h"
#include "gui/stock/TfraActualStockList.h"
#include "gui/stock/TfraDeliveryNoteList.h"
#include "gui/stock/TfraStockItemList.h"
#include "gui/stock/TfraStockListOfOtherInstituteItems.h"

#include <QAction>
#include <QBoxLayout>
#include <QPointer>
#include <QTimer>

namespace {
constexpr const char* TraceClass = "TfrmStockDetails";
} // namespace

bool TfrmStockDetails::ShowStockDetails(QWidget* owner, int mode) {
    TTraceScope trace(TraceClass, "ShowStockDetails", {owner, mode});
    TfrmStockDetails window(owner);
    window.ApplyMode(mode);
    if (mode == sdmOpeningStock) {
        // Started once the window is on the screen, so that the entry opens over it.
        QPointer<TfrmStockDetails> guard(&window);
        // A zero-delay single shot runs only after exec has started the event loop and shown the
        // window. The guard turns the call into a no-op if the window no longer exists by then.
        QTimer::singleShot(0, &window, [guard] {
            if (guard)
                guard->StartOpeningStockEntry();
        });
    }
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmStockDetails::TfrmStockDetails(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmStockDetails>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    THourglass hourglass;
    m_fraStockItemList = new TfraStockItemList(m_ui->tsStockItemList);
    m_fraDeliveryNoteList = new TfraDeliveryNoteList(m_ui->tsDeliveryNoteList);
    m_fraPrescriptionList = new TfraPrescriptionList(m_ui->tsPrescriptionList);
    m_fraStockListOfOtherInstituteItems =
        new TfraStockListOfOtherInstituteItems(m_ui->tsStockListOfOtherInstituteItems);
    m_fraActualStockList = new TfraActualStockList(m_ui->tsActualStockList);
    // m_frames is indexed by TPage through Frame(page), so this order and the tabs array below
    // must both follow the enum's tab order.
    m_frames = {m_fraStockItemList, m_fraDeliveryNoteList, m_fraPrescriptionList, m_fraStockListOfOtherInstituteItems,
                m_fraActualStockList};
    const std::array<QWidget*, PageCount> tabs = {m_ui->tsStockItemList, m_ui->tsDeliveryNoteList,
                                                  m_ui->tsPrescriptionList, m_ui->tsStockListOfOtherInstituteItems,
                                                  m_ui->tsActualStockList};
    for (size_t i = 0; i < m_frames.size(); ++i) {
        tabs.at(i)->layout()->setContentsMargins(4, 4, 4, 4);
        tabs.at(i)->layout()->addWidget(m_frames.at(i));
        // Each frame reports a change with itself as the sender, so the window can mark only the
        // other pages.
        m_frames.at(i)->SetOnDataChanged([this](TfraItemListBase* sender) { FrameDataChanged(sender); });
    }

    // The page is set before currentChanged is connected, so this first switch does not call
    // PageRefresh. The window is not visible yet in any case.
    m_ui->pcMain->setCurrentIndex(pgStockItems);
    connect(m_ui->pcMain, &QTabWidget::currentChanged, this, &TfrmStockDetails::PageRefresh);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmStockDetails::~TfrmStockDetails() = default;

void TfrmStockDetails::ApplyMode(int mode) {
    TTraceScope trace(TraceClass, "ApplyMode", {mode});
    switch (mode) {
    case sdmStockOfOtherInstitutes:
        SetActivePage(pgStockOfOtherInstitutes);
        break;
    case sdmExpiringStock:
        m_fraActualStockList->SetExpirationFilter(TStockService::ExpirationFilterExpiring);
        SetActivePage(pgActualStock);
        break;
    default:
        SetActivePage(pgStockItems);
        break;
    }
    // A page already loaded reloads for its new filter.
    Frame(ActivePage())->MarkForRefresh();
    // The window is still hidden here, so PageRefresh returns at once. The marked page loads in
    // showEvent.
    PageRefresh();
}

void TfrmStockDetails::StartOpeningStockEntry() {
    TTraceScope trace(TraceClass, "StartOpeningStockEntry");
    SetActivePage(pgStockItems);
    // The frame's controls are updated first, so the action's enabled state is current when it is
    // read. A user for whom the action stays disabled just gets the plain list.
    m_fraStockItemList->UpdateCtrls();
    if (m_fraStockItemList->IncomingAction()->isEnabled())
        m_fraStockItemList->IncomingAction()->trigger();
}

int TfrmStockDetails::ActivePage() const {
    return m_ui->pcMain->currentIndex();
}

void TfrmStockDetails::SetActivePage(int page) {
    m_ui->pcMain->setCurrentIndex(page);
}

void TfrmStockDetails::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    PageRefresh();
}

void TfrmStockDetails::PageRefresh() {
    // A page loads when it is first seen: the modes choose the page before the window shows.
    if (!isVisible())
        return;
    const int page = ActivePage();
    // QTabWidget reports -1 when no tab is current. This check keeps Frame() from calling at() out
    // of range.
    if (page < 0 || page >= PageCount)
        return;
    TTraceScope trace(TraceClass, "PageRefresh", {page});
    THourglass hourglass;
    // Only a frame that was marked reloads, so switching back to an unchanged tab does not query
    // again.
    Frame(page)->RefreshIfNeeded();
}

void TfrmStockDetails::FrameDataChanged(TfraItemListBase* sender) {
    TTraceScope trace(TraceClass, "FrameDataChanged");
    // The page the command ran on has just reloaded; the others reload when they are shown next.
    for (TfraItemListBase* frame : m_frames)
        if (frame != sender)
            frame->MarkForRefresh();
}
