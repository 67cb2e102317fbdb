#pragma once

#include "core/business/TBaseBusinessItem.h"

#include <QString>

// The stamp number of a prescribing doctor, with the doctor's name.
class TDoctorSeal : public TBaseBusinessItem {
public:
    TDoctorSeal() = default;
    TDoctorSeal(QString sealNumber, QString name, QString antszNumber);
    TDoctorSeal(const TDoctorSeal&) = default;
    TDoctorSeal& operator=(const TDoctorSeal&) = default;

    QString ToString() const override;

    QString SealNumber;
    QString Name;
    // The doctor's public health service number; every dialog that saves a seal stores "0".
    QString ANTSZNumber;
};
