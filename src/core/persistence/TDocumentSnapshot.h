#pragma once

#include <cstdint>
#include <vector>

class TBaseIdentifiedBusinessItem;
class TStockItem;
class TStockItemList;

// The in-memory values that writing a document (or a lone stock line) changes: the document's Id and each
// line's StockItemRef, BatchId, DeliveryNoteRef and PrescriptionRef. Taken before the write and put back
// when its transaction is rolled back, so that the objects again describe what is stored and saving them
// once more writes them anew.
class TDocumentSnapshot {
public:
    // document may be null; lines may be null (a document without a line list).
    TDocumentSnapshot(TBaseIdentifiedBusinessItem* document, const TStockItemList* lines);
    explicit TDocumentSnapshot(TStockItem& line);

    void Restore() const;

private:
    struct TLineValues {
        TStockItem* Line;
        int32_t StockItemRef;
        int32_t BatchId;
        int32_t DeliveryNoteRef;
        int32_t PrescriptionRef;
    };
    void Keep(TStockItem& line);

    TBaseIdentifiedBusinessItem* m_document = nullptr;
    int32_t m_documentId = 0;
    std::vector<TLineValues> m_lines;
};
