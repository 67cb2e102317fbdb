/*
 * Checks the patient dialog's entries. FieldMessages collects one message per missing or wrong
 * field, in display order. The rule that Hungarians need a TAJ is added only when no field message
 * came first. IsIdNumberValid applies the TAJ check digit only to the TAJ identity type.
 */
#include "core/masterdata/TPatientValidator.h"

#include "core/masterdata/TPatient.h"
#include "core/masterdata/TTajNumber.h"

QStringList TPatientValidator::FieldMessages(const TEntry& entry, TDateTime today) {
    QStringList messages;
    if (entry.IdentityTypeRef.isEmpty())
        messages << QString::fromUtf8(MsgNoIdentityType);
    // A fixed number is not checked here at all; otherwise a number of blanks alone counts as
    // missing.
    if (!entry.IdNumberFixed && entry.IdNumber.trimmed().isEmpty())
        messages << QString::fromUtf8(MsgNoIdNumber);
    if (entry.NationalityRef.isEmpty())
        messages << QString::fromUtf8(MsgNoNationality);
    if (entry.Name.trimmed().isEmpty())
        messages << QString::fromUtf8(MsgNoName);
    if (!entry.GenderChosen)
        messages << QString::fromUtf8(MsgNoGender);
    // The time of day is dropped on both sides, so a birth date of today is rejected as well as
    // any future day.
    if (entry.BirthDate.DateOnly() >= today.DateOnly())
        messages << QString::fromUtf8(MsgBadBirthDate);
    // Needs an empty list so far: the nationality message appears alone, and only after every
    // other field passes.
    if (messages.isEmpty() && entry.NationalityRef == QLatin1String(TPatient::HungarianNationality) &&
        entry.IdentityTypeRef != QLatin1String(TPatient::TajIdentityType))
        messages << QString::fromUtf8(MsgHungarianNeedsTaj);
    return messages;
}

bool TPatientValidator::IsIdNumberValid(const TEntry& entry) {
    // Any identity type other than TAJ passes here, even with an empty number.
    return entry.IdentityTypeRef != QLatin1String(TPatient::TajIdentityType) || TTajNumber::IsValid(entry.IdNumber);
}
