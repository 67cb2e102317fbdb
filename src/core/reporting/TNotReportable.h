#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// A prescription that belongs in the report but cannot be reported: a row its record needs is missing. It stays
// unreported, so that a later report takes it once its data are complete.
struct TNotReportable {
    int32_t PrescriptionRef = 0;
    QString PrescriptionId;
    // The patient Id and the seal number the prescription names, and which of their rows is missing.
    QString PatientRef;
    QString DoctorSealRef;
    bool PatientMissing = false;
    bool DoctorSealMissing = false;
};

using TNotReportableList = QList<TNotReportable>;
