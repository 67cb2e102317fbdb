/*
 * Builds a doctor seal from its three texts and renders it as a trace line with all of them
 * quoted.
 */
#include "core/masterdata/TDoctorSeal.h"

TDoctorSeal::TDoctorSeal(QString sealNumber, QString name, QString antszNumber)
    : SealNumber(std::move(sealNumber)), Name(std::move(name)), ANTSZNumber(std::move(antszNumber)) {}

QString TDoctorSeal::ToString() const {
    return QStringLiteral("%1('%2', '%3', '%4')").arg(ClassName(), SealNumber, Name, ANTSZNumber);
}
