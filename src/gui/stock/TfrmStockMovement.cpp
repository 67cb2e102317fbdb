/*
 * Lets the user pick quantities of one medicine from its stock rows by expiry day for a
 * stock-moving operation. The constructor fills the medicine chooser, either with one fixed
 * medicine or with every medicine in stock that the document does not yet hold, behind a prompt
 * item. Each choice loads that medicine's available quantity rows into the pick editor, whose
 * changes drive the OK button. Execute shows a message and returns null when nothing can be
 * offered, returns null on cancel, and otherwise hands the pick list over. Correction operations
 * pass a different flag to the stock service and add the old lines' quantities to the rows.
 */
#include "gui/stock/TfrmStockMovement.h"
#include "ui_TfrmStockMovement.h"

#include "core/base/TLogHelper.h"
#include "core/business/TSortProperty.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TMedicineService.h"
#include "core/services/TStockService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/stock/TPickListEditor.h"

#include <QCloseEvent>
#include <QSignalBlocker>

namespace {
constexpr const char* TraceClass = "TfrmStockMovement";

// Three grid columns: the quantity to take, the expiry day and the quantity available. The first
// two have explicit widths, and the third uses the default.
QList<TItemTableModel::TColumn> PickColumns() {
    return TItemColumns<TStockQuantityItem>()
        .AddNumber(
            QStringLiteral("Kivételezendő mennyiség"),
            [](const TStockQuantityItem& item) { return TStockPickRules::QuantityText(item.SelectedQuantity); }, 175)
        .Add(
            QStringLiteral("Lejárat dátuma"),
            [](const TStockQuantityItem& item) { return DateToTextOrDefault(QString(), item.ExpirationDate); }, 130)
        .AddNumber(QStringLiteral("Rendelkezésre áll"),
                   [](const TStockQuantityItem& item) { return TStockPickRules::QuantityText(item.AvailableQuantity); })
        .Columns();
}
} // namespace

std::unique_ptr<TStockQuantityItemList> TfrmStockMovement::Execute(QWidget* owner, int32_t fixedMedicineId,
                                                                   int32_t expirationFilter,
                                                                   const TStockItemList* documentLines,
                                                                   const TStockItemList* oldLines,
                                                                   const TOperationType& operation) {
    TTraceScope trace(TraceClass, "Execute", {owner, fixedMedicineId, expirationFilter, documentLines, oldLines});
    TfrmStockMovement dialog(owner, operation, fixedMedicineId, expirationFilter, documentLines, oldLines);
    // Checked before exec. If the fixed medicine is not found, or no medicine is left to offer,
    // the dialog is never shown.
    if (!dialog.HasMedicines()) {
        ShowMessageBox(owner, mkInformation, Translate(QString::fromUtf8(MsgNothingInStock)));
        return nullptr;
    }
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // TakePickList detaches the editor before moving the list out, so the dialog's destructor
    // cannot reach the returned list.
    return dialog.TakePickList();
}

TfrmStockMovement::TfrmStockMovement(QWidget* parent, const TOperationType& operation, int32_t fixedMedicineId,
                                     int32_t expirationFilter, const TStockItemList* documentLines,
                                     const TStockItemList* oldLines)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmStockMovement>()), m_operation(operation),
      m_fixedMedicineId(fixedMedicineId), m_expirationFilter(expirationFilter), m_documentLines(documentLines),
      m_oldLines(oldLines),
      m_correction(TOperationTypes::IsKindInSet(operation.Kind, TOperationTypes::PrescriptionCorrectionKinds)) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowTitle(m_operation.Name);
    m_ui->lblHeader->setText(m_operation.Name);
    // The editor is a child of the dialog, so Qt deletes it only after this class's destructor
    // body, which still uses it.
    m_pickEditor = new TPickListEditor(this, m_ui->lvMain, PickColumns(), QString::fromUtf8(MsgNotANumber));
    m_pickEditor->SetRequestedField(m_ui->edRequestedQuantity, m_ui->lblRequestedInfo);
    m_ui->edRequestedQuantity->setEnabled(false);
    connect(m_pickEditor, &TPickListEditor::Changed, this, &TfrmStockMovement::SetOKButton);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmStockMovement::bbOKClick);
    // Runs before currentIndexChanged is connected and under a signal blocker, so filling the
    // chooser triggers no load. The fixed-medicine path loads its rows directly.
    LoadMedicine();
    connect(m_ui->cbMedicineList, &QComboBox::currentIndexChanged, this, &TfrmStockMovement::cbMedicineListChange);
    SetOKButton();
}

TfrmStockMovement::~TfrmStockMovement() {
    // The view must not reach the pick list while it is freed (an open editor commits on closing).
    m_pickEditor->SetList(nullptr);
}

