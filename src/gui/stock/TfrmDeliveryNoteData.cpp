/*
 * Builds and runs the dialog that records a delivery note. The static entry points create or load
 * a note, build the dialog over it and run it modally. The constructor wires the buttons and the
 * line table. DeliveryNoteToView then fills the header: defaults from the settings and a reserved
 * sequence number for a new note, stored values otherwise. UpdateCtrls enables the commands from
 * the user's right and the selected line. Lines are added, changed and deleted directly in
 * m_note.StockItems, and each change is followed by a model refresh. On OK, IsValid checks the
 * fields, Save copies them into the note and stores it, and a numbered note is previewed as a
 * report before the dialog closes.
 */
#include "gui/stock/TfrmDeliveryNoteData.h"
#include "ui_TfrmDeliveryNoteData.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TSequenceService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteLines.h"
#include "core/stock/TDeliveryNoteValidator.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/THourglass.h"
#include "gui/common/TItemTableModel.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/reporting/TDeliveryReport.h"
#include "gui/stock/TfrmStockItemData.h"
#include "gui/stock/TfrmStockMovement.h"

#include <QCalendarWidget>
#include <QSignalBlocker>

namespace {
constexpr const char* TraceClass = "TfrmDeliveryNoteData";

// Used for all three date fields of the dialog.
void PrepareDateEdit(QDateEdit* edit) {
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    edit->setLocale(hungarian);
    edit->calendarWidget()->setLocale(hungarian);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    // The zero date of a note that has none.
    edit->setMinimumDate(QDate(1899, 12, 30));
}

// Correction lines are drawn in navy and cancellation lines in maroon. Every other line gets a
// default-constructed, invalid QColor.
QColor LineColor(const TStockItem& line) {
    switch (TDeliveryNoteMode::LineColor(line.OperationRef)) {
    case TDeliveryNoteMode::lcCorrection:
        return QColor(0, 0, 128); // navy
    case TDeliveryNoteMode::lcCancellation:
        return QColor(128, 0, 0); // maroon
    default:
        return QColor();
    }
}

// Columns of the line table: the name, the expiry date (the text "NA" when the line has none), the
// quantity as the stock rules format it, and the display name of the line's operation.
QList<TItemTableModel::TColumn> LineColumns() {
    using TItem = TStockItem;
    return TItemColumns<TItem>()
        .Add(
            QStringLiteral("Megnevezés"), [](const TItem& line) { return line.TTTName; }, 260)
        .Add(
            QStringLiteral("Lejárat dátuma"),
            [](const TItem& line) { return DateToTextOrDefault(QStringLiteral("NA"), line.ExpirationDate); }, 100)
        .AddNumber(
            QStringLiteral("Mennyiség"), [](const TItem& line) { return TStockPickRules::QuantityText(line.Quantity); },
            80)
        .Add(QStringLiteral("Kapcsolódó művelet"),
             [](const TItem& line) { return TOperationTypes::DisplayName(line.OperationRef); })
        .Columns();
}

// A stored note whose lines name a known operation; null otherwise.
std::unique_ptr<TDeliveryNote> StoredNote(int32_t deliveryNoteId, int32_t* relatedOperation) {
    // relatedOperation is written before the operation check, so the caller gets the note's
    // operation even when an unknown one makes this return null.
    std::unique_ptr<TDeliveryNote> note =
        TDeliveryNoteService::GetDeliveryNote(TAppContext::DataAccess(), deliveryNoteId, true);
    if (!note)
        return nullptr;
    *relatedOperation = note->RelatedOperationType();
    if (!TOperationTypes::IsValidOperationType(*relatedOperation))
        return nullptr;
    return note;
}
} // namespace

