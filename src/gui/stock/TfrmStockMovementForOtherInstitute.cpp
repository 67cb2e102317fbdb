/*
 * Builds the picker over one hand-over batch at another institution and hands out its pick list.
 * The constructor sets up the form, puts a TPickListEditor over the list view and loads the batch
 * through LoadItems; Execute runs the dialog modally and takes the list only when it is accepted.
 * The first document line supplies both the medicine shown in the disabled chooser and the batch
 * whose quantities are read. An operation whose prescription mode counts its own quantity gets the
 * document lines' quantities added back. The OK button follows the editor's Changed signal, and
 * close or cancel requests first end an open quantity edit.
 */
#include "gui/stock/TfrmStockMovementForOtherInstitute.h"
#include "ui_TfrmStockMovementForOtherInstitute.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TMedicine.h"
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/services/TAppContext.h"
#include "core/services/TMedicineService.h"
#include "core/services/TStockService.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/THourglass.h"
#include "gui/stock/TPickListEditor.h"

#include <QCloseEvent>

namespace {
// Names the class in the trace scope of every method below.
constexpr const char* TraceClass = "TfrmStockMovementForOtherInstitute";

// Every quantity column goes through TStockPickRules, so the picker shows numbers the same way as
// the rest of the stock code.
QString Quantity(double value) {
    return TStockPickRules::QuantityText(value);
}

// Seven columns; only the first, the quantity to take, belongs to the user's pick, and the rest
// show the item's name, expiry and the delivered, resumed, prescribed and available quantities.
QList<TItemTableModel::TColumn> PickColumns() {
    using TItem = TStockQuantityItem;
    return TItemColumns<TItem>()
        .AddNumber(
            QStringLiteral("Kivétel"), [](const TItem& item) { return Quantity(item.SelectedQuantity); }, 60)
        .Add(
            QStringLiteral("Megnevezés"), [](const TItem& item) { return item.TTTName; }, 150)
        .Add(
            QStringLiteral("Érvényesség"),
            [](const TItem& item) { return DateToTextOrDefault(QString(), item.ExpirationDate); }, 85)
        .AddNumber(
            QStringLiteral("Kiadott mennyiség"), [](const TItem& item) { return Quantity(item.DeliveredQuantity); },
            125)
        .AddNumber(
            QStringLiteral("Visszavett mennyiség"), [](const TItem& item) { return Quantity(item.ResumedQuantity); },
            140)
        .AddNumber(
            QStringLiteral("Beváltott mennyiség"), [](const TItem& item) { return Quantity(item.PrescribedQuantity); },
            135)
        .AddNumber(QStringLiteral("Rendelkezésre álló mennyiség"),
                   [](const TItem& item) { return Quantity(item.AvailableQuantity); })
        .Columns();
}

// The modification and the correction of a prescription for another institution replace what it took, so that
// may be taken again.
bool ReusesDocumentLines(const TOperationType& operation) {
    // Decided by the prescription mode of the operation alone, not by the document lines' content.
    return TPrescriptionMode::ForOperation(operation).CountsOwnQuantity();
}
} // namespace

std::unique_ptr<TStockQuantityItemList> TfrmStockMovementForOtherInstitute::Execute(QWidget* owner,
                                                                                    const TStockItemList* documentLines,
                                                                                    const TOperationType& operation) {
    // The trace records the owner and the document lines the dialog was opened with.
    TTraceScope trace(TraceClass, "Execute", {owner, documentLines});
    TfrmStockMovementForOtherInstitute dialog(owner, documentLines, operation);
    // Cancel, Escape or closing the window all return null, and the unaccepted pick list is freed
    // with the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // TakePickList detaches the editor before moving the list out, so the destructor's own detach
    // finds nothing to release.
    return dialog.TakePickList();
}

