#pragma once

#include <cstdint>

class TDeliveryNote;
class TKalvoSettings;
class TStockItem;

// What the delivery note dialog lets the user do, decided by the kind of the operation it was opened with:
// receipts (kinds 0 to 12) are typed in line by line, issues (13 to 24) are picked from the stock.
class TDeliveryNoteMode {
public:
    static constexpr int KindReceiptCorrection = 6;
    static constexpr int KindOtherOrvanCorrection = 10;
    static constexpr int KindResumeFromOtherInstitute = 12;
    static constexpr int KindIssueToOtherOrvan = 13;
    static constexpr int KindIssueToOtherInstitute = 14;
    static constexpr int KindWithdrawal = 23;

    // The colour of a line in the list: modification and correction lines stand out from the base lines,
    // cancellation lines from both.
    enum TLineColor { lcNormal, lcCorrection, lcCancellation };

    explicit TDeliveryNoteMode(int kind) : m_kind(kind) {}

    int Kind() const { return m_kind; }

    bool IsReceipt() const { return m_kind >= 0 && m_kind <= 12; }
    bool IsIssue() const { return m_kind >= 13 && m_kind <= 24; }
    bool IsHandOver() const { return m_kind == KindIssueToOtherOrvan || m_kind == KindIssueToOtherInstitute; }
    bool IsWithdrawal() const { return m_kind == KindWithdrawal; }
    bool IsCorrection() const { return m_kind == KindReceiptCorrection || m_kind == KindOtherOrvanCorrection; }
    // Hand-overs and withdrawals: a generated number, a printed record and its button.
    bool HasDocumentNumber() const { return IsHandOver() || IsWithdrawal(); }

    // The own institution issues hand-overs and withdrawals; it receives receipts and withdrawals.
    bool IsSourceReadOnly() const { return HasDocumentNumber(); }
    bool IsReceiverReadOnly() const { return !IsHandOver(); }
    bool IsNumberReadOnly() const { return HasDocumentNumber(); }

    // The expiry choice of the stock picker for new lines: only expired stock for a withdrawal of expired
    // items, never expired stock otherwise.
    int32_t PickerExpirationFilter(bool expiredItemsOnly) const;
    // A receipt's performance may follow its issue by at most three months.
    bool LimitsTradeDateAfterDeliveryDate() const { return IsReceipt(); }

    // Whether the selected line may be edited (only its quantity, in a correction) or removed. Cancellation
    // lines are history and stay as they are. allowed: not viewing, and the user handles stock.
    bool CanModifyLine(bool allowed, const TStockItem* selected) const;
    static bool CanDeleteLine(bool allowed, const TStockItem* selected);
    // The printout of a stored hand-over or withdrawal.
    bool IsDocumentButtonVisible(int32_t noteId) const { return noteId > 0 && HasDocumentNumber(); }

    // Sender and receiver of a new note: the institution on its own side, the other side empty (hand-overs) or
    // as the note holds it (receipts).
    void FillNewNoteParties(TDeliveryNote& note, const TKalvoSettings& settings) const;

    // The operation a stored note is corrected with, by its related operation: 7 for receipts with a delivery
    // note, 11 for receipts from another Orvan. Any other raises EKalvoError.
    static int32_t CorrectionOperation(int32_t relatedOperation);
    // The operation of a line changed during a correction: the correction of the line's family; a line of any
    // other operation keeps its own.
    static int32_t ModifiedLineOperation(int32_t lineOperation);
    static TLineColor LineColor(int32_t lineOperation);

private:
    int m_kind;
};
