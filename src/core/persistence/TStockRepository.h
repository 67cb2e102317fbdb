#pragma once

#include "core/persistence/TRepository.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TListReader;
class TMedicineReportList;
class TMedicineRepository;
class TSequenceRepository;
class TStockItem;
class TStockItemList;
class TStockOfOtherInstituteViewItemList;
class TStockQuantityItemList;
struct TStockLevelPoint;

// Table StockItem (the stock lines) and the stock levels and views read from it.
class TStockRepository : public TRepository {
public:
    // Batch numbers of new lines come from the counters; the stock per medicine carries the catalogue row.
    TStockRepository(TDatabase& database, TSequenceRepository& sequences, TMedicineRepository& medicines)
        : TRepository(database), m_sequences(sequences), m_medicines(medicines) {}

    // Stock levels are sums of Quantity times the Multiplier of the line's operation (StockOperationType).

    // Stock per medicine up to the stock day (0: today), with the medicine's catalogue row; tttRef <= 0: all.
    // onlyPositive leaves out levels not above 0, onlyExpired medicines whose earliest expiry is after today.
    std::unique_ptr<class TMedicineReportList> GetMedicineReportList(int32_t tttRef, bool onlyPositive,
                                                                     bool onlyExpired, TDateTime stockDate);

    // Null when the row's Id is null (an aggregate over no lines).
    std::unique_ptr<class TStockItem> MapStockItemFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TStockItem> GetStockItem(int32_t id);
    // Clears the list and fills it with every line of the note, in order of writing.
    void FillStockItemListForDeliveryNote(int32_t deliveryNoteId, class TStockItemList& list);
    std::unique_ptr<class TStockItemList> GetStockItemListForDeliveryNote(int32_t deliveryNoteId);
    // Clears the list and fills it with the prescription's lines, cancelled ones left out, in order of writing.
    void FillStockItemListForPrescription(int32_t prescriptionId, class TStockItemList& list);
    // Lines summed (without multiplier) per operation, delivery note, medicine and expiry; cancelled lines left
    // out; tttRef <= 0: every medicine. Each row carries the group's newest Id.
    // Newest group last.
    std::unique_ptr<class TStockItemList> GetStockItemListForView(int32_t tttRef);
    // The same rows read a portion at a time into the list, for the stock window.
    std::unique_ptr<class TListReader> OpenStockItemListForView(int32_t tttRef, class TStockItemList& into);
    // The stock level per medicine and expiry day as of the stock day (0: today), in Quantity, in order of expiry
    // (then medicine); Id is the group's newest line, StockDate its latest stock day, the other keys are empty.
    std::unique_ptr<class TStockItemList> GetActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                    TDateTime stockDate, int32_t expirationFilter);
    std::unique_ptr<class TListReader> OpenActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                  TDateTime stockDate, int32_t expirationFilter,
                                                                  class TStockItemList& into);
    // The stock level of one medicine per expiry day, as AvailableQuantity (all dates, StockDate not looked at).
    std::unique_ptr<class TStockQuantityItemList> GetAvailableStockQuantityItemList(int32_t tttRef, bool onlyPositive,
                                                                                    int32_t expirationFilter);
    // Hand-overs to other institutions per batch and medicine: handed over, taken back, redeemed on the other
    // institution's prescriptions, still out. Both texts filter by "contains"; onlyOutstanding: still-out > 0.
    std::unique_ptr<class TStockOfOtherInstituteViewItemList>
    GetStockListOfOtherInstituteItemsFiltered(int32_t tttRef, const QString& deliveryNameFilter,
                                              const QString& deliveryNoteNumberFilter, bool onlyOutstanding);
    std::unique_ptr<class TListReader>
    OpenStockListOfOtherInstituteItems(int32_t tttRef, const QString& deliveryNameFilter,
                                       const QString& deliveryNoteNumberFilter, bool onlyOutstanding,
                                       class TStockOfOtherInstituteViewItemList& into);
    // One hand-over batch per medicine (tttRef <= 0: all) and expiry day, with the same four quantities.
    std::unique_ptr<class TStockQuantityItemList>
    GetQuantityListOfStocksDeliveredFotOtherInstitute(int32_t batchId, int32_t tttRef, bool onlyOutstanding);
    // Stock level of the medicine over all its lines (any StockDate); 0 without lines.
    double GetAvailableStock(int32_t tttRef);
    // The same for one expiry day.
    double GetAvailableStock(int32_t tttRef, TDateTime expirationDate);
    // The stock level of the medicine at the end of every day on which it moved (by StockDate), oldest first.
    QList<struct TStockLevelPoint> GetStockLevelHistory(int32_t tttRef);
    // Whether any medicine and expiry day expires by today + MonthsBeforeWarnOnExpiredMedicine months
    // (onlyPositive: with a level above 0).
    bool CheckExpiredStockExists(bool onlyPositive);
    // Whether a hand-over to another institution is not yet redeemed in full DaysToPrescriptStockForOtherInstitute
    // days after its TradeDate.
    bool CheckUnprescriptedStockExists(bool onlyOutstanding);
    // In a transaction: InternalPutStockItem. On failure the line's StockItemRef and BatchId are as before.
    void PutStockItem(class TStockItem& item);
    // In a transaction: InternalSetStockItem.
    void SetStockItem(const class TStockItem& item);
    // Inserts the line inside the caller's transaction. An undefined StockItemRef becomes the line's own key
    // (a receipt line refers to itself), an undefined BatchId a new batch number; both are set on the object.
    // CreationDate is now; the new Id is not read back.
    void InternalPutStockItem(class TStockItem& item);
    // Updates every column but CreationDate.
    void InternalSetStockItem(const class TStockItem& item);
    void DeleteStockItem(const class TStockItem& item);

    // The lines of many documents read together, a few statements for the whole list instead of one per document:
    // each line whose DeliveryNoteRef (byPrescription false) or PrescriptionRef is one of the Ids goes to take,
    // in order of writing; with leaveOutCancelled, lines of cancelling operations are left out.
    void
    ReadLinesOfDocuments(const QList<int32_t>& documentIds, bool byPrescription, bool leaveOutCancelled,
                         const std::function<void(int32_t documentId, std::unique_ptr<class TStockItem> line)>& take,
                         bool firstOfEachOperation = false);

private:
    // Stock lines of a statement read a portion at a time into the list.
    std::unique_ptr<class TListReader> OpenStockItems(const TSqlStatement& statement, class TStockItemList& into);
    // Stock lines of a statement through the mapping of MapStockItemFromResultset, appended to the list.
    void ReadStockItems(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                        class TStockItemList& into);
    // The condition of an expiry choice, with its :ExpirationCheckDate bound; nothing for "Minden tétel".
    void AddExpirationFilter(TSqlStatement& statement, int32_t expirationFilter);
    // Today plus MonthsBeforeWarnOnExpiredMedicine months.
    TDateTime ExpirationWarningDate() const;

    TSequenceRepository& m_sequences;
    TMedicineRepository& m_medicines;
};
