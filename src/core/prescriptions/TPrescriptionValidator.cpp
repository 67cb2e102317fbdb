/*
 * Collects every message that applies to a redemption entry instead of stopping at the first, so
 * the dialog can show all problems at once. Dates are compared as whole days through Day.
 * Identifier and journal-number forms come from TPrescriptionRules, and reading the quantity comes
 * from TStockPickRules through RequestedQuantity.
 */
#include "core/prescriptions/TPrescriptionValidator.h"

#include "core/base/TUiUtils.h"
#include "core/masterdata/TPatient.h"
#include "core/masterdata/TTajNumber.h"
#include "core/prescriptions/TPrescriptionRules.h"
#include "core/stock/TStockPickRules.h"

namespace {
// The message texts are UTF-8 literals and are decoded here.
QString Msg(const char* text) {
    return QString::fromUtf8(text);
}

double Day(TDateTime value) {
    // DateOnly drops the time of day, so a redemption at 10:00 and an attendance at 09:00 on the
    // same day compare equal.
    return value.DateOnly().Days();
}
} // namespace

QStringList TPrescriptionValidator::FieldMessages(const TEntry& entry, TDateTime today, bool developmentMode) {
    QStringList messages;
    const double todayDay = Day(today);
    const double prescriptionDay = Day(entry.PrescriptionDate);
    const double redemptionDay = Day(entry.RedemptionDate);
    const double attendanceDay = Day(entry.AttendanceDate);
    const double birthDay = Day(entry.BirthDate);

    // The form check runs only when something was typed, so an empty identifier gets one message,
    // not two.
    if (entry.PrescriptionId.trimmed().isEmpty())
        messages << Msg(MsgEmptyPrescriptionId);
    else if (!TPrescriptionRules::IsValidPrescriptionId(entry.PrescriptionId, developmentMode))
        messages << Msg(MsgBadPrescriptionId);
    if (entry.TransactionTypeRef.isEmpty())
        messages << Msg(MsgBadTransactionType);
    if (prescriptionDay > todayDay)
        messages << Msg(MsgBadPrescriptionDate);
    // Each date is checked against its neighbour: prescription, then redemption, then attendance.
    if (redemptionDay < prescriptionDay)
        messages << Msg(MsgRedemptionBeforePrescription);
    if (attendanceDay < redemptionDay)
        messages << Msg(MsgAttendanceBeforeRedemption);
    // With a prescription on day 100, a redemption on day 100 + MaxRedemptionDays still passes,
    // and one day later is too late.
    if (redemptionDay - prescriptionDay > MaxRedemptionDays)
        messages << Msg(MsgRedemptionTooLate);
    if (attendanceDay > todayDay)
        messages << Msg(MsgBadAttendanceDate);
    // The limit is counted back in calendar years from today, so a birth exactly MaxAgeYears ago
    // today is accepted.
    const double oldestBirthDay = Day(TDateTime::FromDate(today.ToDate().addYears(-MaxAgeYears)));
    if (birthDay > todayDay || birthDay < oldestBirthDay)
        messages << Msg(MsgBadBirthDate);
    if (birthDay > prescriptionDay || birthDay > redemptionDay || birthDay > attendanceDay)
        messages << Msg(MsgBirthAfterDates);

    const QString jurnalNumber = entry.JurnalNumber.trimmed();
    // Either number is enough, and only a number that was supplied is checked for form.
    if (jurnalNumber.isEmpty() && entry.RegistryNumber.trimmed().isEmpty()) {
        messages << Msg(MsgNoJurnalOrRegistry);
    } else {
        if (!jurnalNumber.isEmpty() && !TPrescriptionRules::IsValidJurnalNumber(jurnalNumber))
            messages << Msg(MsgBadJurnalNumber);
        // Emptiness is judged on the trimmed text, but the length is judged on the untrimmed one.
        if (!entry.RegistryNumber.trimmed().isEmpty() &&
            (entry.RegistryNumber.size() != TPrescriptionRules::RegistryNumberMaxLength ||
             !IsAlphaNumericText(entry.RegistryNumber)))
            messages << Msg(MsgBadRegistryNumber);
    }

    if (entry.PatientName.trimmed().isEmpty())
        messages << Msg(MsgNoPatientName);
    if (!entry.GenderChosen)
        messages << Msg(MsgNoGender);
    if (entry.IdentityTypeRef.isEmpty())
        messages << Msg(MsgNoIdentityType);
    if (entry.NationalityRef.isEmpty())
        messages << Msg(MsgNoNationality);
    // The pairing is checked only when no message has been collected so far. Hungarian nationality
    // and the TAJ identity type must go together; having one without the other fails.
    if (messages.isEmpty()) {
        const bool hungarian = entry.NationalityRef == QLatin1String(TPatient::HungarianNationality);
        const bool taj = entry.IdentityTypeRef == QLatin1String(TPatient::TajIdentityType);
        if (hungarian != taj)
            messages << Msg(MsgHungarianNeedsTaj);
    }

    if (entry.BNORef.isEmpty())
        messages << Msg(MsgNoBNO);
    if (!entry.HasPickList)
        messages << Msg(MsgNoMedicine);
    if (entry.Quantity.trimmed().isEmpty())
        messages << Msg(MsgNoQuantity);
    else if (RequestedQuantity(entry) < 1)
        messages << Msg(MsgBadQuantity);
    if (entry.DoctorName.trimmed().isEmpty())
        messages << Msg(MsgNoDoctorName);
    const QString sealNumber = entry.SealNumber.trimmed();
    if (sealNumber.isEmpty())
        messages << Msg(MsgNoSealNumber);
    else if (!IsFloatText(sealNumber))
        messages << Msg(MsgBadSealNumber);
    return messages;
}

bool TPrescriptionValidator::IsTajValid(const TEntry& entry) {
    // Identity types other than TAJ pass without PatientId being looked at.
    return entry.IdentityTypeRef != QLatin1String(TPatient::TajIdentityType) || TTajNumber::IsValid(entry.PatientId);
}

double TPrescriptionValidator::RequestedQuantity(const TEntry& entry) {
    // Starting at -1 makes a failed read land below the minimum of 1.
    double quantity = -1;
    return TStockPickRules::ReadQuantity(entry.Quantity, &quantity) ? quantity : -1;
}
