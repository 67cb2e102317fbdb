#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseBusinessItem.h"

#include <QString>
#include <cstdint>

// A patient, keyed by the number of an identity document (for Hungarian citizens the TAJ number).
class TPatient : public TBaseBusinessItem {
public:
    // Nationality code of Hungary and identity type code of the TAJ number.
    static constexpr const char* HungarianNationality = "348";
    static constexpr const char* TajIdentityType = "01";
    // Values of Gender.
    static constexpr int32_t GenderMale = 0;
    static constexpr int32_t GenderFemale = 1;

    TPatient() = default;
    TPatient(QString id, QString nationalityRef, QString identityTypeRef, QString identityTypeName, QString name,
             int32_t gender, TDateTime birthDate);
    TPatient(const TPatient&) = default;
    TPatient& operator=(const TPatient&) = default;

    QString ToString() const override;
    // The identity number as the lists show it: a Hungarian's in groups of three ("123-456-789"), any other
    // unchanged.
    QString TajFmt() const;

    QString Id;
    QString NationalityRef;
    QString IdentityTypeRef;
    QString IdentityTypeName;
    QString Name;
    int32_t Gender = GenderMale;
    TDateTime BirthDate;
};
