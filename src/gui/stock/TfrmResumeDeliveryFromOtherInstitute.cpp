/*
 * Runs the dialog that takes back medicines handed over to another institution, or shows such a
 * note. ResumeDeliveryNote loads the hand-over note and clears its Id, so its header becomes the
 * template of a new note in the same batch. The batch's stock groups are listed in a
 * TPickListEditor, where the user types the quantities to take back. OK needs the stock right and
 * a positive selected total. IsValid then checks the resume day, ViewToDeliveryNote turns the
 * picks into lines, and Save stores the note in the hand-over's batch. Esc and close first cancel
 * an open cell edit, then ask before entered quantities are dropped.
 */
#include "gui/stock/TfrmResumeDeliveryFromOtherInstitute.h"
#include "ui_TfrmResumeDeliveryFromOtherInstitute.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TStockService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteLines.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TResumeDeliveryRules.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/reporting/TDeliveryReport.h"
#include "gui/stock/TPickListEditor.h"

#include <QCalendarWidget>
#include <QCloseEvent>

namespace {
constexpr const char* TraceClass = "TfrmResumeDeliveryFromOtherInstitute";

QString Quantity(double value) {
    return TStockPickRules::QuantityText(value);
}

// Columns: the quantity to take back, the name, the expiry date (blank when none), and the
// handed-over, already taken back, prescribed and available quantities.
QList<TItemTableModel::TColumn> RowColumns() {
    using TItem = TStockQuantityItem;
    return TItemColumns<TItem>()
        .AddNumber(
            QStringLiteral("Visszavét mennyiség"), [](const TItem& item) { return Quantity(item.SelectedQuantity); },
            140)
        .Add(
            QStringLiteral("Megnevezés"), [](const TItem& item) { return item.TTTName; }, 200)
        .Add(
            QStringLiteral("Lejárat dátuma"),
            [](const TItem& item) { return DateToTextOrDefault(QString(), item.ExpirationDate); }, 95)
        .AddNumber(
            QStringLiteral("Kiadott mennyiség"), [](const TItem& item) { return Quantity(item.DeliveredQuantity); },
            120)
        .AddNumber(
            QStringLiteral("Visszavett mennyiség"), [](const TItem& item) { return Quantity(item.ResumedQuantity); },
            145)
        .AddNumber(
            QStringLiteral("Beváltott mennyiség"), [](const TItem& item) { return Quantity(item.PrescribedQuantity); },
            130)
        .AddNumber(QStringLiteral("Rendelkezésre álló mennyiség"),
                   [](const TItem& item) { return Quantity(item.AvailableQuantity); })
        .Columns();
}

void PrepareDateEdit(QDateEdit* edit) {
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    edit->setLocale(hungarian);
    edit->calendarWidget()->setLocale(hungarian);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    edit->setMinimumDate(QDate(1899, 12, 30));
}

// A stored note that names a hand-over batch at another institution; null otherwise.
std::unique_ptr<TDeliveryNote> ResumableNote(int32_t deliveryNoteId) {
    std::unique_ptr<TDeliveryNote> note =
        TDeliveryNoteService::GetDeliveryNote(TAppContext::DataAccess(), deliveryNoteId, true);
    if (!note || !TResumeDeliveryRules::IsResumable(*note))
        return nullptr;
    return note;
}
} // namespace

