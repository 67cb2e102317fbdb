#pragma once

class TDataAccess;
class TPatient;

// Storing patients the way every window does it.
class TPatientService {
public:
    TPatientService() = delete;

    // Inserts a patient with a new identity number and updates the one whose number exists, a deleted one
    // too, which so comes back with the new values. Opens no transaction: the caller decides whether the
    // save shares one with other writes.
    static void SavePatient(TDataAccess& dataAccess, const TPatient& patient);
};
