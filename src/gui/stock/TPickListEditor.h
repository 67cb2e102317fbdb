#pragma once

#include "gui/common/TItemTableModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class TStockQuantityItem;
class TStockQuantityItemList;

// The editable pick list shared by the stock pickers: rows of a quantity list in a table whose first column is
// the quantity to take. A click on a row, Enter or F2 edits that cell, Esc cancels the edit. A typed value is
// taken only when it is a number from 0 up to the row's available quantity; otherwise an error box says why
// and the cell keeps the row's current value. Optionally a "requested quantity" field fills the rows earliest
// expiry first.
class TPickListEditor : public QObject {
    Q_OBJECT

public:
    static constexpr const char* MsgOutOfRange =
        "A kivételezendő mennyiségnek pozitívnak kell lennie és nem lehet nagyobb a rendelkezésre állónál!";

    // The view gets the model, the editor and the key handling; notANumberMessage is the error text of a value
    // that is not a number (the pickers spell it differently). The dialog is the owner of the error boxes.
    TPickListEditor(QWidget* dialog, QTableView* view, QList<TItemTableModel::TColumn> columns,
                    QString notANumberMessage);

    // The error text of a value below 0 or above the available quantity (default: MsgOutOfRange).
    void SetOutOfRangeMessage(QString message) { m_outOfRangeMessage = std::move(message); }
    // A read-only list shows the rows but edits none (any edit under way is cancelled).
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }

    // Shows the list (not owned; null shows nothing).
    void SetList(TStockQuantityItemList* list);
    TStockQuantityItemList* List() const { return m_list; }
    // Shows the rows again after they changed.
    void Refresh();

    // The field of the requested total and the label that tells when it cannot be met; both may be null.
    void SetRequestedField(QLineEdit* requested, QLabel* info);

    // Whether a cell is being edited, and cancelling that edit (its value is dropped).
    bool IsEditing() const { return !m_editor.isNull(); }
    void CancelEdit();
    // Starts editing the quantity of a row.
    void EditRow(int row);

    TItemTableModel* Model() const;

signals:
    // A row's selected quantity changed.
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TModel;
    class TDelegate;
    // The value typed into a row; false (with the error box queued) when it is refused.
    bool SetQuantity(int row, const QString& text);
    void RequestedEdited();

    QWidget* m_dialog;
    QTableView* m_view;
    TModel* m_model;
    TDelegate* m_delegate;
    QString m_notANumberMessage;
    QString m_outOfRangeMessage = QString::fromUtf8(MsgOutOfRange);
    bool m_readOnly = false;
    TStockQuantityItemList* m_list = nullptr;
    QPointer<QWidget> m_editor;
    QLineEdit* m_requested = nullptr;
    QLabel* m_requestedInfo = nullptr;
};
