#pragma once

#include "core/stock/TOperationType.h"

#include <QString>

// What the redemption dialog lets the user do, decided by the kind of the prescription operation it works in.
class TPrescriptionMode {
public:
    // Operation kinds of the prescription operations.
    static constexpr int KindRedemption = 15;
    static constexpr int KindModification = 16;
    static constexpr int KindCorrection = 17;
    static constexpr int KindOtherInstituteRedemption = 19;
    static constexpr int KindOtherInstituteModification = 20;
    // No operation carries it in the operation table: ForOperation gives it to operation 22, the correction of a
    // reported prescription made out for another institution.
    static constexpr int KindOtherInstituteCorrection = 21;

    // Transaction type codes the modes name.
    static constexpr const char* TransactionTypeNormal = "T0";
    static constexpr const char* TransactionTypeLateReported = "T5";

    // Where the stock that the quantity check counts comes from.
    enum TAvailableSource {
        asNone,
        // The medicine's stock level.
        asStock,
        // What is still out at other institutions from hand-overs of the medicine.
        asOtherInstitute,
    };

    explicit TPrescriptionMode(int kind) : m_kind(kind) {}
    // The mode of the operation: its kind, except for operation 22 "Vénykorrekció más intézmény számára". The
    // operation table gives it the kind of the redemption for another institution (19), which would save the
    // correction as a new redemption of an identifier already stored; it is a correction: the stored lines are
    // relabelled as cancelled beside the new ones and the prescription goes into the next report.
    static TPrescriptionMode ForOperation(const TOperationType& operation);

    int Kind() const { return m_kind; }

    // A new prescription whose identifier the user types (a stored one must not exist); every other kind works
    // on a stored prescription (which must exist).
    bool IsNewPrescription() const;
    bool IsPrescriptionIdEnabled() const { return IsNewPrescription(); }
    // Whether the code is offered in the transaction type list: only "T0" to redemptions and modifications,
    // anything but "T0" and "T5" to the other kinds.
    bool OffersTransactionType(const QString& code) const;
    bool IsTransactionTypeEnabled() const;
    // The first offered transaction type is selected in a new prescription.
    bool PreselectsTransactionType() const { return IsNewPrescription(); }

    // The picker over one hand-over batch (true) or the picker over the own stock (false).
    bool UsesOtherInstitutePicker() const;
    // The stock picker is given the prescription's current lines, whose quantities may be taken again.
    bool PassesOldLinesToPicker() const;
    // The header picture of prescriptions made out for another institution.
    bool ShowsOtherInstituteImage() const;

    TAvailableSource AvailableSource() const;
    // The prescription's current lines are replaced by the save, so their quantity counts as available.
    bool CountsOwnQuantity() const;

    // The cancellation operation the stored lines are relabelled to when the prescription is saved, keeping
    // them beside the new lines; 0 when the stored lines are simply replaced.
    int RelabelOperation() const;
    // The relabelled lines leave their hand-over batch (batch 0).
    bool ClearsRelabelledBatch() const { return m_kind == KindOtherInstituteCorrection; }

private:
    int m_kind;
};
