#pragma once

#include "core/stock/TDeliveryNoteList.h"
#include "gui/stock/TfraItemListBase.h"

#include <QHash>
#include <memory>

namespace Ui {
class TfraDeliveryNoteList;
}

// Page "Átadás-átvételi jegyzőkönyvek": the delivery notes found by number and partner, with new receipts and
// issues, the correction of receipts and the taking back of hand-overs.
class TfraDeliveryNoteList : public TfraItemListBase {
    Q_OBJECT

public:
    explicit TfraDeliveryNoteList(QWidget* parent);
    ~TfraDeliveryNoteList() override;

    void UpdateCtrls() override;
    void LoadMainItemList() override;

    const TDeliveryNoteList* List() const { return m_list.get(); }

protected:
    bool SortList(const TSortProperty& sortProperty) override;
    // The partner and related operation of each note read, worked out once.
    void ItemsRead(int from) override;

private:
    // What the columns and rules read from a note's lines, taken once per load: finding it re-sorts the lines.
    struct TNoteFace {
        int32_t RelatedOperation = 0;
        QString PartnerName;
    };

    TDeliveryNote* SelectedNote() const;
    TNoteFace Face(const TDeliveryNote& note) const { return m_faces.value(&note); }

    std::unique_ptr<Ui::TfraDeliveryNoteList> m_ui;
    std::unique_ptr<TDeliveryNoteList> m_list;
    QHash<const TDeliveryNote*, TNoteFace> m_faces;
    QAction* m_aiIncomingDeliveryNote;
    QAction* m_aiIncomingFromOtherOrvan;
    QAction* m_aiIncomingFromOtherInstitute;
    QAction* m_aiOutgoingForOtherOrvan;
    QAction* m_aiOutgoingForOtherInstitute;
    QAction* m_aiStockWithdraw;
    QAction* m_aiDeliveryNoteCorrection;
    QAction* m_aiDeliveryNoteView;
};
