#pragma once

#include "core/base/TDateTime.h"

#include <QList>
#include <QString>
#include <cstdint>

// The values of one prescription that its body record of the monthly report is made of: one row of the
// report's body query, with the values of several stock lines already aggregated.
struct TReportRowValues {
    // The prescription's row, closed when the report is recorded; not written.
    int32_t PrescriptionRef = 0;
    // Prescription.
    TDateTime PrescriptionDate;
    TDateTime RedemptionDate;
    TDateTime AttendanceDate;
    QString PrescriptionId;
    // Delivered by the query, not written.
    QString SerialNumber;
    QString TransactionTypeRef;
    QString BNORef;
    QString JurnalNumber;
    QString RegistryNumber;
    // Sum of the quantities of its stock lines.
    double Quantity = 0.0;
    // Of the delivery note the dispensed stock came in with; empty when it came without one.
    QString DeliveryNoteNumber;
    // Medicine.
    QString QAV_TTT;
    QString QAV_AFA;
    double QAV_FAB = 0.0;
    // Delivered by the query, not written.
    double QAV_TAB = 0.0;
    // Doctor seal.
    QString ANTSZNumber;
    QString SealNumber;
    // Patient.
    QString PatientId;
    QString NationalityRef;
    QString IdentityTypeRef;
    TDateTime BirthDate;
};

using TReportRowValuesList = QList<TReportRowValues>;
