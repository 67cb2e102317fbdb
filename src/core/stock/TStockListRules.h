#pragma once

#include "core/base/TDateTime.h"

#include <cstdint>

class TStockOfOtherInstituteViewItem;

// What the lists of the stock window decide without a widget: which rows may be corrected, viewed or taken back,
// which dialog a row opens, and which rows are coloured as overdue or expiring.
class TStockListRules {
public:
    TStockListRules() = delete;

    // The dialog a stock line, a delivery note or a prescription row opens.
    enum TDocumentDialog {
        ddNone,
        // The opening-stock line editor.
        ddStockItem,
        // The delivery note dialog.
        ddDeliveryNote,
        // The taking-back dialog (return from another institution).
        ddResumedDeliveryNote,
        // The prescription redemption dialog.
        ddPrescription,
    };

    enum TExpiryState { esNormal, esExpiring, esExpired };

    // Stock line list: the row's operation may be corrected (1 to 3, 5 to 7, 9 to 11, 16 to 18, 20 to 22).
    static bool CanCorrectStockLine(int32_t operationRef);
    // Stock line list: the row's operation may be viewed (the correctable ones and 13, 14, 15 and 24).
    static bool CanViewStockLine(int32_t operationRef);
    // The dialog that corrects a row of the operation, by its kind; ddNone for anything else.
    static TDocumentDialog StockLineCorrectionDialog(int32_t operationRef);
    // The dialog that shows a row of the operation, by its kind; ddNone for anything else.
    static TDocumentDialog StockLineViewDialog(int32_t operationRef);
    // A hand-over to another institution (15), which may be taken back.
    static bool IsHandOverToOtherInstitute(int32_t operationRef);

    // Delivery note list: a note whose related operation is a receipt (5 to 7, 9 to 11) may be corrected.
    static bool CanCorrectDeliveryNote(int32_t relatedOperation);

    // Prescription list: a prescription whose first line is 16 to 18 or 20 to 22 may be corrected.
    static bool CanCorrectPrescription(int32_t firstOperationRef);

    // A hand-over not yet redeemed in full whose performance day lies more than the allowed days before now.
    static bool IsOverdueHandOver(const TStockOfOtherInstituteViewItem& item, TDateTime now, int32_t daysToPrescript);
    // Expired once now is later than the expiry moment; expiring once now is later than the expiry moment less
    // the warning months.
    static TExpiryState ExpiryState(TDateTime expirationDate, TDateTime now, int32_t monthsBeforeWarn);
};
