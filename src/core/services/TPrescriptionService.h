#pragma once

#include "core/base/EKalvoError.h"

#include <QString>
#include <cstdint>
#include <memory>

class TDataAccess;
class TListPortionReader;
class TDoctorSeal;
class TPatient;
class TPrescription;
class TPrescriptionList;
class TPrescriptionMode;
class TStockQuantityItemList;

// A save refused because a rule no longer holds when it is checked again inside the save's transaction
// (another workstation took the stock, or stored the identifier, in the meantime). Its message is the rule's.
class EPrescriptionRefused : public EKalvoError {
public:
    using EKalvoError::EKalvoError;
    QString ClassName() const override { return QStringLiteral("EPrescriptionRefused"); }
};

// The checks of the redemption dialog that read the database, and saving a prescription with its patient and
// doctor seal.
class TPrescriptionService {
public:
    TPrescriptionService() = delete;

    // The quantity the prescription may take of the medicine: the medicine's stock level, or what is still out
    // at other institutions from its hand-overs, by the mode; the prescription's own current quantity added
    // where the save replaces its lines.
    static double AvailableQuantity(TDataAccess& dataAccess, const TPrescriptionMode& mode, int32_t medicineId,
                                    double ownQuantity);
    // Whether the requested quantity of the first picked medicine is available; false without picks.
    static bool IsValidPrescriptionQuantity(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                            const TStockQuantityItemList* pickList, double requested,
                                            double ownQuantity);
    // The message when the identifier does not suit the mode (a new prescription's must not be stored yet,
    // any other's must be); empty when it suits.
    static QString PrescriptionIdMessage(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                         const QString& prescriptionId);

    // Saves the prescription (its lines as the dialog built them), the patient and the doctor seal in one
    // transaction. Inside it the identifier and the quantities are checked again against the stored data: the
    // whole requested quantity as the dialog checks it, and each expiry day on its own, so that two
    // workstations cannot hand out the same stock twice (EPrescriptionRefused). A correction keeps the stored
    // lines, relabelled as cancelled, and clears IsReported. When anything fails nothing is stored and the
    // prescription is as it was; after success it holds what was stored (its new Id, the lines written).
    // Makes the target hold the source's fields and copies of its lines.
    static void Assign(TPrescription& target, const TPrescription& source);

    static void SavePrescription(TDataAccess& dataAccess, const TPrescriptionMode& mode, TPrescription& prescription,
                                 const TPatient& patient, const TDoctorSeal& seal, double requestedQuantity);

    // With its lines, cancelled ones left out; null when there is none.
    static std::unique_ptr<TPrescription> GetPrescription(TDataAccess& dataAccess, int32_t id);
    // Every line of the prescription, then the prescription, in one transaction.
    static void DeletePrescription(TDataAccess& dataAccess, const TPrescription& prescription);
    // The prescriptions of the list window (once per medicine; tttRef > 0: that medicine), whose identifier and
    // patient Id contain the filters, in order of creation, read into the list a portion at a time.
    static std::unique_ptr<TListPortionReader> OpenPrescriptionListForView(TDataAccess& dataAccess, int32_t tttRef,
                                                                           const QString& idFilter,
                                                                           const QString& patientFilter,
                                                                           TPrescriptionList& into);
};