// The note lives on the stack for the whole run, because the dialog only keeps a reference to it.
// The result is true only on Accepted, and only bbOKClick accepts, after a successful save.
bool TfrmDeliveryNoteData::AddDeliveryNote(QWidget* owner, const TOperationType& operation) {
    TTraceScope trace(TraceClass, "AddDeliveryNote", {owner, operation.Id});
    TDeliveryNote note;
    TfrmDeliveryNoteData dialog(owner, operation, note);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmDeliveryNoteData::StockWithdraw(QWidget* owner) {
    TTraceScope trace(TraceClass, "StockWithdraw", {owner});
    TDeliveryNote note;
    TfrmDeliveryNoteData dialog(owner, TOperationTypes::GetOperationType(TOperationTypes::Withdrawal), note);
    // The main window offers the withdrawal to every user, so its lines must not wait for the stock right.
    dialog.m_rightFree = true;
    // Called again because the constructor already enabled the buttons while m_rightFree was still
    // false.
    dialog.UpdateCtrls();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmDeliveryNoteData::CorrectDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    TTraceScope trace(TraceClass, "CorrectDeliveryNote", {owner, deliveryNoteId});
    int32_t related = 0;
    std::unique_ptr<TDeliveryNote> note = StoredNote(deliveryNoteId, &related);
    if (!note)
        return trace.Result(false);
    // The dialog runs under the correction operation derived from the note's related operation,
    // not under the note's own operation.
    const int32_t correction = TDeliveryNoteMode::CorrectionOperation(related);
    TfrmDeliveryNoteData dialog(owner, TOperationTypes::GetOperationType(correction), *note);
    // rmCorrection locks the header fields but leaves the line commands to UpdateCtrls, so lines
    // can still be changed.
    dialog.SetReadonly(rmCorrection);
    dialog.DeliveryNoteToView();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmDeliveryNoteData::ViewDeliveryNote(QWidget* owner, int32_t deliveryNoteId) {
    TTraceScope trace(TraceClass, "ViewDeliveryNote", {owner, deliveryNoteId});
    int32_t related = 0;
    std::unique_ptr<TDeliveryNote> note = StoredNote(deliveryNoteId, &related);
    if (!note)
        return trace.Result(false);
    // Unlike a correction, the view uses the note's own related operation.
    TfrmDeliveryNoteData dialog(owner, TOperationTypes::GetOperationType(related), *note);
    // rmView sets m_viewMode, so OK stays disabled and Esc closes without asking.
    dialog.SetReadonly(rmView);
    dialog.DeliveryNoteToView();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmDeliveryNoteData::TfrmDeliveryNoteData(QWidget* parent, const TOperationType& operation, TDeliveryNote& note)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDeliveryNoteData>()), m_note(note), m_operation(operation),
      m_mode(operation.Kind), m_model(new TItemTableModel(this)) {
    TTraceScope trace(TraceClass, "Create", {parent, operation.Id, &note});
    m_ui->setupUi(this);
    setWindowTitle(m_operation.Name);
    m_ui->lblHeader->setText(m_operation.Name);
    PrepareDateEdit(m_ui->dtDeliveryDate);
    PrepareDateEdit(m_ui->dtTradeDate);
    PrepareDateEdit(m_ui->dtResumeDate);
    // The resume day is shown only for a viewed taking back that has one (see UpdateCtrls), and
    // the document button only where the mode allows it.
    m_ui->dtResumeDate->setEnabled(false);
    m_ui->dtResumeDate->hide();
    m_ui->lblResumeDate->hide();
    m_ui->bbDocument->hide();

    m_model->SetColumns(LineColumns());
    m_model->SetRowColor(TItemColumns<TStockItem>::RowColor(LineColor));
    m_model->PrepareView(m_ui->lvMain);
    // The lines stay in the note's order.
    m_ui->lvMain->setSortingEnabled(false);
    // The model points at the note's own list, not a copy, so line edits appear after SetList or
    // Refresh.
    m_model->SetList(&m_note.StockItems);

    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmDeliveryNoteData::bbOKClick);
    connect(m_ui->bbNew, &QPushButton::clicked, this, &TfrmDeliveryNoteData::bbNewClick);
    connect(m_ui->bbModify, &QPushButton::clicked, this, &TfrmDeliveryNoteData::bbModifyClick);
    connect(m_ui->bbDelete, &QPushButton::clicked, this, &TfrmDeliveryNoteData::bbDeleteClick);
    connect(m_ui->bbDocument, &QPushButton::clicked, this, &TfrmDeliveryNoteData::bbDocumentClick);
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmDeliveryNoteData::lvMainChange);
    connect(m_ui->chkExpiredItemsOnly, &QCheckBox::toggled, this, &TfrmDeliveryNoteData::chkExpiredItemsOnlyClick);
    // Only the user's choice: selecting an entry from the program does not open the reason field.
    connect(m_ui->cbReason, &QComboBox::activated, this, &TfrmDeliveryNoteData::cbReasonSelect);
    // Cuts the text to ReasonDetailsMaxLength; pasting 300 characters keeps the first 255. The
    // blocker stops setPlainText from re-entering this handler, and the cursor is moved back to
    // the end because replacing the text resets it.
    connect(m_ui->memReasonDetails, &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit* memo = m_ui->memReasonDetails;
        if (memo->toPlainText().size() > ReasonDetailsMaxLength) {
            const QSignalBlocker blocker(memo);
            memo->setPlainText(memo->toPlainText().left(ReasonDetailsMaxLength));
            memo->moveCursor(QTextCursor::End);
        }
    });

    if (m_mode.IsWithdrawal()) {
        m_ui->cbReason->addItem(QString::fromUtf8(ReasonExpired));
        m_ui->cbReason->addItem(QString::fromUtf8(ReasonOther));
        // Brings the reason combo and the details field into line with the checkbox's starting
        // state. isVisible() is still false here, so no confirmation is asked.
        chkExpiredItemsOnlyClick(m_ui->chkExpiredItemsOnly->isChecked());
    } else {
        m_ui->pnlReason->hide();
    }

    DeliveryNoteToView();
    UpdateCtrls();
    // Without the reason panel the window is that much lower; the line list keeps its width.
    resize(qMax(width(), 760), sizeHint().height());
}

