/*
 * Edits one TStockItem inside a host panel through a medicine chooser, a quantity spin box, an
 * expiration date and a stock-open date. The constructor binds m_line by reference, looks up the
 * operation type, and uses TStockItemDataRules to decide from its kind which fields are shown and
 * editable. The line flows in through StockItemToView and back out through ViewToStockItem, which
 * writes into the caller's line and m_stockOpenDate. IsValid checks the fields as they are on
 * screen and reads m_line only for the opening-stock check against stock already used.
 */
#include "gui/stock/TframeStockItemData.h"
#include "ui_TframeStockItemData.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/business/TSortHelper.h"
#include "core/masterdata/TMedicine.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TMedicineService.h"
#include "core/services/TStockService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "core/stock/TStockItemDataRules.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/masterdata/TMedicineChooser.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr const char* TraceClass = "TframeStockItemData";

// Hungarian locale on both the edit and its calendar, weeks starting on Monday, and a fixed
// earliest date.
void PrepareDateEdit(QDateEdit* edit) {
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    edit->setLocale(hungarian);
    edit->calendarWidget()->setLocale(hungarian);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    edit->setMinimumDate(QDate(1899, 12, 30));
}

// Drops the time part, keeping only the calendar day.
QDate ToDate(TDateTime value) {
    return value.DateOnly().ToDate();
}
} // namespace

