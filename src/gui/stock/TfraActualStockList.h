#pragma once

#include "core/stock/TStockItemList.h"
#include "gui/stock/TfraItemListBase.h"

#include <QTimer>
#include <memory>

class TStockLevelChart;

namespace Ui {
class TfraActualStockList;
}

// Page "Aktuális készlet": the current stock per medicine and expiry day, expiring rows orange, expired ones red
// and bold, with the withdrawal, the spreadsheet export and a chart of the selected medicine's stock level.
class TfraActualStockList : public TfraItemListBase {
    Q_OBJECT

public:
    explicit TfraActualStockList(QWidget* parent);
    ~TfraActualStockList() override;

    void UpdateCtrls() override;
    void LoadMainItemList() override;

    // The expiry choice "Lejárat:" (0 to 3: all, not expired, expiring and expired, expired).
    void SetExpirationFilter(int32_t filter);
    const TStockItemList* List() const { return m_list.get(); }
    TStockLevelChart* Chart() const;
    // Draws the chart of the selected row's medicine now (it otherwise follows the selection after a pause).
    void UpdateChart();

    static const QColor& ExpiredColor();
    static const QColor& ExpiringColor();

protected:
    bool SortList(const TSortProperty& sortProperty) override;

private:
    void ExcelExport();

    std::unique_ptr<Ui::TfraActualStockList> m_ui;
    std::unique_ptr<TStockItemList> m_list;
    QAction* m_aiStockWithdraw;
    QAction* m_aiExport;
    // Walking the list with the keyboard redraws the chart once the walk pauses, not on every row.
    QTimer m_chartTimer;
    int32_t m_chartMedicine = 0;
};