TfrmDeliveryNoteData::~TfrmDeliveryNoteData() = default;

void TfrmDeliveryNoteData::DeliveryNoteToView() {
    TTraceScope trace(TraceClass, "DeliveryNoteToView");
    THourglass hourglass;
    // An Id of zero or below marks a note that has not been stored yet.
    if (m_note.Id <= 0) {
        const TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
        // The parties are worked out on a copy: the note itself takes what the fields hold when it is saved.
        TDeliveryNote parties(m_note, false);
        m_mode.FillNewNoteParties(parties, settings);
        m_ui->txtSourceName->setText(parties.CompanyName);
        m_ui->txtSourceAddress->setText(parties.CompanyAddress);
        m_ui->txtDeliveryName->setText(parties.DeliveryName);
        m_ui->txtDeliveryAddress->setText(parties.DeliveryAddress);
        if (m_mode.HasDocumentNumber()) {
            // The sequence is reserved only once per dialog, so filling the view again shows the
            // same number.
            if (!m_reservation)
                m_reservation = TSequenceService::GetSequence(TAppContext::DataAccess(), m_operation);
            // The generated number is longer than a typed one may be.
            m_ui->txtDeliveryNoteNumber->setMaxLength(32767);
            m_ui->txtDeliveryNoteNumber->setText(m_reservation->GetNumberText(settings));
        } else {
            m_ui->txtDeliveryNoteNumber->clear();
        }
        const QDate today = TAppContext::Clock().Today().ToDate();
        m_ui->dtDeliveryDate->setDate(today);
        m_ui->dtTradeDate->setDate(today);
        m_ui->dtResumeDate->setDate(today);
    } else {
        m_ui->txtSourceName->setText(m_note.CompanyName);
        m_ui->txtSourceAddress->setText(m_note.CompanyAddress);
        m_ui->txtDeliveryName->setText(m_note.DeliveryName);
        m_ui->txtDeliveryAddress->setText(m_note.DeliveryAddress);
        // A stored number is shown whole, also a generated one.
        m_ui->txtDeliveryNoteNumber->setMaxLength(32767);
        m_ui->txtDeliveryNoteNumber->setText(m_note.DeliveryNoteNumber);
        m_ui->dtDeliveryDate->setDate(m_note.DeliveryDate.ToDate());
        m_ui->dtTradeDate->setDate(m_note.TradeDate.ToDate());
        m_ui->dtResumeDate->setDate(m_note.ResumeDate.ToDate());
        // The stored reason is matched case-insensitively against the combo entries. When nothing
        // matches, for example an own text or a note whose combo is empty, the last entry is
        // selected and the text goes into the details field. With an empty combo, count()-1 is -1,
        // which clears the selection.
        int reason = -1;
        for (int i = 0; i < m_ui->cbReason->count() && reason < 0; ++i)
            if (m_ui->cbReason->itemText(i).compare(m_note.DeliveryReason, Qt::CaseInsensitive) == 0)
                reason = i;
        if (reason >= 0) {
            m_ui->cbReason->setCurrentIndex(reason);
        } else {
            m_ui->cbReason->setCurrentIndex(m_ui->cbReason->count() - 1);
            m_ui->memReasonDetails->setPlainText(m_note.DeliveryReason);
            QPalette palette = m_ui->memReasonDetails->palette();
            palette.setColor(QPalette::Base, Qt::white);
            m_ui->memReasonDetails->setPalette(palette);
        }
    }
    m_ui->txtSourceName->setReadOnly(m_mode.IsSourceReadOnly());
    m_ui->txtSourceAddress->setReadOnly(m_mode.IsSourceReadOnly());
    m_ui->txtDeliveryName->setReadOnly(m_mode.IsReceiverReadOnly());
    m_ui->txtDeliveryAddress->setReadOnly(m_mode.IsReceiverReadOnly());
    m_ui->txtDeliveryNoteNumber->setReadOnly(m_mode.IsNumberReadOnly());
    // What the program fills in looks filled in, and the cursor starts where the user has to type.
    QLineEdit* firstEditable = nullptr;
    // Read-only fields take the window colour as their background. Focus goes to the first
    // writable field in this order.
    for (QLineEdit* field : {m_ui->txtSourceName, m_ui->txtSourceAddress, m_ui->txtDeliveryName,
                             m_ui->txtDeliveryAddress, m_ui->txtDeliveryNoteNumber}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, field->isReadOnly() ? palette.color(QPalette::Window) : QColor(Qt::white));
        field->setPalette(palette);
        // Tab passes over what the program filled in: typing there would go nowhere.
        field->setFocusPolicy(field->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
        if (firstEditable == nullptr && !field->isReadOnly())
            firstEditable = field;
    }
    if (firstEditable != nullptr)
        firstEditable->setFocus();
    UpdateStockItemList();
}

