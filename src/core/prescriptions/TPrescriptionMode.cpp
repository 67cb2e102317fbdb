/*
 * Maps the operation kind held in m_kind to the switches of the redemption dialog. Each query is a
 * membership test over fixed kinds: 15 to 17 for the own stock and 19 to 21 for another
 * institution. ForOperation is the only place where an operation's Id, rather than its kind,
 * decides the mode.
 */
#include "core/prescriptions/TPrescriptionMode.h"

#include "core/stock/TOperationTypes.h"

namespace {
// These are operation Ids, not kinds; RelabelOperation returns them for the two correction kinds.
constexpr int OperationPrescriptionStorno = 19;
constexpr int OperationOtherInstituteStorno = 23;
} // namespace

TPrescriptionMode TPrescriptionMode::ForOperation(const TOperationType& operation) {
    // Only this one Id is special-cased. Every other operation, including one whose kind is none
    // of the constants, becomes a mode of its own kind.
    if (operation.Id == TOperationTypes::OtherInstitutePrescriptionCorrection)
        return TPrescriptionMode(KindOtherInstituteCorrection);
    return TPrescriptionMode(operation.Kind);
}

bool TPrescriptionMode::IsNewPrescription() const {
    return m_kind == KindRedemption || m_kind == KindOtherInstituteRedemption;
}

bool TPrescriptionMode::OffersTransactionType(const QString& code) const {
    switch (m_kind) {
    case KindRedemption:
    case KindModification:
    case KindOtherInstituteRedemption:
    case KindOtherInstituteModification:
        // The comparison is exact, so "t0" or " T0" is not offered. The default branch also
        // catches kinds outside the constants.
        return code == QLatin1String(TransactionTypeNormal);
    default:
        return code != QLatin1String(TransactionTypeNormal) && code != QLatin1String(TransactionTypeLateReported);
    }
}

bool TPrescriptionMode::IsTransactionTypeEnabled() const {
    return m_kind == KindRedemption || m_kind == KindCorrection || m_kind == KindOtherInstituteRedemption ||
           m_kind == KindOtherInstituteCorrection;
}

bool TPrescriptionMode::UsesOtherInstitutePicker() const {
    // This range test relies on kinds 19, 20 and 21 being consecutive.
    return m_kind >= KindOtherInstituteRedemption && m_kind <= KindOtherInstituteCorrection;
}

bool TPrescriptionMode::PassesOldLinesToPicker() const {
    return m_kind == KindModification || m_kind == KindCorrection;
}

bool TPrescriptionMode::ShowsOtherInstituteImage() const {
    // The upper bound is 22 rather than KindOtherInstituteCorrection, so kinds 19 to 22 show the
    // picture.
    return m_kind >= KindOtherInstituteRedemption && m_kind <= 22;
}

TPrescriptionMode::TAvailableSource TPrescriptionMode::AvailableSource() const {
    // Kinds 15 to 17 give asStock. Kind 18 lies between the two ranges and falls through to
    // asNone.
    if (m_kind >= KindRedemption && m_kind <= KindCorrection)
        return asStock;
    if (m_kind >= KindOtherInstituteRedemption && m_kind <= KindOtherInstituteCorrection)
        return asOtherInstitute;
    return asNone;
}

bool TPrescriptionMode::CountsOwnQuantity() const {
    return m_kind == KindModification || m_kind == KindCorrection || m_kind == KindOtherInstituteModification ||
           m_kind == KindOtherInstituteCorrection;
}

int TPrescriptionMode::RelabelOperation() const {
    // For example, operation 22 maps to kind 21 and relabels to operation 23, while kind 17
    // relabels to operation 19.
    if (m_kind == KindCorrection)
        return OperationPrescriptionStorno;
    if (m_kind == KindOtherInstituteCorrection)
        return OperationOtherInstituteStorno;
    return 0;
}