// m_line is a reference to the caller's line, which must stay alive as long as this frame does.
TframeStockItemData::TframeStockItemData(QWidget* parentPanel, TDateTime stockOpenDate, TStockItem& line)
    : QFrame(parentPanel), m_ui(std::make_unique<Ui::TframeStockItemData>()), m_line(line),
      m_operation(TOperationTypes::GetOperationType(line.OperationRef)), m_stockOpenDate(stockOpenDate) {
    TTraceScope trace(TraceClass, "Create", {parentPanel, stockOpenDate, &line});
    m_ui->setupUi(this);
    // The quantity's text field carries the name the rules speak of.
    m_ui->udQuantity->findChild<QLineEdit*>()->setObjectName(QStringLiteral("edQuantity"));
    PrepareDateEdit(m_ui->dtExpirationDate);
    PrepareDateEdit(m_ui->dtStockOpenDate);
    // Gives the host panel a zero-margin vertical layout when it has none, then adds the frame to
    // it so the frame fills the panel.
    if (parentPanel != nullptr) {
        if (parentPanel->layout() == nullptr) {
            auto* layout = new QVBoxLayout(parentPanel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        parentPanel->layout()->addWidget(this);
    }

    const int kind = m_operation.Kind;
    // Whether the medicine may change depends on the operation kind and on the medicine reference
    // the line already has.
    const bool chooserEnabled = TStockItemDataRules::IsMedicineChooserEnabled(kind, m_line.TTTRef);
    m_ui->cbMedicineList->setEnabled(chooserEnabled);
    m_ui->dtExpirationDate->setVisible(TStockItemDataRules::IsExpirationDateShown(kind));
    m_ui->lblExpirationDate->setVisible(TStockItemDataRules::IsExpirationDateShown(kind));
    // The expiration date is editable exactly when the chooser is, so medicine and expiry change
    // together.
    m_ui->dtExpirationDate->setEnabled(chooserEnabled);
    m_ui->dtStockOpenDate->setVisible(TStockItemDataRules::IsStockOpenDateShown(kind));
    m_ui->lblStockOpenDate->setVisible(TStockItemDataRules::IsStockOpenDateShown(kind));
    FillMedicineList();
    // On leaving the quantity field, edQuantityExit normalises what was typed.
    connect(m_ui->udQuantity, &QSpinBox::editingFinished, this, &TframeStockItemData::edQuantityExit);
}

TframeStockItemData::~TframeStockItemData() = default;

void TframeStockItemData::FillMedicineList() {
    TTraceScope trace(TraceClass, "FillMedicineList");
    QComboBox* chooser = m_ui->cbMedicineList;
    TMedicineChooser::FillMedicineItems(chooser);
    // By the entries' text, medicine names in natural order ("5 mg" before "10 mg").
    QList<std::pair<QString, QVariant>> entries;
    for (int i = 0; i < chooser->count(); ++i)
        entries.append({chooser->itemText(i), chooser->itemData(i)});
    const auto before = [](const auto& a, const auto& b) { return TSortHelper::CompareName(a.first, b.first) < 0; };
    // The catalogue comes sorted by name already, which nearly always is the order of the texts too.
    if (!std::is_sorted(entries.begin(), entries.end(), before)) {
        // Stable sort: entries whose names compare equal keep their catalogue order.
        std::stable_sort(entries.begin(), entries.end(), before);
        // Blocks the chooser's signals while it is cleared and refilled, so no selection-change
        // signals fire for the temporary states.
        const QSignalBlocker blocker(chooser);
        chooser->clear();
        for (const auto& [entryText, entryData] : entries)
            chooser->addItem(entryText, entryData);
    }
    // Selects the first entry, or -1 when the catalogue is empty.
    chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
}

void TframeStockItemData::SelectMedicine(int32_t tttRef) {
    QComboBox* chooser = m_ui->cbMedicineList;
    // A zero or negative reference means no medicine, so the selection is cleared.
    if (tttRef <= 0) {
        chooser->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < chooser->count(); ++i) {
        // Each entry's data holds a TMedicine pointer stored as quintptr; the match is by medicine
        // Id.
        const auto* medicine = reinterpret_cast<const TMedicine*>(chooser->itemData(i).value<quintptr>());
        if (medicine != nullptr && medicine->Id == tttRef) {
            chooser->setCurrentIndex(i);
            return;
        }
    }
    // A stored line of a medicine no longer valid keeps it: selecting another entry would move the line to
    // another medicine on saving.
    m_extraMedicine = TMedicineService::GetMedicine(TAppContext::DataAccess(), tttRef);
    // The added entry stores a pointer into m_extraMedicine, so that object stays alive while the
    // frame holds it; its text is the name, " - ", then TK.
    if (m_extraMedicine) {
        chooser->addItem(m_extraMedicine->Name + QStringLiteral(" - ") + m_extraMedicine->TK,
                         QVariant::fromValue(reinterpret_cast<quintptr>(m_extraMedicine.get())));
        chooser->setCurrentIndex(chooser->count() - 1);
    } else {
        chooser->setCurrentIndex(-1);
    }
}

const TMedicine* TframeStockItemData::SelectedMedicine() const {
    // With no current entry it returns null without asking TMedicineChooser.
    return m_ui->cbMedicineList->currentIndex() >= 0 ? TMedicineChooser::SelectedMedicine(m_ui->cbMedicineList)
                                                     : nullptr;
}

void TframeStockItemData::StockItemToView() {
    TTraceScope trace(TraceClass, "StockItemToView");
    // A new line starts at quantity 0 with a fixed placeholder expiry; a stored line's quantity is
    // rounded for the integer spin box, e.g. 2.5 becomes 2 and 3.5 becomes 4 under the default
    // round-half-to-even mode.
    if (m_line.IsIdUndefined()) {
        SelectMedicine(m_line.TTTRef);
        m_ui->udQuantity->setValue(0);
        m_ui->dtExpirationDate->setDate(QDate(1900, 1, 1));
    } else {
        SelectMedicine(m_line.TTTRef);
        m_ui->udQuantity->setValue(static_cast<int>(std::nearbyint(m_line.Quantity)));
        m_ui->dtExpirationDate->setDate(ToDate(m_line.ExpirationDate));
    }
    // When the open date may be edited it starts at today; otherwise it shows the stored
    // m_stockOpenDate.
    const bool openDayEnabled = TStockItemDataRules::IsStockOpenDateEnabled(m_operation.Kind, m_stockOpenDate);
    m_ui->dtStockOpenDate->setEnabled(openDayEnabled);
    m_ui->dtStockOpenDate->setDate(openDayEnabled ? TAppContext::Clock().Today().ToDate() : ToDate(m_stockOpenDate));
}

void TframeStockItemData::edQuantityExit() {
    // A whole number is shown as the control's value; any other text stays as typed, for IsValid to refuse.
    if (m_ui->udQuantity->HasAcceptableText())
        m_ui->udQuantity->setValue(m_ui->udQuantity->value());
}

void TframeStockItemData::ViewToStockItem() {
    TTraceScope trace(TraceClass, "ViewToStockItem");
    // With no medicine selected, the line keeps its old medicine reference and name.
    if (const TMedicine* medicine = SelectedMedicine()) {
        m_line.TTTRef = medicine->Id;
        m_line.TTTName = medicine->Name;
    }
    m_line.Quantity = m_ui->udQuantity->value();
    m_line.ExpirationDate = TDateTime::FromDate(m_ui->dtExpirationDate->date());
    m_stockOpenDate = TDateTime::FromDate(m_ui->dtStockOpenDate->date());
}

bool TframeStockItemData::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    // Collects the on-screen state for FieldMessages, which returns one message per problem; an
    // empty list means the fields pass.
    TStockItemDataRules::TEntry entry;
    entry.Kind = m_operation.Kind;
    entry.HasMedicine = SelectedMedicine() != nullptr;
    entry.Quantity = m_ui->udQuantity->value();
    entry.QuantityReadable = m_ui->udQuantity->HasAcceptableText();
    entry.StockOpenDateEnabled = m_ui->dtStockOpenDate->isEnabled();
    entry.StockOpenDate = TDateTime::FromDate(m_ui->dtStockOpenDate->date());
    entry.ExpirationDate = TDateTime::FromDate(m_ui->dtExpirationDate->date());
    entry.ExpirationDateEnabled = m_ui->dtExpirationDate->isEnabled();
    QStringList messages = TStockItemDataRules::FieldMessages(entry, TAppContext::Clock().Today());
    if (messages.isEmpty() && TStockItemDataRules::IsOpeningStockCorrection(entry.Kind)) {
        // The line as it was before the edit: what of its old quantity is still in stock.
        const double inStock =
            TStockService::GetAvailableStock(TAppContext::DataAccess(), m_line.TTTRef, m_line.ExpirationDate);
        // Compares the stored quantity and the stock still on hand with the newly entered
        // quantity.
        if (TStockItemDataRules::IsBelowUsedQuantity(m_line.Quantity, inStock, entry.Quantity))
            messages << QString::fromUtf8(TStockItemDataRules::MsgBelowUsedQuantity);
    }
    if (messages.isEmpty())
        return trace.Result(true);
    // Each message is translated and put on its own line, and all of them appear in a single error
    // box.
    QString text;
    for (const QString& message : std::as_const(messages))
        text += Translate(message) + QLatin1Char('\n');
    ShowMessageBox(this, mkError, text);
    return trace.Result(false);
}

void TframeStockItemData::FocusFirstField() {
    // Checks the fields in tab order and focuses the first one that is enabled and not explicitly
    // hidden; isHidden, unlike isVisible, also works before the frame is shown; if none qualifies,
    // focus does not move.
    for (QWidget* field : {static_cast<QWidget*>(m_ui->cbMedicineList), static_cast<QWidget*>(m_ui->udQuantity),
                           static_cast<QWidget*>(m_ui->dtExpirationDate), static_cast<QWidget*>(m_ui->dtStockOpenDate)})
        if (field->isEnabled() && !field->isHidden()) {
            field->setFocus();
            return;
        }
}

QWidget* TframeStockItemData::LastTabStop() const {
    // Always the open-date field, whether it is shown or not.
    return m_ui->dtStockOpenDate;
}

void TframeStockItemData::SetReadonly() {
    // Disables all four fields, overriding the enabling the constructor and StockItemToView set
    // from the rules.
    m_ui->cbMedicineList->setEnabled(false);
    m_ui->udQuantity->setEnabled(false);
    m_ui->dtExpirationDate->setEnabled(false);
    m_ui->dtStockOpenDate->setEnabled(false);
}
