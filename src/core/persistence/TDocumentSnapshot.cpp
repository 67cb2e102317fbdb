/*
 * Copies a document's Id and each stock line's StockItemRef, BatchId, DeliveryNoteRef and
 * PrescriptionRef, and Restore writes them back; only pointers to the objects are held, so they
 * must outlive the snapshot.
 */
#include "core/persistence/TDocumentSnapshot.h"

#include "core/stock/TStockItemList.h"

TDocumentSnapshot::TDocumentSnapshot(TBaseIdentifiedBusinessItem* document, const TStockItemList* lines)
    : m_document(document), m_documentId(document != nullptr ? document->Id : 0) {
    // Without a line list only the Id is kept; a null document is kept as Id 0 and Restore leaves
    // it alone.
    if (lines == nullptr)
        return;
    m_lines.reserve(static_cast<size_t>(lines->Count()));
    for (int i = 0; i < lines->Count(); ++i)
        Keep(*lines->GetItem(i));
}

TDocumentSnapshot::TDocumentSnapshot(TStockItem& line) {
    Keep(line);
}

void TDocumentSnapshot::Keep(TStockItem& line) {
    m_lines.push_back({&line, line.StockItemRef, line.BatchId, line.DeliveryNoteRef, line.PrescriptionRef});
}

void TDocumentSnapshot::Restore() const {
    if (m_document != nullptr)
        m_document->Id = m_documentId;
    for (const TLineValues& values : m_lines) {
        values.Line->StockItemRef = values.StockItemRef;
        values.Line->BatchId = values.BatchId;
        values.Line->DeliveryNoteRef = values.DeliveryNoteRef;
        values.Line->PrescriptionRef = values.PrescriptionRef;
    }
}
