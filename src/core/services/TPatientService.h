#pragma once

#include <QString>
#include <memory>

class TDataAccess;
class TPatient;
class TPatientList;

// Reading and storing patients the way every window does it. Rows are deleted softly: GetPatient and the
// Is...Exists checks still see a deleted patient, the list does not.
class TPatientService {
public:
    TPatientService() = delete;

    // Inserts a patient with a new identity number and updates the one whose number exists, a deleted one
    // too, which so comes back with the new values. Opens no transaction: the caller decides whether the
    // save shares one with other writes.
    static void SavePatient(TDataAccess& dataAccess, const TPatient& patient);
    // SavePatient in a transaction of its own.
    static void SavePatientInTransaction(TDataAccess& dataAccess, const TPatient& patient);

    // Null when there is no such patient, or when its identity type has no row.
    static std::unique_ptr<TPatient> GetPatient(TDataAccess& dataAccess, const QString& id);
    // Patients not deleted whose name and identity number contain the filters (either case); empty: no filter.
    static std::unique_ptr<TPatientList> GetPatientListFiltered(TDataAccess& dataAccess, const QString& nameFilter,
                                                                const QString& idFilter);
    static bool IsPatientIdExists(TDataAccess& dataAccess, const QString& id);
    // True only for a patient that is not deleted.
    static bool IsLivePatientIdExists(TDataAccess& dataAccess, const QString& id);
    static void DeletePatient(TDataAccess& dataAccess, const TPatient& patient);
};
