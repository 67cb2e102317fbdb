#pragma once

#include "core/masterdata/TMedicineIndex.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "gui/stock/TfraItemListBase.h"

#include <memory>

namespace Ui {
class TfraPrescriptionList;
}

// Page "Vények": the redeemed prescriptions found by identifier, medicine and patient, with the new redemption,
// the correction, the cancellation, the view and the spreadsheet export.
class TfraPrescriptionList : public TfraItemListBase {
    Q_OBJECT

public:
    explicit TfraPrescriptionList(QWidget* parent);
    ~TfraPrescriptionList() override;

    void UpdateCtrls() override;
    void LoadMainItemList() override;

    const TPrescriptionList* List() const { return m_list.get(); }

protected:
    bool SortList(const TSortProperty& sortProperty) override;

private:
    TPrescription* SelectedPrescription() const;
    void ExcelExport();

    std::unique_ptr<Ui::TfraPrescriptionList> m_ui;
    std::unique_ptr<TPrescriptionList> m_list;
    // The medicines valid today, for the medicine column.
    TMedicineIndex m_medicines;
    QAction* m_aiOutgoingPrescription;
    QAction* m_aiOutgoingPrescriptionCorrection;
    QAction* m_aiPrescriptionStorno;
    QAction* m_aiPrescriptionView;
    QAction* m_aiExportPrescription;
};