void TfrmDeliveryNoteData::ViewToDeliveryNote() {
    TTraceScope trace(TraceClass, "ViewToDeliveryNote");
    m_note.CompanyName = m_ui->txtSourceName->text();
    m_note.CompanyAddress = m_ui->txtSourceAddress->text();
    m_note.DeliveryName = m_ui->txtDeliveryName->text();
    m_note.DeliveryAddress = m_ui->txtDeliveryAddress->text();
    m_note.DeliveryNoteNumber = m_ui->txtDeliveryNoteNumber->text();
    m_note.DeliveryDate = TDateTime::FromDate(m_ui->dtDeliveryDate->date());
    m_note.TradeDate = TDateTime::FromDate(m_ui->dtTradeDate->date());
    // The details field is enabled only while the last reason is chosen, so only then is its text
    // saved instead of the combo entry.
    m_note.DeliveryReason =
        m_ui->memReasonDetails->isEnabled() ? m_ui->memReasonDetails->toPlainText() : m_ui->cbReason->currentText();
    // Every line takes the trade date as its stock date, so lines added before the date was
    // changed follow it.
    for (int i = 0; i < m_note.StockItems.Count(); ++i)
        m_note.StockItems.GetItem(i)->StockDate = m_note.TradeDate;
}

void TfrmDeliveryNoteData::UpdateStockItemList() {
    TTraceScope trace(TraceClass, "UpdateStockItemList");
    m_model->SetList(&m_note.StockItems);
    UpdateCtrls();
}