bool TfrmResumeDeliveryFromOtherInstitute::ResumeDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    TTraceScope trace(TraceClass, "ResumeDeliveryNote", {owner, deliveryNoteId});
    std::unique_ptr<TDeliveryNote> note = ResumableNote(deliveryNoteId);
    if (!note)
        return trace.Result(false);
    // The batch is read from the stored note before its Id is reset.
    const int32_t batchId = note->FirstBatchId();
    // The stored note is the template of a new one with the same header.
    TBaseIdentifiedBusinessItem::ResetId(*note);
    TfrmResumeDeliveryFromOtherInstitute dialog(
        owner, TOperationTypes::GetOperationType(TOperationTypes::ResumeFromOtherInstitute), batchId, *note);
    dialog.DeliveryNoteToView();
    dialog.LoadStockItemList();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmResumeDeliveryFromOtherInstitute::ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    TTraceScope trace(TraceClass, "ViewDeliveryNote", {owner, deliveryNoteId});
    std::unique_ptr<TDeliveryNote> note = ResumableNote(deliveryNoteId);
    if (!note)
        return trace.Result(false);
    // The view runs under the hand-over operation, not the take-back one.
    TfrmResumeDeliveryFromOtherInstitute dialog(
        owner, TOperationTypes::GetOperationType(TOperationTypes::IssueToOtherInstitute), note->FirstBatchId(), *note);
    // SetReadonly runs before the note and the list are loaded, so SetButtons already sees
    // m_viewMode.
    dialog.SetReadonly();
    dialog.DeliveryNoteToView();
    dialog.LoadStockItemList();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmResumeDeliveryFromOtherInstitute::TfrmResumeDeliveryFromOtherInstitute(QWidget* parent,
                                                                           const TOperationType& operation,
                                                                           int32_t batchId, TDeliveryNote& note)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmResumeDeliveryFromOtherInstitute>()), m_note(note),
      m_operation(operation), m_batchId(batchId), m_previousResumeDate(note.ResumeDate) {
    TTraceScope trace(TraceClass, "Create", {parent, operation.Id, batchId, &note});
    m_ui->setupUi(this);
    setWindowTitle(m_operation.Name);
    m_ui->lblHeader->setText(m_operation.Name);
    PrepareDateEdit(m_ui->dtDeliveryDate);
    PrepareDateEdit(m_ui->dtTradeDate);
    PrepareDateEdit(m_ui->dtResumeDate);
    m_pickEditor =
        new TPickListEditor(this, m_ui->lvMain, RowColumns(), QString::fromUtf8(TResumeDeliveryRules::MsgBadQuantity));
    m_pickEditor->SetOutOfRangeMessage(QString::fromUtf8(TResumeDeliveryRules::MsgQuantityOutOfRange));
    // Each change in the pick editor re-evaluates OK, which follows the selected total.
    connect(m_pickEditor, &TPickListEditor::Changed, this, &TfrmResumeDeliveryFromOtherInstitute::SetButtons);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmResumeDeliveryFromOtherInstitute::bbOKClick);
    connect(m_ui->bbDocument, &QPushButton::clicked, this, &TfrmResumeDeliveryFromOtherInstitute::bbDocumentClick);
    SetButtons();
}

TfrmResumeDeliveryFromOtherInstitute::~TfrmResumeDeliveryFromOtherInstitute() = default;

void TfrmResumeDeliveryFromOtherInstitute::DeliveryNoteToView() {
    TTraceScope trace(TraceClass, "DeliveryNoteToView");
    m_ui->txtSourceName->setText(m_note.CompanyName);
    m_ui->txtSourceAddress->setText(m_note.CompanyAddress);
    m_ui->txtDeliveryName->setText(m_note.DeliveryName);
    m_ui->txtDeliveryAddress->setText(m_note.DeliveryAddress);
    m_ui->txtDeliveryNoteNumber->setText(m_note.DeliveryNoteNumber);
    m_ui->dtDeliveryDate->setDate(m_note.DeliveryDate.ToDate());
    m_ui->dtTradeDate->setDate(m_note.TradeDate.ToDate());
    // A note without an Id (a new take-back) starts on today; a stored note shows its own resume
    // day.
    m_ui->dtResumeDate->setDate(m_note.IsIdUndefined() ? TAppContext::Clock().Today().ToDate()
                                                       : m_note.ResumeDate.ToDate());
    SetButtons();
}

void TfrmResumeDeliveryFromOtherInstitute::LoadStockItemList() {
    TTraceScope trace(TraceClass, "LoadStockItemList");
    THourglass hourglass;
    // Every group of the batch, the settled ones too.
    m_pickEditor->SetList(nullptr);
    m_pickList = TStockService::GetQuantityListOfStocksDeliveredFotOtherInstitute(TAppContext::DataAccess(), m_batchId,
                                                                                  0, false);
    m_pickEditor->SetList(m_pickList.get());
    // The first row becomes current so the user can start typing there.
    if (m_pickList->Count() > 0)
        m_ui->lvMain->setCurrentIndex(m_pickEditor->Model()->index(0, 0));
    SetButtons();
}

