/*
 * Implements the prescription item: its constructors, a text dump of every field, and queries over
 * its stock lines. The first entry of StockItems stands for the whole prescription in
 * FirstOperationRef, FirstTTTRef and MedicineName, while TotalQuantity and HasOperationType look
 * at all entries. IsForOtherInstitute is HasOperationType applied to the fixed kind set from
 * TOperationTypes.
 */
#include "core/prescriptions/TPrescription.h"

#include "core/base/TClock.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TMedicineList.h"

#include <QStringList>

// CreationDate is stamped by a TClock when the object is built, not when it is stored.
TPrescription::TPrescription() : CreationDate(TClock().Now()) {}

// The strings are taken by value and moved into the fields, so callers passing temporaries or
// moved values pay for no second copy.
TPrescription::TPrescription(int32_t id, QString prescriptionId, QString serialNumber, QString certificateNumber,
                             QString patientRef, QString patientName, TDateTime creationDate,
                             TDateTime prescriptionDate, TDateTime redemptionDate, TDateTime attendanceDate,
                             QString jurnalNumber, QString registryNumber, QString bnoRef, QString doctorSealRef,
                             QString transactionTypeRef, bool isReported)
    : TBaseIdentifiedBusinessItem(id), PrescriptionId(std::move(prescriptionId)), SerialNumber(std::move(serialNumber)),
      CertificateNumber(std::move(certificateNumber)), PatientRef(std::move(patientRef)),
      PatientName(std::move(patientName)), CreationDate(creationDate), PrescriptionDate(prescriptionDate),
      RedemptionDate(redemptionDate), AttendanceDate(attendanceDate), JurnalNumber(std::move(jurnalNumber)),
      RegistryNumber(std::move(registryNumber)), BNORef(std::move(bnoRef)), DoctorSealRef(std::move(doctorSealRef)),
      TransactionTypeRef(std::move(transactionTypeRef)), IsReported(isReported) {}

// The base is given other.Id, so the copy keeps the identity of the source. StockItems is not in
// the initializer list; it starts from its own default construction.
TPrescription::TPrescription(const TPrescription& other, bool withItems)
    : TBaseIdentifiedBusinessItem(other.Id), PrescriptionId(other.PrescriptionId), SerialNumber(other.SerialNumber),
      CertificateNumber(other.CertificateNumber), PatientRef(other.PatientRef), PatientName(other.PatientName),
      CreationDate(other.CreationDate), PrescriptionDate(other.PrescriptionDate), RedemptionDate(other.RedemptionDate),
      AttendanceDate(other.AttendanceDate), JurnalNumber(other.JurnalNumber), RegistryNumber(other.RegistryNumber),
      BNORef(other.BNORef), DoctorSealRef(other.DoctorSealRef), TransactionTypeRef(other.TransactionTypeRef),
      IsReported(other.IsReported) {
    // Without withItems the copy keeps no lines, so FirstTTTRef, TotalQuantity and the line count
    // in ToString describe an empty prescription.
    if (withItems)
        StockItems.CopyFrom(&other.StockItems);
}

// For Id 7, identifier 123, reported and with two lines, the text is the class name followed by
// "(7, '123', ..., True, 2)". Dates use ISO text, and texts are wrapped in single quotes.
QString TPrescription::ToString() const {
    const auto quoted = [](const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); };
    // Joined rather than filled in with arg(), so that a "%1" inside a name stays as it is.
    const QStringList parts = {QString::number(Id),
                               quoted(PrescriptionId),
                               quoted(SerialNumber),
                               quoted(CertificateNumber),
                               quoted(PatientRef),
                               quoted(PatientName),
                               DateTimeToIsoText(CreationDate),
                               DateTimeToIsoText(PrescriptionDate),
                               DateTimeToIsoText(RedemptionDate),
                               DateTimeToIsoText(AttendanceDate),
                               quoted(JurnalNumber),
                               quoted(RegistryNumber),
                               quoted(BNORef),
                               quoted(DoctorSealRef),
                               quoted(TransactionTypeRef),
                               IsReported ? QStringLiteral("True") : QStringLiteral("False"),
                               QString::number(StockItems.Count())};
    return ClassName() + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

int32_t TPrescription::FirstOperationRef() const {
    // The Count check keeps GetItem(0) off an empty list. The 0 it returns doubles as "no
    // operation".
    return StockItems.Count() == 0 ? 0 : StockItems.GetItem(0)->OperationRef;
}

int32_t TPrescription::FirstTTTRef() const {
    // The 0 returned for an empty list is what MedicineName treats as "no medicine".
    return StockItems.Count() == 0 ? 0 : StockItems.GetItem(0)->TTTRef;
}

QString TPrescription::MedicineName(const TMedicineList& medicines) const {
    const int32_t tttRef = FirstTTTRef();
    // This test covers both an empty list and a first line whose TTTRef is 0 or negative, skipping
    // the lookup entirely.
    if (tttRef <= 0)
        return QString();
    // The lookup gives null for an Id the catalogue lacks, which yields the empty name.
    const TMedicine* medicine = medicines.FindById(tttRef);
    return medicine == nullptr ? QString() : medicine->Name;
}

double TPrescription::TotalQuantity() const {
    return StockItems.TotalQuantity();
}

// The scan stops at the first match, and an empty list gives false. IsOperationOfKind decides both
// whether the line's operation is valid and whether its kind bit is in the set.
bool TPrescription::HasOperationType(TOperationSet kindSet) const {
    for (int i = 0; i < StockItems.Count(); ++i)
        if (TOperationTypes::IsOperationOfKind(StockItems.GetItem(i)->OperationRef, kindSet))
            return true;
    return false;
}

bool TPrescription::IsForOtherInstitute() const {
    // One matching line is enough, whatever kinds the other lines carry.
    return HasOperationType(TOperationTypes::OtherInstitutePrescriptionKinds);
}