void TfrmDeliveryNoteData::UpdateCtrls() {
    const TUser* user = TAppContext::CurrentUser();
    // Commands are allowed only when not viewing, when a user is logged in, and when the entry is
    // right-free or the user holds the stock-handling right.
    const bool allowed = !m_viewMode && user != nullptr && (m_rightFree || user->HasRight(RightStockHandling));
    const TStockItem* selected = SelectedLine();
    m_ui->bbOK->setEnabled(allowed);
    m_ui->bbNew->setEnabled(allowed);
    // Modify and delete also depend on the selected line, through the mode's rules; nothing
    // selected passes null.
    m_ui->bbModify->setEnabled(m_mode.CanModifyLine(allowed, selected));
    m_ui->bbDelete->setEnabled(TDeliveryNoteMode::CanDeleteLine(allowed, selected));
    m_ui->bbDocument->setVisible(m_mode.IsDocumentButtonVisible(m_note.Id));
    // Applies only to a viewed taking back, where the line commands give way to the document
    // button.
    if (m_viewMode && m_mode.Kind() == TDeliveryNoteMode::KindResumeFromOtherInstitute) {
        // A taking back viewed: its record instead of the line commands, and the day it came back, if any.
        m_ui->bbNew->hide();
        m_ui->bbModify->hide();
        m_ui->bbDelete->hide();
        m_ui->bbDocument->show();
        const bool resumed = !m_note.ResumeDate.IsZero();
        m_ui->dtResumeDate->setVisible(resumed);
        m_ui->lblResumeDate->setVisible(resumed);
    }
}

// Both modes disable the header fields and hide the expired-items checkbox. Only rmView sets
// m_viewMode, which keeps the commands off in later UpdateCtrls calls and skips the discard
// question in reject. In a correction the reason combo stays enabled.
void TfrmDeliveryNoteData::SetReadonly(TReadonlyMode mode) {
    TTraceScope trace(TraceClass, "SetReadonly", {int(mode)});
    for (QWidget* field :
         {static_cast<QWidget*>(m_ui->txtSourceName), static_cast<QWidget*>(m_ui->txtSourceAddress),
          static_cast<QWidget*>(m_ui->txtDeliveryName), static_cast<QWidget*>(m_ui->txtDeliveryAddress),
          static_cast<QWidget*>(m_ui->txtDeliveryNoteNumber), static_cast<QWidget*>(m_ui->dtDeliveryDate),
          static_cast<QWidget*>(m_ui->dtTradeDate)})
        field->setEnabled(false);
    m_ui->chkExpiredItemsOnly->hide();
    if (mode == rmView) {
        m_viewMode = true;
        m_ui->bbNew->setEnabled(false);
        m_ui->bbDelete->setEnabled(false);
        m_ui->cbReason->setEnabled(false);
        m_ui->bbOK->setEnabled(false);
    }
    UpdateCtrls();
}

bool TfrmDeliveryNoteData::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    // The validator gets the field values rather than the note, because the note is only written
    // in Save.
    TDeliveryNoteValidator::TEntry entry;
    entry.Kind = m_mode.Kind();
    entry.SourceName = m_ui->txtSourceName->text();
    entry.SourceAddress = m_ui->txtSourceAddress->text();
    entry.DeliveryNoteNumber = m_ui->txtDeliveryNoteNumber->text();
    entry.DeliveryAddress = m_ui->txtDeliveryAddress->text();
    entry.DeliveryDate = TDateTime::FromDate(m_ui->dtDeliveryDate->date());
    entry.TradeDate = TDateTime::FromDate(m_ui->dtTradeDate->date());
    entry.LineCount = m_note.StockItems.Count();
    entry.ReasonDetailsEnabled = m_ui->memReasonDetails->isEnabled();
    entry.ReasonDetails = m_ui->memReasonDetails->toPlainText();
    const QStringList messages = TDeliveryNoteValidator::FieldMessages(entry, TAppContext::Clock().Today());
    if (messages.isEmpty())
        return trace.Result(true);
    // All findings are translated and joined with newlines into a single error box.
    QString text;
    for (const QString& message : messages)
        text += Translate(message) + QLatin1Char('\n');
    ShowMessageBox(this, mkError, text);
    return trace.Result(false);
}

