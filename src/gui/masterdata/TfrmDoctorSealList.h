#pragma once

#include "gui/masterdata/TfrmMasterDataList.h"

// The list of doctor seals with a search by seal number and name; new, change and delete for those with the
// right of doctor seal administration.
class TfrmDoctorSealList : public TfrmMasterDataList {
    Q_OBJECT

public:
    // Opened from the main window; true when it was closed with "Bezár".
    static bool ShowDoctorSealList(QWidget* owner);

    explicit TfrmDoctorSealList(QWidget* parent);

private:
    std::unique_ptr<TBaseBusinessList> LoadItems(const QString& name, const QString& number) override;
    bool AddItem() override;
    bool ModifyItem(TBaseBusinessItem& item) override;
    void DeleteItem(const TBaseBusinessItem& item) override;
};
