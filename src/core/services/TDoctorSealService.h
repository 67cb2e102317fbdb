#pragma once

#include <QString>
#include <memory>

class TDataAccess;
class TDoctorSeal;
class TDoctorSealList;

// Reading and storing doctor seals the way every window does it. Rows are deleted softly: GetDoctorSeal and
// the Is...Exists checks still see a deleted seal, the list does not.
class TDoctorSealService {
public:
    TDoctorSealService() = delete;

    // Inserts a seal with a new seal number and updates the one whose number exists, a deleted one too,
    // which so comes back with the new values. Opens no transaction: the caller decides whether the save
    // shares one with other writes.
    static void SaveDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal);
    // SaveDoctorSeal in a transaction of its own.
    static void SaveDoctorSealInTransaction(TDataAccess& dataAccess, const TDoctorSeal& seal);

    // Null when there is no such seal.
    static std::unique_ptr<TDoctorSeal> GetDoctorSeal(TDataAccess& dataAccess, const QString& sealNumber);
    // Seals not deleted whose name and number contain the filters; empty: no filter.
    static std::unique_ptr<TDoctorSealList>
    GetDoctorSealListFiltered(TDataAccess& dataAccess, const QString& nameFilter, const QString& sealNumberFilter);
    static bool IsSealNumberExists(TDataAccess& dataAccess, const QString& sealNumber);
    // True only for a seal that is not deleted.
    static bool IsLiveSealNumberExists(TDataAccess& dataAccess, const QString& sealNumber);
    static void DeleteDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal);
};
