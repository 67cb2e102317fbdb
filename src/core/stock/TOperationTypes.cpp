/*
 * Holds the fixed table of the 25 stock operations, built on the first call of All(), and answers
 * each lookup by operation number by indexing that table at number - 1. Each lookup checks the
 * number with IsValidOperationType first. GetOperationType throws for a number outside 1 to 25,
 * while the other lookups fall back to "NA", empty text or 0. GetCorrectionOperation goes through
 * GetCancellationOperation, so both follow the same families.
 */
#include "core/stock/TOperationTypes.h"

#include "core/base/EKalvoError.h"

#include <QStringList>

namespace {
// Derives the direction's name from the sign of the multiplier, and 0 leaves the name empty. For
// example Make(14, 13, ..., -1) yields Id 14, kind 13 and "Kiadás" with -1.
TOperationType Make(int32_t id, uint8_t kind, const char* name, int32_t multiplier) {
    TOperationDirection direction;
    direction.Multiplier = multiplier;
    if (multiplier > 0)
        direction.Name = QStringLiteral("Bevétel");
    else if (multiplier < 0)
        direction.Name = QStringLiteral("Kiadás");
    return TOperationType{QString::fromUtf8(name), kind, id, direction};
}
} // namespace

// The local static is initialised once, on the first call, and lasts for the program's life, so
// the returned reference stays valid. Row i holds Id i + 1, which every index of operationRef - 1
// relies on. The kind equals Id - 1 except for operations 22 and 23.
const std::array<TOperationType, TOperationTypes::Count>& TOperationTypes::All() {
    // The opening-stock names are spelt with "í", as they have always been stored and shown.
    static const std::array<TOperationType, Count> table = {
        Make(1, 0, "Nyítókészlet", 1),
        Make(2, 1, "Nyítókészlet módosítás", 1),
        Make(3, 2, "Nyítókészlet korrekció", 1),
        Make(4, 3, "Nyítókészlet stornó", 0),
        Make(5, 4, "Bevételezés szállítólevéllel", 1),
        Make(6, 5, "Bevételezés szállítólevéllel - módosítás", 1),
        Make(7, 6, "Bevételezés szállítólevéllel - korrekció", 1),
        Make(8, 7, "Bevételezés szállítólevéllel - stornó", 0),
        Make(9, 8, "Bevételezés más Orvantól", 1),
        Make(10, 9, "Bevételezés más Orvantól - módosítás", 1),
        Make(11, 10, "Bevételezés más Orvantól - korrekció", 1),
        Make(12, 11, "Bevételezés más Orvantól - stornó", 0),
        Make(13, 12, "Visszavételezés más intézménytől", 1),
        Make(14, 13, "Kiadás más Orvan számára", -1),
        Make(15, 14, "Kiadás más intézmény számára", -1),
        Make(16, 15, "Vénybeváltás", -1),
        Make(17, 16, "Vénymódosítás", -1),
        Make(18, 17, "Vénykorrekció", -1),
        Make(19, 18, "Vény stornó", 0),
        // The stock of the other institution's prescriptions left with the hand-over (15), so these count 0.
        Make(20, 19, "Vény kiadás más intézmény számára", 0),
        Make(21, 20, "Vény módosítás más intézmény számára", 0),
        Make(22, 19, "Vénykorrekció más intézmény számára", 0),
        Make(23, 19, "Vény stornó más intézmény számára", 0),
        Make(24, 23, "Selejtezés", -1),
        Make(25, 24, "Régi vény korrekciója", 0),
    };
    return table;
}

TOperationType TOperationTypes::GetOperationType(int32_t operationRef) {
    if (!IsValidOperationType(operationRef))
        throw EKalvoError(QStringLiteral("Invalid Operation Type!"));
    // The check above keeps the index within 0 to 24; for example operation 5 reads row 4.
    return All()[static_cast<size_t>(operationRef - 1)];
}

// Reads by position and only up to Count, so bits 25 to 31 are never listed. For example
// CancellingOperations gives "4, 8, 12, 19, 23, 25".
QString TOperationTypes::GetIdList(TOperationSet positionSet) {
    QStringList ids;
    for (int32_t id = 1; id <= Count; ++id)
        if (IsOperationInSet(id, positionSet))
            ids << QString::number(id);
    return ids.join(QStringLiteral(", "));
}

bool TOperationTypes::IsOperationOfKind(int32_t operationRef, TOperationSet kindSet) {
    return IsValidOperationType(operationRef) &&
           IsKindInSet(All()[static_cast<size_t>(operationRef - 1)].Kind, kindSet);
}

QString TOperationTypes::DisplayName(int32_t operationRef) {
    return IsValidOperationType(operationRef) ? All()[static_cast<size_t>(operationRef - 1)].Name
                                              : QStringLiteral("NA");
}

QString TOperationTypes::SortName(int32_t operationRef) {
    return IsValidOperationType(operationRef) ? All()[static_cast<size_t>(operationRef - 1)].Name : QString();
}

int32_t TOperationTypes::Multiplier(int32_t operationRef) {
    return IsValidOperationType(operationRef) ? All()[static_cast<size_t>(operationRef - 1)].Direction.Multiplier : 0;
}

// Maps the first three lines of each family to that family's stornó, so 17 gives 19. The stornós
// themselves, 13, 14, 15, 24, 25 and any invalid number give 0.
int32_t TOperationTypes::GetCancellationOperation(int32_t operationRef) {
    switch (operationRef) {
    case OpeningStock:
    case OpeningStockModification:
    case OpeningStockCorrection:
        return OpeningStockStorno;
    case DeliveryNoteReceipt:
    case DeliveryNoteReceiptModification:
    case DeliveryNoteReceiptCorrection:
        return DeliveryNoteReceiptStorno;
    case OtherOrvanReceipt:
    case OtherOrvanReceiptModification:
    case OtherOrvanReceiptCorrection:
        return OtherOrvanReceiptStorno;
    case Prescription:
    case PrescriptionModification:
    case PrescriptionCorrection:
        return PrescriptionStorno;
    case OtherInstitutePrescription:
    case OtherInstitutePrescriptionModification:
    case OtherInstitutePrescriptionCorrection:
        return OtherInstitutePrescriptionStorno;
    default:
        return 0;
    }
}

int32_t TOperationTypes::GetCorrectionOperation(int32_t operationRef) {
    // Reaches the correction through the family's stornó: 6 gives 8, which gives 7. The
    // prescription stornós 19 and 23 fall to the default, as does an input with no cancellation,
    // so they give 0.
    switch (GetCancellationOperation(operationRef)) {
    case OpeningStockStorno:
        return OpeningStockCorrection;
    case DeliveryNoteReceiptStorno:
        return DeliveryNoteReceiptCorrection;
    case OtherOrvanReceiptStorno:
        return OtherOrvanReceiptCorrection;
    default:
        return 0;
    }
}
