#pragma once

#include "core/stock/TOperationType.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>

// A 32-bit set in which bit n stands for n. Each set is read one way only: by kind (bit n = an operation of
// Kind n) or by position (bit n = the operation with Id n + 1).
using TOperationSet = uint32_t;

// The set with the given bits.
constexpr TOperationSet MakeOperationSet(std::initializer_list<int> bits) {
    TOperationSet set = 0;
    for (const int bit : bits)
        set |= TOperationSet(1) << bit;
    return set;
}

// The fixed table of the 25 stock operations and the sets built on it.
class TOperationTypes {
public:
    TOperationTypes() = delete;

    static constexpr int32_t Count = 25;

    // Operation numbers (the values of StockItem.OperationRef).
    static constexpr int32_t OpeningStock = 1;
    static constexpr int32_t OpeningStockModification = 2;
    static constexpr int32_t OpeningStockCorrection = 3;
    static constexpr int32_t OpeningStockStorno = 4;
    static constexpr int32_t DeliveryNoteReceipt = 5;
    static constexpr int32_t DeliveryNoteReceiptModification = 6;
    static constexpr int32_t DeliveryNoteReceiptCorrection = 7;
    static constexpr int32_t DeliveryNoteReceiptStorno = 8;
    static constexpr int32_t OtherOrvanReceipt = 9;
    static constexpr int32_t OtherOrvanReceiptModification = 10;
    static constexpr int32_t OtherOrvanReceiptCorrection = 11;
    static constexpr int32_t OtherOrvanReceiptStorno = 12;
    static constexpr int32_t ResumeFromOtherInstitute = 13;
    static constexpr int32_t IssueToOtherOrvan = 14;
    static constexpr int32_t IssueToOtherInstitute = 15;
    static constexpr int32_t Prescription = 16;
    static constexpr int32_t PrescriptionModification = 17;
    static constexpr int32_t PrescriptionCorrection = 18;
    static constexpr int32_t PrescriptionStorno = 19;
    static constexpr int32_t OtherInstitutePrescription = 20;
    static constexpr int32_t OtherInstitutePrescriptionModification = 21;
    static constexpr int32_t OtherInstitutePrescriptionCorrection = 22;
    static constexpr int32_t OtherInstitutePrescriptionStorno = 23;
    static constexpr int32_t Withdrawal = 24;
    static constexpr int32_t OldPrescriptionCorrection = 25;

    // By kind: everything that brings stock in (operations 1 to 13).
    static constexpr TOperationSet ReceiptKinds = MakeOperationSet({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // By kind: everything that takes stock out or records prescriptions (operations 14 to 25).
    static constexpr TOperationSet IssueKinds = MakeOperationSet({13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});
    // By position: operations 16, 17, 18, 20, 21, 22 and 25.
    static constexpr TOperationSet PrescriptionOperations = MakeOperationSet({15, 16, 17, 19, 20, 21, 24});
    // By position: operations 4, 8, 12, 19, 23 and 25, left out of the line views.
    static constexpr TOperationSet CancellingOperations = MakeOperationSet({3, 7, 11, 18, 22, 24});
    // By position: operations 13, 15, 20, 21 and 22, the hand-over tracking.
    static constexpr TOperationSet OtherInstituteOperations = MakeOperationSet({12, 14, 19, 20, 21});

    // By kind: a prescription made out for another institution (operations 20, 22 and 23).
    static constexpr TOperationSet OtherInstitutePrescriptionKinds = MakeOperationSet({19});
    // By kind: the outgoing notes that get a document number and a printout (operations 14, 15 and 24).
    static constexpr TOperationSet NumberedDocumentKinds = MakeOperationSet({13, 14, 23});
    // By kind: the notes the taking-back dialog accepts (operations 13, 15, 20, 22 and 23).
    static constexpr TOperationSet ResumableDeliveryKinds = MakeOperationSet({12, 14, 19});
    // By kind: what the stock-movement dialog treats as a correction of a prescription (operations 17, 18, 21
    // and 25; kinds 22 and 24 name no operation but are part of the set).
    static constexpr TOperationSet PrescriptionCorrectionKinds = MakeOperationSet({16, 17, 20, 21, 22, 24});

    // The record with that number (a copy); a number outside 1 to 25 raises "Invalid Operation Type!".
    static TOperationType GetOperationType(int32_t operationRef);
    static constexpr bool IsValidOperationType(int32_t operationRef) {
        return operationRef >= 1 && operationRef <= Count;
    }
    // The whole table, in the order of the numbers.
    static const std::array<TOperationType, Count>& All();

    // The Ids selected by a set read by position, ascending, joined by ", "; empty for an empty set.
    static QString GetIdList(TOperationSet positionSet);

    // Reading by kind: whether the kind's bit is set.
    static constexpr bool IsKindInSet(int kind, TOperationSet kindSet) {
        return kind >= 0 && kind < 32 && (kindSet & (TOperationSet(1) << kind)) != 0;
    }
    // Reading by kind: a valid operation whose kind is in the set; false for a number outside 1 to 25.
    static bool IsOperationOfKind(int32_t operationRef, TOperationSet kindSet);
    // Reading by position: the bit of Id - 1 is set; false for a number outside 1 to 25.
    static constexpr bool IsOperationInSet(int32_t operationRef, TOperationSet positionSet) {
        return IsValidOperationType(operationRef) && (positionSet & (TOperationSet(1) << (operationRef - 1))) != 0;
    }

    // The name shown for a stored line: the operation's name, or "NA" for a number outside 1 to 25.
    static QString DisplayName(int32_t operationRef);
    // The name used as a sort key: empty for a number outside 1 to 25.
    static QString SortName(int32_t operationRef);
    // +1, -1 or 0; 0 for a number outside 1 to 25, which matches no row of the operation table either.
    static int32_t Multiplier(int32_t operationRef);

    // A stored line is corrected by relabelling: the stored row takes the cancellation of its family and the
    // corrected line is written anew with the family's correction. Both return 0 for an operation without
    // such a pair. Corrections of prescriptions depend on whether the prescription was reported, so only the
    // cancellation is given for those families.
    static int32_t GetCancellationOperation(int32_t operationRef);
    static int32_t GetCorrectionOperation(int32_t operationRef);
};
