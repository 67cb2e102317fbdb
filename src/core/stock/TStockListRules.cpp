/*
 * Decides from a line's operation number whether a stock line may be corrected or viewed, which
 * dialog opens it, and whether a note or a prescription may be corrected. It also judges overdue
 * hand-overs and the expiry state. The sets are local constants, some read by position and some by
 * kind, and each test reads its set only one way.
 */
#include "core/stock/TStockListRules.h"

#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockOfOtherInstituteViewItem.h"

namespace {
// By position (bit n = operation n + 1).
constexpr TOperationSet CorrectableLines = MakeOperationSet({0, 1, 2, 4, 5, 6, 8, 9, 10, 15, 16, 17, 19, 20, 21});
// Viewable lines are the correctable ones plus 13, 14, 15 and 24. The stornós 4, 8, 12, 19 and 23
// and operation 25 are in neither set.
constexpr TOperationSet ViewableLines =
    CorrectableLines |
    MakeOperationSet({TOperationTypes::ResumeFromOtherInstitute - 1, TOperationTypes::IssueToOtherOrvan - 1,
                      TOperationTypes::IssueToOtherInstitute - 1, TOperationTypes::Withdrawal - 1});
// Operations 5, 6, 7, 9, 10 and 11: the note receipts without their stornós.
constexpr TOperationSet CorrectableNotes = MakeOperationSet({4, 5, 6, 8, 9, 10});
// Operations 16, 17, 18, 20, 21 and 22.
constexpr TOperationSet CorrectablePrescriptions = MakeOperationSet({15, 16, 17, 19, 20, 21});

// By kind.
constexpr TOperationSet OpeningStockKinds = MakeOperationSet({0, 1, 2});
constexpr TOperationSet ReceiptNoteKinds = MakeOperationSet({4, 5, 6, 8, 9, 10});
constexpr TOperationSet IssueNoteKinds = MakeOperationSet({13, 14, 23});
constexpr TOperationSet ResumeKinds = MakeOperationSet({12});
// Kind 19 takes in operations 20, 22 and 23, and kind 21 names no operation. The set therefore
// matches operations 16, 17, 18, 20, 21, 22 and 23.
constexpr TOperationSet PrescriptionKinds = MakeOperationSet({15, 16, 17, 19, 20, 21});
} // namespace

bool TStockListRules::CanCorrectStockLine(int32_t operationRef) {
    return TOperationTypes::IsOperationInSet(operationRef, CorrectableLines);
}

bool TStockListRules::CanViewStockLine(int32_t operationRef) {
    return TOperationTypes::IsOperationInSet(operationRef, ViewableLines);
}

// The kind sets tested here do not overlap, so the order of the tests makes no difference. For
// example 22 has kind 19 and gets ddPrescription, while stornó 4 gets ddNone.
TStockListRules::TDocumentDialog TStockListRules::StockLineCorrectionDialog(int32_t operationRef) {
    if (TOperationTypes::IsOperationOfKind(operationRef, OpeningStockKinds))
        return ddStockItem;
    if (TOperationTypes::IsOperationOfKind(operationRef, ReceiptNoteKinds))
        return ddDeliveryNote;
    if (TOperationTypes::IsOperationOfKind(operationRef, PrescriptionKinds))
        return ddPrescription;
    return ddNone;
}

TStockListRules::TDocumentDialog TStockListRules::StockLineViewDialog(int32_t operationRef) {
    if (TOperationTypes::IsOperationOfKind(operationRef, OpeningStockKinds))
        return ddStockItem;
    // Issue notes 14, 15 and 24 open the same dialog as receipts.
    if (TOperationTypes::IsOperationOfKind(operationRef, ReceiptNoteKinds | IssueNoteKinds))
        return ddDeliveryNote;
    if (TOperationTypes::IsOperationOfKind(operationRef, ResumeKinds))
        return ddResumedDeliveryNote;
    if (TOperationTypes::IsOperationOfKind(operationRef, PrescriptionKinds))
        return ddPrescription;
    return ddNone;
}

bool TStockListRules::IsHandOverToOtherInstitute(int32_t operationRef) {
    return operationRef == TOperationTypes::IssueToOtherInstitute;
}

bool TStockListRules::CanCorrectDeliveryNote(int32_t relatedOperation) {
    return TOperationTypes::IsOperationInSet(relatedOperation, CorrectableNotes);
}

bool TStockListRules::CanCorrectPrescription(int32_t firstOperationRef) {
    return TOperationTypes::IsOperationInSet(firstOperationRef, CorrectablePrescriptions);
}

bool TStockListRules::IsOverdueHandOver(const TStockOfOtherInstituteViewItem& item, TDateTime now,
                                        int32_t daysToPrescript) {
    // A hand-over is overdue when part of it is still unprescribed and more than daysToPrescript
    // days have passed since the trade date. With 30 days, a trade on day count 100 is overdue
    // once now exceeds 130.
    return item.PrescribedQuantity < item.DeliveredQuantity && now.Days() > item.TradeDate.Days() + daysToPrescript;
}

TStockListRules::TExpiryState TStockListRules::ExpiryState(TDateTime expirationDate, TDateTime now,
                                                           int32_t monthsBeforeWarn) {
    // The comparison is strict, so at the exact expiry moment the line is not yet expired.
    if (now > expirationDate)
        return esExpired;
    // Months back from the expiry moment, time of day kept; QDate moves a missing day to the month's last one.
    const TDateTime warnFrom = TDateTime::FromDateTime(expirationDate.ToDateTime().addMonths(-monthsBeforeWarn));
    return now > warnFrom ? esExpiring : esNormal;
}
