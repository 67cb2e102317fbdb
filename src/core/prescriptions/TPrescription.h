#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"

#include <QString>
#include <cstdint>

class TMedicineList;

// One redeemed prescription with the stock lines dispensed on it, which it owns.
class TPrescription : public TBaseIdentifiedBusinessItem {
public:
    // A new prescription: no Id, texts empty, created now, the other dates 0, not reported, no lines.
    TPrescription();
    TPrescription(int32_t id, QString prescriptionId, QString serialNumber, QString certificateNumber,
                  QString patientRef, QString patientName, TDateTime creationDate, TDateTime prescriptionDate,
                  TDateTime redemptionDate, TDateTime attendanceDate, QString jurnalNumber, QString registryNumber,
                  QString bnoRef, QString doctorSealRef, QString transactionTypeRef, bool isReported);
    // A copy of every field; the lines are copied (Ids kept) only when asked.
    TPrescription(const TPrescription& other, bool withItems);

    QString ToString() const override;

    // The operation and the medicine of the first line; 0 without lines.
    int32_t FirstOperationRef() const;
    int32_t FirstTTTRef() const;
    // The name of the first line's medicine in the given catalogue (the medicine service's cached list); empty
    // when there is no line, no medicine or the catalogue does not hold it.
    QString MedicineName(const TMedicineList& medicines) const;
    // The sum of the quantities of all lines.
    double TotalQuantity() const;
    // True when a line has a valid operation whose kind is in the set (bit n = kind n). Kind 19 tells a
    // prescription made out for another institution (operations 20, 22 and 23).
    bool HasOperationType(TOperationSet kindSet) const;
    // Whether the prescription was made out for another institution: a line of kind 19.
    bool IsForOtherInstitute() const;

    QString PrescriptionId;
    QString SerialNumber;
    QString CertificateNumber;
    QString PatientRef;
    QString PatientName;
    TDateTime CreationDate;
    TDateTime PrescriptionDate;
    TDateTime RedemptionDate;
    TDateTime AttendanceDate;
    QString JurnalNumber;
    QString RegistryNumber;
    QString BNORef;
    QString DoctorSealRef;
    QString TransactionTypeRef;
    bool IsReported = false;
    TStockItemList StockItems;
};
