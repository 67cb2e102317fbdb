#pragma once

#include "core/stock/TStockItemList.h"
#include "gui/stock/TfraItemListBase.h"

#include <memory>

namespace Ui {
class TfraStockItemList;
}

// Page "Készletműveletek": the stock lines summed per operation, delivery note, medicine and expiry day, with
// the receipts, issues and corrections started from a selected line.
class TfraStockItemList : public TfraItemListBase {
    Q_OBJECT

public:
    explicit TfraStockItemList(QWidget* parent);
    ~TfraStockItemList() override;

    void UpdateCtrls() override;
    void LoadMainItemList() override;

    // The opening-stock entry; the stock window starts it at once in its opening-stock mode.
    QAction* IncomingAction() const { return m_aiIncoming; }
    const TStockItemList* List() const { return m_list.get(); }

protected:
    bool SortList(const TSortProperty& sortProperty) override;

private:
    TStockItem* SelectedLine() const;
    void aiCorrectionExecute();
    void aiStockItemViewExecute();

    std::unique_ptr<Ui::TfraStockItemList> m_ui;
    std::unique_ptr<TStockItemList> m_list;
    QAction* m_aiIncoming;
    QAction* m_aiCorrection;
    QAction* m_aiIncomingDeliveryNote;
    QAction* m_aiIncomingFromOtherOrvan;
    QAction* m_aiIncomingFromOtherInstitute;
    QAction* m_aiOutgoingPrescription;
    QAction* m_aiOutgoingForOtherOrvan;
    QAction* m_aiOutgoingForOtherInstitute;
    QAction* m_aiStockWithdraw;
    QAction* m_aiStockItemView;
};