TfrmStockMovementForOtherInstitute::TfrmStockMovementForOtherInstitute(QWidget* parent,
                                                                       const TStockItemList* documentLines,
                                                                       const TOperationType& operation)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmStockMovementForOtherInstitute>()), m_operation(operation),
      m_documentLines(documentLines) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowTitle(m_operation.Name);
    m_ui->lblHeader->setText(m_operation.Name);
    // The chooser only displays the one medicine named by the first document line; it is never a
    // choice here.
    m_ui->cbMedicineList->setEnabled(false);
    // The editor is a child of the dialog, so Qt deletes it; MsgNotANumber is the text it shows
    // for a typed quantity it cannot read.
    m_pickEditor = new TPickListEditor(this, m_ui->lvMain, PickColumns(), QString::fromUtf8(MsgNotANumber));
    m_pickEditor->SetRequestedField(m_ui->edRequestedQuantity, m_ui->lblRequestedInfo);
    connect(m_pickEditor, &TPickListEditor::Changed, this, &TfrmStockMovementForOtherInstitute::SetOKButton);
    // No check is needed on accept, because SetOKButton keeps the button disabled while nothing is
    // picked.
    connect(m_ui->bbOK, &QPushButton::clicked, this, &QDialog::accept);
    // LoadItems runs before SetOKButton so the button reflects the loaded list; with no document
    // lines m_pickList stays null and the button stays disabled.
    LoadItems();
    SetOKButton();
}

TfrmStockMovementForOtherInstitute::~TfrmStockMovementForOtherInstitute() {
    // The view must not reach the pick list while it is freed (an open editor commits on closing).
    m_pickEditor->SetList(nullptr);
}

void TfrmStockMovementForOtherInstitute::LoadItems() {
    TTraceScope trace(TraceClass, "LoadItems");
    // Null and empty document lines are treated alike: the quantity field is disabled and no list
    // is loaded.
    const bool hasLines = m_documentLines != nullptr && m_documentLines->Count() > 0;
    m_ui->edRequestedQuantity->setEnabled(hasLines);
    if (!hasLines)
        return;
    // Shows the busy cursor while the medicine and the batch quantities are read from the
    // database.
    THourglass hourglass;
    const TStockItem* first = m_documentLines->GetItem(0);
    // When the medicine is not found the chooser stays empty, but the batch quantities are still
    // loaded below.
    if (std::unique_ptr<TMedicine> medicine = TMedicineService::GetMedicine(TAppContext::DataAccess(), first->TTTRef)) {
        m_ui->cbMedicineList->addItem(medicine->Name + QStringLiteral(" - ") + medicine->TK, medicine->Id);
        m_ui->cbMedicineList->setCurrentIndex(0);
    }
    // Only the first line's batch and medicine are read; the other document lines matter only to
    // AddOldQuantities.
    m_pickList = TStockService::GetQuantityListOfStocksDeliveredFotOtherInstitute(TAppContext::DataAccess(),
                                                                                  first->BatchId, first->TTTRef, true);
    // For a modification or correction the document's own quantities are added back, so the user
    // can take them again.
    if (ReusesDocumentLines(m_operation))
        TStockPickRules::AddOldQuantities(*m_pickList, *m_documentLines);
    m_pickEditor->SetList(m_pickList.get());
    // Selecting the first row lets the user start typing a quantity at once; column 0 is the
    // quantity to take.
    if (m_pickList->Count() > 0)
        m_ui->lvMain->setCurrentIndex(m_pickEditor->Model()->index(0, 0));
}

void TfrmStockMovementForOtherInstitute::SetOKButton() {
    // A null list or a total of zero keeps OK disabled, so an accepted dialog always has something
    // picked.
    m_ui->bbOK->setEnabled(m_pickList && m_pickList->SelectedTotal() > 0);
}

std::unique_ptr<TStockQuantityItemList> TfrmStockMovementForOtherInstitute::TakePickList() {
    // Detaching first keeps the view from holding a pointer into the list once it has been moved
    // away.
    m_pickEditor->SetList(nullptr);
    return std::move(m_pickList);
}

void TfrmStockMovementForOtherInstitute::reject() {
    // Escape and the cancel button arrive here; the first press only ends an open edit, a second
    // one closes.
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        return;
    }
    QDialog::reject();
}

void TfrmStockMovementForOtherInstitute::closeEvent(QCloseEvent* event) {
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        // Ignoring the event keeps the window open after the edit is cancelled.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
