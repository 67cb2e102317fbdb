#pragma once

#include "core/reporting/TOfficeHelper.h"

#include <QString>
#include <cstdint>

class TDeliveryNote;
class TStockItemList;

// The signed protocol of a delivery note: which template it is made from, the values of its placeholders and
// where its document is kept ("Documents" beside the program, named after the note's number). The windows
// that print and reopen it (TDeliveryReport) add the questions and messages.
class TDeliveryDocument {
public:
    TDeliveryDocument() = delete;

    // The template of the note's operation (that of its first line by operation name, which sorts the note's
    // lines in that order); empty for an operation that has no protocol.
    static QString TemplateName(TDeliveryNote& note);
    static QString TemplateNameForOperation(int32_t operationRef);
    // The full path of the note's template file; empty when the operation has no protocol.
    static QString TemplateFileName(TDeliveryNote& note);

    // The note's number as a file name: every "/" becomes "_"; characters no file name can hold become "_".
    static QString DocumentBaseName(const QString& deliveryNoteNumber);
    // "Documents/<number>.odt" beside the program.
    static QString DocumentFileName(const TDeliveryNote& note);

    // The placeholders of the protocol templates, in the order they are filled.
    static TPlaceholders Placeholders(const TDeliveryNote& note);
    // Three lines per stock line (name, expiry, quantity), each ended by CR LF, and an empty line after them.
    static QString MedicineListText(const TStockItemList& lines);

    // Removes an earlier document of that name; throws EKalvoError with the protocol's text when it stays.
    static void RemoveOldDocument(const QString& documentFileName);
    static QString CannotRemoveText(const QString& documentFileName);
    // The question when the document of a note is gone.
    static QString RecreateQuestion(const QString& documentFileName);
};
