/*
 * Builds a patient, renders it as text for logs, and formats its identity number for the lists.
 */
#include "core/masterdata/TPatient.h"

#include "core/base/TUiUtils.h"
#include "core/masterdata/TTajNumber.h"

TPatient::TPatient(QString id, QString nationalityRef, QString identityTypeRef, QString identityTypeName, QString name,
                   int32_t gender, TDateTime birthDate)
    : Id(std::move(id)), NationalityRef(std::move(nationalityRef)), IdentityTypeRef(std::move(identityTypeRef)),
      IdentityTypeName(std::move(identityTypeName)), Name(std::move(name)), Gender(gender), BirthDate(birthDate) {}

// Gender is shown as its number and the birth date as ISO text; IdentityTypeName is left out.
QString TPatient::ToString() const {
    return QStringLiteral("%1('%2', '%3', '%4', '%5', %6, %7)")
        .arg(ClassName(), Id, NationalityRef, IdentityTypeRef, Name)
        .arg(Gender)
        .arg(DateTimeToIsoText(BirthDate));
}

// Only the nationality decides the grouping, not the identity type. The patient validator accepts
// a Hungarian only with the TAJ identity type, so this normally groups a TAJ number.
QString TPatient::TajFmt() const {
    return NationalityRef == QLatin1String(HungarianNationality) ? TTajNumber::Format(Id) : Id;
}