// There are three outcomes. A refusal from a save-time rule shows its own message, and any other
// exception shows the general error with the exception text. Both keep the dialog open for another
// try.
TfrmDeliveryNoteData::TSaveResult TfrmDeliveryNoteData::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        THourglass hourglass;
        ViewToDeliveryNote();
        // The last rule (the stock of an issue, the number of a receipt) is checked inside the save's own
        // transaction, against the data as it is when the note is written.
        TDeliveryNoteService::SaveDeliveryNote(TAppContext::DataAccess(), m_operation, m_note, m_reservation.get(),
                                               TAppContext::Clock().Today());
    } catch (const EDeliveryNoteRefused& refusal) {
        ShowMessageBox(this, mkError, Translate(refusal.Message()) + QLatin1Char('\n'));
        return trace.Result(srRefused);
    } catch (...) {
        DisplayError(this, Translate(QString::fromUtf8(MsgSaveError)), GetExceptionText());
        return trace.Result(srFailed);
    }
    ShowMessageBox(this, mkInformation, Translate(QString::fromUtf8(MsgSaved)));
    return trace.Result(srSaved);
}

void TfrmDeliveryNoteData::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    if (!IsValid())
        return;
    // A note that was not stored is neither printed nor closed: its number was not committed, so a record
    // printed for it would be replaced by the next note that gets the same number.
    if (Save() != srSaved)
        return;
    // Only modes with a generated number produce a printed record.
    if (m_mode.HasDocumentNumber())
        TDeliveryReport::PrepareAndPreview(this, m_note);
    accept();
}

void TfrmDeliveryNoteData::bbNewClick() {
    TTraceScope trace(TraceClass, "bbNewClick");
    // Issue modes pick from the stock through the movement dialog, which receives the note's
    // current lines and the filter from the expired-items checkbox. A cancelled pick returns null
    // and adds nothing.
    if (m_mode.IsIssue()) {
        const std::unique_ptr<TStockQuantityItemList> picks =
            TfrmStockMovement::Execute(this, 0, m_mode.PickerExpirationFilter(m_ui->chkExpiredItemsOnly->isChecked()),
                                       &m_note.StockItems, nullptr, m_operation);
        if (picks)
            TDeliveryNoteLines::AddPickedLines(m_note, *picks, m_operation.Id, TAppContext::Clock().Now());
    } else {
        // Other modes edit one new line, which is added only when the editor returns true. A new
        // note passes its unstored Id as the line's DeliveryNoteRef.
        TStockItem line;
        line.OperationRef = m_operation.Id;
        line.DeliveryNoteRef = m_note.Id;
        if (TfrmStockItemData::EditStockItem(this, line))
            m_note.StockItems.Add(std::make_unique<TStockItem>(line));
    }
    UpdateStockItemList();
}

void TfrmDeliveryNoteData::bbModifyClick() {
    TTraceScope trace(TraceClass, "bbModifyClick");
    TStockItem* line = SelectedLine();
    if (line == nullptr)
        return;
    // The editor works on a copy whose operation is mapped by ModifiedLineOperation. Only the
    // quantity is taken back, so other changes the editor makes are dropped, and cancelling leaves
    // the line as it was.
    TStockItem copy(*line);
    copy.OperationRef = TDeliveryNoteMode::ModifiedLineOperation(copy.OperationRef);
    if (TfrmStockItemData::EditStockItem(this, copy)) {
        line->Quantity = copy.Quantity;
        m_model->Refresh();
        UpdateCtrls();
    }
}

void TfrmDeliveryNoteData::bbDeleteClick() {
    TTraceScope trace(TraceClass, "bbDeleteClick");
    TStockItem* line = SelectedLine();
    if (line == nullptr)
        return;
    if (ShowMessageBox(this, mkConfirmation, Translate(QString::fromUtf8(MsgConfirmDelete))) != mbYes)
        return;
    // IndexOf finds the position of the selected pointer in the note's list.
    m_note.StockItems.Delete(m_note.StockItems.IndexOf(line));
    UpdateStockItemList();
}

void TfrmDeliveryNoteData::bbDocumentClick() {
    TTraceScope trace(TraceClass, "bbDocumentClick");
    std::unique_ptr<TDeliveryNote> note;
    // A note with no lines in memory is reloaded from storage by its Id; otherwise a copy of the
    // note in memory is used.
    if (m_note.StockItems.Count() == 0)
        note = TDeliveryNoteService::GetDeliveryNote(TAppContext::DataAccess(), m_note.Id, true);
    else
        note = std::make_unique<TDeliveryNote>(m_note, true);
    if (note)
        TDeliveryReport::OpenOrRecreate(this, *note);
}

