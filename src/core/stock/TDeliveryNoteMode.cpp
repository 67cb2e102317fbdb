/*
 * Maps operation kinds and operation numbers onto what the delivery note dialog allows: field
 * editing, line editing and deleting, line colours and the operation a receipt correction uses.
 * Each operation is turned into its kind first, -1 when it is invalid, and the kind ranges of the
 * two receipt families decide the rest.
 */
#include "core/stock/TDeliveryNoteMode.h"

#include "core/base/EKalvoError.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TExpirationFilter.h"
#include "core/stock/TOperationTypes.h"

namespace {
// The kinds of the receipt families that a correction may touch: base, modification and correction.
bool IsDeliveryNoteReceiptKind(int kind) {
    return kind >= 4 && kind <= 6;
}
// Kinds 8 to 10, the other-Orvan receipt family.
bool IsOtherOrvanReceiptKind(int kind) {
    return kind >= 8 && kind <= 10;
}
// -1 lies outside every range tested here, so an invalid operation matches no family and takes the
// default colour.
int KindOf(int32_t operation) {
    return TOperationTypes::IsValidOperationType(operation) ? TOperationTypes::GetOperationType(operation).Kind : -1;
}
// Only the two receipt cancellations count, so lines of these operations cannot be edited or
// deleted.
bool IsCancellation(int32_t operation) {
    return operation == TOperationTypes::DeliveryNoteReceiptStorno ||
           operation == TOperationTypes::OtherOrvanReceiptStorno;
}
} // namespace

// Kind 23 with expiredItemsOnly gives Expired; kind 13 with the same flag still gives NotExpired.
int32_t TDeliveryNoteMode::PickerExpirationFilter(bool expiredItemsOnly) const {
    return IsWithdrawal() && expiredItemsOnly ? TExpirationFilter::Expired : TExpirationFilter::NotExpired;
}

bool TDeliveryNoteMode::CanModifyLine(bool allowed, const TStockItem* selected) const {
    return allowed && selected != nullptr && IsCorrection() && !IsCancellation(selected->OperationRef);
}

// Static, so deleting is allowed in every mode, not only in corrections.
bool TDeliveryNoteMode::CanDeleteLine(bool allowed, const TStockItem* selected) {
    return allowed && selected != nullptr && !IsCancellation(selected->OperationRef);
}

// A hand-over leaves the receiver empty to be typed in; a withdrawal puts the institution on both
// sides.
void TDeliveryNoteMode::FillNewNoteParties(TDeliveryNote& note, const TKalvoSettings& settings) const {
    if (IsHandOver()) {
        note.CompanyName = settings.PartnerName;
        note.CompanyAddress = settings.DealerAddress;
        note.DeliveryName.clear();
        note.DeliveryAddress.clear();
    } else if (IsWithdrawal()) {
        note.CompanyName = settings.PartnerName;
        note.CompanyAddress = settings.DealerAddress;
        note.DeliveryName = settings.PartnerName;
        note.DeliveryAddress = settings.DealerAddress;
    } else {
        // The supplier is typed in; a note handed in already filled keeps its sender.
        note.CompanyName = note.DeliveryName;
        note.CompanyAddress = note.DeliveryAddress;
        note.DeliveryName = settings.PartnerName;
        note.DeliveryAddress = settings.DealerAddress;
    }
}

// For example, an operation of kind 5 gives the delivery-note correction; an issue or an invalid
// operation (kind -1) raises EKalvoError.
int32_t TDeliveryNoteMode::CorrectionOperation(int32_t relatedOperation) {
    const int kind = KindOf(relatedOperation);
    if (IsDeliveryNoteReceiptKind(kind))
        return TOperationTypes::DeliveryNoteReceiptCorrection;
    if (IsOtherOrvanReceiptKind(kind))
        return TOperationTypes::OtherOrvanReceiptCorrection;
    throw EKalvoError(
        QStringLiteral("A \"forásművelet\" (%1) nem megfelelő!!").arg(TOperationTypes::DisplayName(relatedOperation)));
}

// A cancellation line (kind 7) matches neither range and keeps its own operation.
int32_t TDeliveryNoteMode::ModifiedLineOperation(int32_t lineOperation) {
    const int kind = KindOf(lineOperation);
    if (IsDeliveryNoteReceiptKind(kind))
        return TOperationTypes::DeliveryNoteReceiptCorrection;
    if (IsOtherOrvanReceiptKind(kind))
        return TOperationTypes::OtherOrvanReceiptCorrection;
    return lineOperation;
}

// Kinds 5, 6, 9 and 10 are corrections, 7 and 11 cancellations; an invalid operation (kind -1) is
// shown as normal.
TDeliveryNoteMode::TLineColor TDeliveryNoteMode::LineColor(int32_t lineOperation) {
    switch (KindOf(lineOperation)) {
    case 5:
    case 6:
    case 9:
    case 10:
        return lcCorrection;
    case 7:
    case 11:
        return lcCancellation;
    default:
        return lcNormal;
    }
}
