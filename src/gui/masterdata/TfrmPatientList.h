#pragma once

#include "gui/masterdata/TfrmMasterDataList.h"

// The list of patients with a search by identity number and name; new, change and delete for those with
// the right of patient administration.
class TfrmPatientList : public TfrmMasterDataList {
    Q_OBJECT

public:
    // Opened from the main window; true when it was closed with "Bezár".
    static bool ShowPatientList(QWidget* owner);

    explicit TfrmPatientList(QWidget* parent);

private:
    std::unique_ptr<TBaseBusinessList> LoadItems(const QString& name, const QString& number) override;
    bool AddItem() override;
    bool ModifyItem(TBaseBusinessItem& item) override;
    void DeleteItem(const TBaseBusinessItem& item) override;
};
