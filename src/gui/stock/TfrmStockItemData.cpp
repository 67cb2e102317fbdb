/*
 * Wraps the stock line editor frame in a dialog with four entry points: editing a delivery-note
 * receipt line in memory, adding or correcting opening stock in the database, and viewing a line
 * read-only. Each entry point builds the dialog over a line (the caller's, a local one or one
 * fetched by Id), fills the frame through ShowDialog and runs it modally. On OK the frame
 * validates, Save copies the fields back into the line and, only with the save flag, stores it
 * through the stock item service. The dialog then closes with Accepted even when storing failed.
 */
#include "gui/stock/TfrmStockItemData.h"
#include "ui_TfrmStockItemData.h"

#include "core/base/TLogHelper.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TStockItemService.h"
#include "core/services/TStockService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/stock/TframeStockItemData.h"

namespace {
constexpr const char* TraceClass = "TfrmStockItemData";

// The view is filled inside its own scope, so the hourglass is gone before the modal loop starts.
bool ShowDialog(TfrmStockItemData& dialog, bool readOnly = false) {
    {
        THourglass hourglass;
        dialog.StockItemToView();
    }
    // After the view is filled, which enables the fields by their rules.
    if (readOnly)
        dialog.SetReadonly();
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

bool TfrmStockItemData::EditStockItem(QWidget* owner, TStockItem& line) {
    TTraceScope trace(TraceClass, "EditStockItem", {owner, &line});
    // The save flag is false, so OK only writes the fields back into the caller's line and stores
    // nothing.
    TfrmStockItemData dialog(owner, false, line);
    return trace.Result(ShowDialog(dialog));
}

bool TfrmStockItemData::AddStockItem(QWidget* owner) {
    TTraceScope trace(TraceClass, "AddStockItem", {owner});
    TStockItem line;
    // A local line with no Id, so Save takes the PutOpeningStock branch. The dialog caption is the
    // name of this operation type.
    line.OperationRef = TOperationTypes::OpeningStock;
    TfrmStockItemData dialog(owner, true, line);
    // The opening stock is offered to every user by the main window, with or without the stock right.
    dialog.m_ui->bbOK->setEnabled(true);
    return trace.Result(ShowDialog(dialog));
}

bool TfrmStockItemData::CorrectStockItem(QWidget* owner, int32_t stockItemId) {
    TTraceScope trace(TraceClass, "CorrectStockItem", {owner, stockItemId});
    std::unique_ptr<TStockItem> line = TStockService::GetStockItem(TAppContext::DataAccess(), stockItemId);
    if (!line)
        return trace.Result(false);
    // The fetched line keeps its Id and gets the correction operation. Save corrects it only if
    // this operation type's Kind is 2; otherwise OK stores nothing and shows no message.
    line->OperationRef = TOperationTypes::OpeningStockCorrection;
    TfrmStockItemData dialog(owner, true, *line);
    return trace.Result(ShowDialog(dialog));
}

bool TfrmStockItemData::ViewStockItem(QWidget* owner, TStockItem& line) {
    TTraceScope trace(TraceClass, "ViewStockItem", {owner, &line});
    TfrmStockItemData dialog(owner, false, line);
    return trace.Result(ShowDialog(dialog, true));
}

TfrmStockItemData::TfrmStockItemData(QWidget* parent, bool saveToDatabase, TStockItem& line)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmStockItemData>()), m_line(line), m_saveToDatabase(saveToDatabase) {
    TTraceScope trace(TraceClass, "Create", {parent, saveToDatabase, &line});
    m_ui->setupUi(this);
    const QString caption = TOperationTypes::GetOperationType(line.OperationRef).Name;
    setWindowTitle(caption);
    m_ui->lblHeader->setText(caption);
    // The opening-stock day from the settings is handed to the frame, which may change it.
    // ViewToStockItem reads it back for PutOpeningStock.
    m_stockOpenDate = TAppContext::KalvoSettingsService().GetSettings().StockOpenDate;
    m_frame = new TframeStockItemData(m_ui->pnlMain, m_stockOpenDate, m_line);
    const TUser* user = TAppContext::CurrentUser();
    // OK is enabled only for a logged-in user with the stock right. AddStockItem overrides this
    // after construction, and SetReadonly disables it again.
    m_ui->bbOK->setEnabled(user != nullptr && user->HasRight(RightStockHandling));
    // The editor's fields first, then the buttons: the editor is made after the buttons, so by default the
    // tab order began at OK.
    setTabOrder(m_frame->LastTabStop(), m_ui->bbOK);
    setTabOrder(m_ui->bbOK, m_ui->bbCancel);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmStockItemData::bbOKClick);
}

TfrmStockItemData::~TfrmStockItemData() = default;

void TfrmStockItemData::StockItemToView() {
    m_frame->StockItemToView();
    m_frame->FocusFirstField();
}

void TfrmStockItemData::SetReadonly() {
    m_ui->bbOK->setEnabled(false);
    m_frame->SetReadonly();
}

void TfrmStockItemData::ViewToStockItem() {
    TTraceScope trace(TraceClass, "ViewToStockItem");
    m_frame->ViewToStockItem();
    // Picks up the possibly edited opening-stock day, which the line itself does not carry.
    m_stockOpenDate = m_frame->StockOpenDate();
}

void TfrmStockItemData::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        THourglass hourglass;
        ViewToStockItem();
        // Without the save flag the caller takes the edited line over.
        if (!m_saveToDatabase)
            return;
        // A line without an Id is new opening stock, stored together with the day. A stored line
        // is corrected only when its operation kind is 2; any other kind returns without storing
        // or a message.
        if (m_line.IsIdUndefined())
            TStockItemService::PutOpeningStock(TAppContext::DataAccess(), TAppContext::KalvoSettingsService(), m_line,
                                               m_stockOpenDate);
        else if (TOperationTypes::GetOperationType(m_line.OperationRef).Kind == 2)
            TStockItemService::CorrectOpeningStock(TAppContext::DataAccess(), m_line);
        else
            return;
        // Shown only after one of the two service calls has returned normally.
        ShowMessageBox(this, mkInformation, Translate(QString::fromUtf8(MsgSaved)));
    } catch (...) {
        // Any exception is reported here and swallowed. bbOKClick still calls accept, so the
        // caller gets true.
        DisplayError(this, Translate(QString::fromUtf8(MsgSaveError)), GetExceptionText());
    }
}

void TfrmStockItemData::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // An invalid frame keeps the dialog open so the user can fix the fields.
    if (!m_frame->IsValid())
        return;
    Save();
    accept();
}