void TfrmResumeDeliveryFromOtherInstitute::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    // OK stays disabled until the list is loaded, since m_pickList is null before that.
    m_ui->bbOK->setEnabled(!m_viewMode && user != nullptr && user->HasRight(RightStockHandling) && m_pickList &&
                           m_pickList->SelectedTotal() > 0);
    m_ui->bbDocument->setVisible(true);
    // While editing, the day is always shown. While viewing, it is shown only when the stored day
    // is past day 0, so a note never taken back hides it.
    const bool dayShown = !m_viewMode || m_note.ResumeDate.Days() > 0;
    m_ui->dtResumeDate->setVisible(dayShown);
    m_ui->lblResumeDate->setVisible(dayShown);
}

void TfrmResumeDeliveryFromOtherInstitute::SetReadonly() {
    TTraceScope trace(TraceClass, "SetReadonly");
    // m_viewMode keeps OK disabled in SetButtons and skips the discard question in reject.
    m_viewMode = true;
    m_pickEditor->SetReadOnly(true);
    m_ui->dtResumeDate->setEnabled(false);
    m_ui->bbOK->setEnabled(false);
    SetButtons();
}

bool TfrmResumeDeliveryFromOtherInstitute::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    // The date rules compare the chosen day with the trade day, with the resume day as loaded, and
    // with today.
    const QStringList messages =
        TResumeDeliveryRules::DateMessages(TDateTime::FromDate(m_ui->dtResumeDate->date()), m_note.TradeDate,
                                           m_previousResumeDate, TAppContext::Clock().Today());
    if (messages.isEmpty())
        return trace.Result(true);
    QString text;
    for (const QString& message : messages)
        text += Translate(message) + QLatin1Char('\n');
    ShowMessageBox(this, mkError, text);
    return trace.Result(false);
}

void TfrmResumeDeliveryFromOtherInstitute::ViewToDeliveryNote() {
    TTraceScope trace(TraceClass, "ViewToDeliveryNote");
    // The lines are rebuilt from the pick list with the chosen resume day, and the current time as
    // their timestamp.
    TDeliveryNoteLines::SetResumeLines(m_note, *m_pickList, m_batchId, m_operation.Id,
                                       TDateTime::FromDate(m_ui->dtResumeDate->date()), TAppContext::Clock().Now());
}

bool TfrmResumeDeliveryFromOtherInstitute::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        THourglass hourglass;
        ViewToDeliveryNote();
        // A new note in the hand-over's batch; its number is the hand-over's and is not checked.
        TDeliveryNoteService::SaveResumeDeliveryNote(TAppContext::DataAccess(), m_note, m_batchId);
    } catch (const EDeliveryNoteRefused& refusal) {
        ShowMessageBox(this, mkError, refusal.Message());
        return trace.Result(false);
    } catch (...) {
        DisplayError(this, Translate(QString::fromUtf8(MsgSaveError)), GetExceptionText());
        return trace.Result(false);
    }
    ShowMessageBox(this, mkInformation, Translate(QString::fromUtf8(MsgSaved)));
    return trace.Result(true);
}

void TfrmResumeDeliveryFromOtherInstitute::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // The save is attempted only after the day passes, and the dialog closes only after a
    // successful save.
    if (IsValid() && Save())
        accept();
}

void TfrmResumeDeliveryFromOtherInstitute::bbDocumentClick() {
    TTraceScope trace(TraceClass, "bbDocumentClick");
    TDeliveryReport::OpenOrRecreate(this, m_note);
}

void TfrmResumeDeliveryFromOtherInstitute::reject() {
    // Esc with an open cell edit only cancels that edit and keeps the dialog open. A second Esc
    // then reaches the discard check.
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        return;
    }
    if (!m_viewMode && !m_enteredData.MayDiscard(this, PicksState()))
        return;
    QDialog::reject();
}

void TfrmResumeDeliveryFromOtherInstitute::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_enteredData.Remember(this, PicksState());
}

// Only the selected quantities count; two groups with 2 and 0 give "2 0". The text is empty while
// no list is loaded.
QString TfrmResumeDeliveryFromOtherInstitute::PicksState() const {
    QStringList picks;
    for (int i = 0; m_pickList && i < m_pickList->Count(); ++i)
        picks << QString::number(m_pickList->GetItem(i)->SelectedQuantity);
    return picks.join(QLatin1Char(' '));
}

void TfrmResumeDeliveryFromOtherInstitute::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while an open edit is cancelled. Otherwise
    // QDialog::closeEvent goes on through reject, which asks before discarding.
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
