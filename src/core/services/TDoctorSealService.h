#pragma once

class TDataAccess;
class TDoctorSeal;

// Storing doctor seals the way every window does it.
class TDoctorSealService {
public:
    TDoctorSealService() = delete;

    // Inserts a seal with a new seal number and updates the one whose number exists, a deleted one too,
    // which so comes back with the new values. Opens no transaction: the caller decides whether the save
    // shares one with other writes.
    static void SaveDoctorSeal(TDataAccess& dataAccess, const TDoctorSeal& seal);
};