void TfrmStockMovement::LoadMedicine() {
    TTraceScope trace(TraceClass, "LoadMedicie");
    THourglass hourglass;
    QComboBox* chooser = m_ui->cbMedicineList;
    const QSignalBlocker blocker(chooser);
    chooser->clear();
    m_medicines = std::make_unique<TMedicineList>();
    // A fixed medicine fills a disabled chooser with that single item and no prompt. A placeholder
    // index of -1 makes index 0 a real choice. If the medicine is not found the list stays empty,
    // and Execute reports that nothing is in stock.
    if (m_fixedMedicineId > 0) {
        std::unique_ptr<TMedicine> medicine =
            TMedicineService::GetMedicine(TAppContext::DataAccess(), m_fixedMedicineId);
        if (medicine) {
            chooser->addItem(medicine->Name + QStringLiteral(" - ") + medicine->TK, medicine->Id);
            m_medicines->Add(std::move(medicine));
            chooser->setCurrentIndex(0);
            chooser->setEnabled(false);
            m_placeholderIndex = -1;
            LoadQuantityItems();
        }
        return;
    }
    std::unique_ptr<TMedicineReportList> inStock =
        TStockService::GetMedicineReportList(TAppContext::DataAccess(), 0, !m_correction,
                                             m_expirationFilter == TStockService::ExpirationFilterExpired, TDateTime());
    inStock->Sort(TSortProperty{QStringLiteral("Name"), false});
    chooser->addItem(Translate(QString::fromUtf8(MedicinePrompt)));
    // The prompt item carries no data, so SelectedMedicineId gives 0 for it and LoadQuantityItems
    // skips it.
    m_placeholderIndex = 0;
    for (int i = 0; i < inStock->Count(); ++i) {
        const TMedicineReport* medicine = inStock->GetItem(i);
        // A medicine is offered once per document.
        if (m_documentLines != nullptr && m_documentLines->FindByTTTRef(medicine->Id) != nullptr)
            continue;
        chooser->addItem(medicine->Name + QStringLiteral(" - ") + medicine->TK, medicine->Id);
        m_medicines->Add(std::make_unique<TMedicine>(*medicine));
    }
    // The prompt is selected while signals are blocked, so no rows load until the user chooses.
    // HasMedicines counts only real medicines, not the prompt.
    chooser->setCurrentIndex(0);
    chooser->setEnabled(true);
}

bool TfrmStockMovement::HasMedicines() const {
    return m_medicines && m_medicines->Count() > 0;
}

int32_t TfrmStockMovement::SelectedMedicineId() const {
    const QVariant id = m_ui->cbMedicineList->currentData();
    return id.isValid() ? id.toInt() : 0;
}

void TfrmStockMovement::cbMedicineListChange(int index) {
    TTraceScope trace(TraceClass, "cbMedicineListChange", {index});
    // Example: items are [prompt, A, B] and the user picks B at index 2. The prompt is removed
    // under a blocker, B moves to index 1 and is reselected without a second signal.
    // LoadQuantityItems then sees index 1 > -1.
    if (m_placeholderIndex == 0 && index > 0) {
        // Once a medicine is chosen the prompt is gone: the choice cannot go back to nothing.
        const QSignalBlocker blocker(m_ui->cbMedicineList);
        m_ui->cbMedicineList->removeItem(0);
        m_placeholderIndex = -1;
        m_ui->cbMedicineList->setCurrentIndex(index - 1);
    }
    LoadQuantityItems();
}

void TfrmStockMovement::LoadQuantityItems() {
    TTraceScope trace(TraceClass, "LoadQuantityItems");
    // Nothing loads while the prompt (index 0 with placeholder 0) or no item (index -1) is
    // current.
    if (m_ui->cbMedicineList->currentIndex() <= m_placeholderIndex)
        return;
    THourglass hourglass;
    // The editor is detached before m_pickList is replaced, so it never points at a freed list.
    m_pickEditor->SetList(nullptr);
    m_pickList = TStockService::GetAvailableStockQuantityItemList(TAppContext::DataAccess(), SelectedMedicineId(),
                                                                  !m_correction, m_expirationFilter);
    // For a correction, the quantities of the document's old lines are merged into the available
    // rows.
    if (m_correction && m_oldLines != nullptr)
        TStockPickRules::AddOldQuantities(*m_pickList, *m_oldLines);
    m_pickEditor->SetList(m_pickList.get());
    m_ui->edRequestedQuantity->setEnabled(true);
    // The requested-quantity field and its info label start empty for each newly chosen medicine.
    m_ui->edRequestedQuantity->clear();
    m_ui->lblRequestedInfo->clear();
    if (m_pickList->Count() > 0)
        m_ui->lvMain->setCurrentIndex(m_pickEditor->Model()->index(0, 0));
    SetOKButton();
}

void TfrmStockMovement::SetOKButton() {
    // OK needs a real medicine and a selected total above zero.
    m_ui->bbOK->setEnabled(m_ui->cbMedicineList->currentIndex() > m_placeholderIndex && m_pickList &&
                           m_pickList->SelectedTotal() > 0);
}

void TfrmStockMovement::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // A chosen medicine with a zero total asks for confirmation. Any answer other than yes keeps
    // the dialog open.
    if (m_ui->cbMedicineList->currentIndex() > m_placeholderIndex && m_pickList && m_pickList->SelectedTotal() == 0 &&
        ShowMessageBox(this, mkConfirmation, Translate(QString::fromUtf8(MsgZeroQuantity))) != mbYes)
        return;
    accept();
}

std::unique_ptr<TStockQuantityItemList> TfrmStockMovement::TakePickList() {
    m_pickEditor->SetList(nullptr);
    return std::move(m_pickList);
}

void TfrmStockMovement::reject() {
    // Escape during a cell edit only cancels that edit, and the dialog stays open.
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        return;
    }
    QDialog::reject();
}

void TfrmStockMovement::closeEvent(QCloseEvent* event) {
    // Closing the window while a cell is being edited cancels the edit and ignores the close, the
    // same as in reject.
    if (m_pickEditor->IsEditing()) {
        m_pickEditor->CancelEdit();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
