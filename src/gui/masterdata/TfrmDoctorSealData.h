#pragma once

#include "core/masterdata/TDoctorSeal.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmDoctorSealData;
}

// The dialog that enters a new doctor seal or changes the name of an existing one.
class TfrmDoctorSealData : public QDialog {
    Q_OBJECT

public:
    // A new seal; true when it was saved.
    static bool AddDoctorSeal(QWidget* owner);
    // The given seal, whose number cannot change; true when it was saved (the seal then holds the new values).
    static bool ModifyDoctorSeal(QWidget* owner, TDoctorSeal& seal);

    // The dialog over the seal; the entry points above are how the program opens it.
    TfrmDoctorSealData(QWidget* parent, TDoctorSeal& seal, bool modify);
    ~TfrmDoctorSealData() override;

private slots:
    void bbOKClick();

private:
    void SetButtons();
    void LoadDoctorSealData();
    bool IsValid();
    void SaveDoctorSealData(TDoctorSeal& seal) const;
    // False (after saying so) when a new seal takes the number of a seal that is not deleted.
    bool IsNumberFree();
    bool Save();

    std::unique_ptr<Ui::TfrmDoctorSealData> m_ui;
    TDoctorSeal& m_seal;
    bool m_modify = false;
};
