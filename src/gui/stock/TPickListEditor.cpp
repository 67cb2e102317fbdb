/*
 * Joins a quantity list to a table view so that its first column can be typed into. The nested
 * model makes column 0 editable unless the list is read-only and hands each committed value to
 * SetQuantity. SetQuantity checks the value with TStockPickRules against the row's available
 * quantity, then either stores it and emits Changed or queues an error box. The delegate records
 * its line editor in m_editor, which IsEditing and CancelEdit rely on. Clicks and the event filter
 * both start edits through EditRow, and RequestedEdited spreads a typed total over the rows.
 */
#include "gui/stock/TPickListEditor.h"

#include "core/base/TUiUtils.h"
#include "core/services/TClientMessage.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"
#include "gui/common/TMessageDialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <cmath>

namespace {
const char* const MsgBadRequested = "A kért mennyiség érvénytelen!";
const char* const MsgRequestedShort = "A kért mennyiségből csak %1 áll rendelkezésre!";
} // namespace

// The list model with the quantity column editable.
class TPickListEditor::TModel : public TItemTableModel {
public:
    TModel(TPickListEditor* owner) : TItemTableModel(owner), m_owner(owner) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = TItemTableModel::flags(index);
        // Column 0 is editable only while m_readOnly is false, and this is checked on each call,
        // so SetReadOnly takes effect without resetting the model.
        if (index.isValid() && index.column() == 0 && !m_owner->m_readOnly)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole || index.column() != 0)
            return false;
        // A refused value returns false, so the row keeps its previous SelectedQuantity.
        if (!m_owner->SetQuantity(index.row(), value.toString()))
            return false;
        // The row is reported changed from column 0 to the last column, so every column showing
        // the item is repainted.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return true;
    }

private:
    TPickListEditor* m_owner;
};

// A plain line editor over the quantity cell, starting with the row's current value selected.
class TPickListEditor::TDelegate : public QStyledItemDelegate {
public:
    TDelegate(TPickListEditor* owner) : QStyledItemDelegate(owner), m_owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("edPickQuantity"));
        editor->setFrame(false);
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // m_editor is a QPointer, so it turns null when the view destroys the editor; IsEditing
        // tests exactly that.
        m_owner->m_editor = editor;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        line->setText(index.data(Qt::DisplayRole).toString());
        // The value is selected so that the first keystroke replaces it.
        line->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The value goes through TModel::setData, so the same check applies as for any other edit.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    TPickListEditor* m_owner;
};

TPickListEditor::TPickListEditor(QWidget* dialog, QTableView* view, QList<TItemTableModel::TColumn> columns,
                                 QString notANumberMessage)
    : QObject(dialog), m_dialog(dialog), m_view(view), m_model(new TModel(this)), m_delegate(new TDelegate(this)),
      m_notANumberMessage(std::move(notANumberMessage)) {
    m_model->SetColumns(std::move(columns));
    m_model->PrepareView(view);
    // The rows stay in the order the stock query gives them.
    view->setSortingEnabled(false);
    view->setItemDelegateForColumn(0, m_delegate);
    // eventFilter watches key presses on the view for Enter and F2.
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { EditRow(index.row()); });
}

void TPickListEditor::SetReadOnly(bool readOnly) {
    // Any open edit is cancelled first, so it cannot commit into a list that has just become
    // read-only.
    CancelEdit();
    m_readOnly = readOnly;
}

void TPickListEditor::SetList(TStockQuantityItemList* list) {
    // An open editor was started on a row of the old list; cancelling it keeps its text out of the
    // new one.
    CancelEdit();
    m_list = list;
    m_model->SetList(list);
}

void TPickListEditor::Refresh() {
    m_model->Refresh();
}

void TPickListEditor::SetRequestedField(QLineEdit* requested, QLabel* info) {
    m_requested = requested;
    m_requestedInfo = info;
    if (m_requestedInfo != nullptr)
        m_requestedInfo->clear();
    if (m_requested != nullptr)
        connect(m_requested, &QLineEdit::textEdited, this, &TPickListEditor::RequestedEdited);
}

void TPickListEditor::CancelEdit() {
    // Closing the editor without a commitData means setModelData is never called, so the typed
    // text is dropped.
    if (m_editor)
        emit m_delegate->closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
}

void TPickListEditor::EditRow(int row) {
    // Rows outside the model are ignored, including the row -1 of an invalid index.
    if (m_readOnly || row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_view->setCurrentIndex(index);
    m_view->edit(index);
}

bool TPickListEditor::eventFilter(QObject* watched, QEvent* event) {
    // Enter and F2 are handled only when no edit is open; otherwise they are left for the open
    // editor.
    if (watched == m_view && event->type() == QEvent::KeyPress && !IsEditing()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            // With no current cell the first row is edited; on an empty list EditRow then does
            // nothing.
            const int row = m_view->currentIndex().isValid() ? m_view->currentIndex().row() : 0;
            EditRow(row);
            // Returning true consumes the key, so the view does not act on it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TPickListEditor::SetQuantity(int row, const QString& text) {
    auto* item = static_cast<TStockQuantityItem*>(m_model->ItemAt(row));
    if (item == nullptr)
        return false;
    double value = 0.0;
    // CheckQuantity parses the text and weighs it against AvailableQuantity, writing the parsed
    // number into value; for example, an accepted "4" sets SelectedQuantity to 4.
    const TStockPickRules::TQuantityCheck check = TStockPickRules::CheckQuantity(text, item->AvailableQuantity, &value);
    if (check == TStockPickRules::qcValid) {
        item->SelectedQuantity = value;
        emit Changed();
        return true;
    }
    // The box waits until the editor has closed: showing it while the view commits the edit would let the
    // focus change commit the same value a second time.
    const QString message = check == TStockPickRules::qcNotANumber ? m_notANumberMessage : m_outOfRangeMessage;
    // The guarded pointer lets the queued box be skipped when the dialog is destroyed before the
    // timer fires.
    QPointer<QWidget> dialog = m_dialog;
    QTimer::singleShot(0, this, [dialog, message] {
        if (dialog)
            ShowMessageBox(dialog, mkError, message);
    });
    return false;
}

void TPickListEditor::RequestedEdited() {
    // Nothing happens until both a list and the requested field are set.
    if (m_list == nullptr || m_requested == nullptr)
        return;
    const QString text = m_requested->text().trimmed();
    QString info;
    // An empty field only clears the info label and leaves the rows' quantities as they were.
    if (!text.isEmpty()) {
        double requested = -1;
        // A total that cannot be read, or is negative, only sets the error text; the rows are left
        // untouched.
        if (!TStockPickRules::ReadQuantity(text, &requested) || requested < 0) {
            info = Translate(QString::fromUtf8(MsgBadRequested));
        } else {
            // The fill writes the rows' selected quantities and returns the amount it placed; for
            // example, if it returns 8 for a request of 12, the label shows the shortfall text
            // with 8 in it.
            const double filled = TStockPickRules::FillEarliestExpiryFirst(*m_list, requested);
            if (filled < requested)
                info = Translate(QString::fromUtf8(MsgRequestedShort)).arg(TStockPickRules::QuantityText(filled));
            // The fill changed the items outside the model, so the rows are redrawn.
            Refresh();
            emit Changed();
        }
    }
    if (m_requestedInfo != nullptr)
        m_requestedInfo->setText(info);
}

TItemTableModel* TPickListEditor::Model() const {
    return m_model;
}
