#pragma once

#include "core/persistence/TRepository.h"

#include <QSqlQuery>
#include <QString>
#include <memory>

class TDoctorSeal;
class TDoctorSealList;
class TPatient;
class TPatientList;

// Tables Patient and DoctorSeal.
class TPatientRepository : public TRepository {
public:
    explicit TPatientRepository(TDatabase& database) : TRepository(database) {}

    // Keys are texts typed by the user. Rows are deleted softly: the Get and Is...Exists operations still see a
    // deleted row, the lists do not, and Set brings a deleted row back.
    std::unique_ptr<class TPatient> MapPatientFromResultset(const QSqlQuery& query);
    // Null when there is no such patient, or when its identity type has no row in IdentityType.
    std::unique_ptr<class TPatient> GetPatient(const QString& id);
    // Patients not deleted whose name and identity number contain the filters (either case, accented letters
    // too); an empty filter matches everything. Rows in the store's order.
    std::unique_ptr<class TPatientList> GetPatientListFiltered(const QString& nameFilter, const QString& idFilter);
    bool IsPatientIdExists(const QString& id);
    // True only for a patient that is not deleted: a new patient must not take such a one's number.
    bool IsLivePatientIdExists(const QString& id);
    void PutPatient(const TPatient& patient);
    void SetPatient(const TPatient& patient);
    void DeletePatient(const TPatient& patient);

    std::unique_ptr<class TDoctorSeal> MapDoctorSealFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TDoctorSeal> GetDoctorSeal(const QString& sealNumber);
    std::unique_ptr<class TDoctorSealList> GetDoctorSealListFiltered(const QString& nameFilter,
                                                                     const QString& sealNumberFilter);
    bool IsSealNumberExists(const QString& sealNumber);
    // True only for a seal that is not deleted: a new seal must not take such a one's number.
    bool IsLiveSealNumberExists(const QString& sealNumber);
    void PutDoctorSeal(const TDoctorSeal& seal);
    void SetDoctorSeal(const TDoctorSeal& seal);
    void DeleteDoctorSeal(const TDoctorSeal& seal);
};
