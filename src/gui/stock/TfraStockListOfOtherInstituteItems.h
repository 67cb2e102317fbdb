#pragma once

#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "gui/stock/TfraItemListBase.h"

#include <memory>

namespace Ui {
class TfraStockListOfOtherInstituteItems;
}

// Page "Más intézménynél levő készítmények": the hand-overs to other institutions that still have stock out
// there, red once they wait too long for prescriptions; taking back and redeeming against them.
class TfraStockListOfOtherInstituteItems : public TfraItemListBase {
    Q_OBJECT

public:
    explicit TfraStockListOfOtherInstituteItems(QWidget* parent);
    ~TfraStockListOfOtherInstituteItems() override;

    void UpdateCtrls() override;
    void LoadMainItemList() override;

    const TStockOfOtherInstituteViewItemList* List() const { return m_list.get(); }
    // Red: not yet redeemed in full and older than the allowed number of days.
    static const QColor& OverdueColor();

protected:
    bool SortList(const TSortProperty& sortProperty) override;

private:
    TStockOfOtherInstituteViewItem* SelectedRow() const;

    std::unique_ptr<Ui::TfraStockListOfOtherInstituteItems> m_ui;
    std::unique_ptr<TStockOfOtherInstituteViewItemList> m_list;
    QAction* m_aiIncomingFromOtherInstitute;
    QAction* m_aiOutgoingPrescriptionForOtherInstitute;
    QAction* m_aiOutgoingPrescriptionCorrectionForOtherInstitute;
    QAction* m_aiStockItemView;
};
