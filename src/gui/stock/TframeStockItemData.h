#pragma once

#include "core/base/TDateTime.h"
#include "core/stock/TOperationType.h"

#include <QFrame>
#include <memory>

namespace Ui {
class TframeStockItemData;
}
class TMedicine;
class TStockItem;

// The editor of one receipt or opening-stock line (medicine, quantity, expiry day, opening-stock day), placed
// into a panel of its owner dialog. Its rules follow the kind of the line's operation.
class TframeStockItemData : public QFrame {
    Q_OBJECT

public:
    // Fills the panel; the opening-stock day is the institution's (0 while none is recorded). The line is not
    // owned and must outlive the editor.
    TframeStockItemData(QWidget* parentPanel, TDateTime stockOpenDate, TStockItem& line);
    ~TframeStockItemData() override;

    void StockItemToView();
    // Writes the fields into the line (call it only after IsValid), and reads the opening-stock day back.
    void ViewToStockItem();
    // Shows every finding in one error box; false when there was any.
    bool IsValid();
    void SetReadonly();
    // The cursor starts in the first field the user can change (the medicine, or the quantity of a correction).
    void FocusFirstField();
    // The last field of the editor in the tab order; the owner dialog's buttons follow it.
    QWidget* LastTabStop() const;

    // The opening-stock day: as given, or as read back from the field by ViewToStockItem.
    TDateTime StockOpenDate() const { return m_stockOpenDate; }
    const TOperationType& OperationType() const { return m_operation; }

private slots:
    void edQuantityExit();

private:
    void FillMedicineList();
    void SelectMedicine(int32_t tttRef);
    const TMedicine* SelectedMedicine() const;

    std::unique_ptr<Ui::TframeStockItemData> m_ui;
    TStockItem& m_line;
    TOperationType m_operation;
    TDateTime m_stockOpenDate;
    // A stored line's medicine that is no longer valid today, offered so the line keeps it.
    std::unique_ptr<TMedicine> m_extraMedicine;
};