void TfrmDeliveryNoteData::lvMainChange() {
    // In view mode the buttons keep what SetReadonly and UpdateCtrls set, so a selection change
    // does not enable them.
    if (!m_viewMode)
        UpdateCtrls();
}

void TfrmDeliveryNoteData::chkExpiredItemsOnlyClick(bool checked) {
    // Guards against re-entry: setChecked(!checked) after a refusal fires toggled again, and that
    // call returns at once.
    if (m_switchingExpiredItems)
        return;
    TTraceScope trace(TraceClass, "chkExpiredItemsOnlyClick", {checked});
    m_switchingExpiredItems = true;
    // Picked lines belong to the kind of stock they were picked from: switching drops them, if the user agrees.
    if (isVisible() && m_ui->chkExpiredItemsOnly->isVisible() && m_note.StockItems.Count() > 0) {
        if (ShowMessageBox(this, mkConfirmation, Translate(QString::fromUtf8(MsgConfirmSwitch))) != mbYes) {
            m_ui->chkExpiredItemsOnly->setChecked(!checked);
            m_switchingExpiredItems = false;
            return;
        }
        m_note.StockItems.Clear();
        UpdateStockItemList();
    }
    // Checked, the combo is enabled and starts on the first reason. Unchecked, it is disabled on
    // the last reason, which opens the details field. userChoice is false, so the focus does not
    // move.
    if (checked) {
        m_ui->cbReason->setEnabled(true);
        if (m_ui->cbReason->currentIndex() < 0)
            m_ui->cbReason->setCurrentIndex(0);
    } else {
        m_ui->cbReason->setEnabled(false);
        m_ui->cbReason->setCurrentIndex(m_ui->cbReason->count() - 1);
    }
    SetReasonDetails(false);
    m_switchingExpiredItems = false;
}

void TfrmDeliveryNoteData::cbReasonSelect(int index) {
    TTraceScope trace(TraceClass, "cbReasonSelect", {index});
    SetReasonDetails(true);
}

void TfrmDeliveryNoteData::SetReasonDetails(bool userChoice) {
    QPlainTextEdit* memo = m_ui->memReasonDetails;
    // The field opens only for the last entry of a non-empty combo; with two reasons, index 1
    // opens it and index 0 closes it.
    const bool own = m_ui->cbReason->count() > 0 && m_ui->cbReason->currentIndex() == m_ui->cbReason->count() - 1;
    memo->setEnabled(own);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, own ? QColor(Qt::white) : palette.color(QPalette::Button));
    memo->setPalette(palette);
    if (own && userChoice)
        memo->setFocus();
}

void TfrmDeliveryNoteData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown, the dialog holds what it was opened with; the user's entries start from here.
    m_enteredData.Remember(this, LinesState());
}

void TfrmDeliveryNoteData::reject() {
    // MayDiscard compares the current lines with the text remembered in showEvent.
    if (!m_viewMode && !m_enteredData.MayDiscard(this, LinesState()))
        return;
    QDialog::reject();
}

// Each line becomes Id:OperationRef:TTTRef:expiry days:quantity, and the lines are joined with
// spaces. For example, a line with Id 0, operation 5, ref 12, 45000 days and quantity 2 gives
// "0:5:12:45000:2".
QString TfrmDeliveryNoteData::LinesState() const {
    QStringList lines;
    for (int i = 0; i < m_note.StockItems.Count(); ++i) {
        const TStockItem& line = *m_note.StockItems.GetItem(i);
        lines << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(line.Id)
                     .arg(line.OperationRef)
                     .arg(line.TTTRef)
                     .arg(line.ExpirationDate.Days())
                     .arg(line.Quantity);
    }
    return lines.join(QLatin1Char(' '));
}

TStockItem* TfrmDeliveryNoteData::SelectedLine() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    // Only the first selected row counts. The model's item is a pointer into the note's own list.
    return rows.isEmpty() ? nullptr : static_cast<TStockItem*>(m_model->ItemAt(rows.first().row()));
}
