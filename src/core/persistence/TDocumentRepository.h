#pragma once

#include "core/persistence/TRepository.h"

#include <QSqlQuery>
#include <QString>
#include <cstdint>
#include <memory>

class TDeliveryNote;
class TDeliveryNoteList;
class TListReader;
class TPrescription;
class TPrescriptionList;
class TSequenceRepository;
class TStockItemList;
class TStockRepository;

// Tables DeliveryNote and Prescription, each document written and read with its stock lines.
class TDocumentRepository : public TRepository {
public:
    // The lines go through the stock repository, their batch numbers come from the counters.
    TDocumentRepository(TDatabase& database, TStockRepository& stock, TSequenceRepository& sequences)
        : TRepository(database), m_stock(stock), m_sequences(sequences) {}

    // A document and its lines are written in one transaction, with one new batch number for the lines whose
    // BatchId is undefined. When writing fails nothing of it stays, and the document's Id and the lines'
    // StockItemRef, BatchId, DeliveryNoteRef and PrescriptionRef are as they were before the call.
    std::unique_ptr<class TDeliveryNote> MapDeliveryNoteFromResultset(const QSqlQuery& query);
    // Deleted notes are found too; null when there is none.
    std::unique_ptr<class TDeliveryNote> GetDeliveryNote(int32_t id, bool withLines);
    // Notes not deleted whose issuing or receiving party and whose number contain the filters (either case),
    // each with all its lines.
    std::unique_ptr<class TDeliveryNoteList> GetDeliveryNoteListForView(const QString& partnerFilter,
                                                                        const QString& numberFilter);
    std::unique_ptr<class TListReader> OpenDeliveryNoteListForView(const QString& partnerFilter,
                                                                   const QString& numberFilter,
                                                                   class TDeliveryNoteList& into);
    // The same notes for the stock window's page, each with only the first line of each of its operations: what
    // the page shows of a note (its related operation and partner) follows from these alone, and a note of many
    // lines is not read whole until it is opened (GetDeliveryNote). Not for saving: the other lines are missing.
    std::unique_ptr<class TListReader> OpenDeliveryNoteListForPage(const QString& partnerFilter,
                                                                   const QString& numberFilter,
                                                                   class TDeliveryNoteList& into);
    // True when no other note not deleted has this number (compared exactly, except that blanks do not count);
    // id > 0 is the note being edited.
    bool CheckDeliveryNoteNumberUnique(int32_t id, const QString& deliveryNoteNumber);
    // Inserts the note (its new key into Id) and its lines.
    void PutDeliveryNote(class TDeliveryNote& note);
    // Updates the stored note, inserts its new lines (Id undefined), updates the others and deletes the stored
    // lines no longer in the list. A note that is not stored raises EDatabaseError.
    void SetDeliveryNote(class TDeliveryNote& note);
    // The two writes without a transaction of their own, for a caller that checks the stock and commits the
    // document number in the same transaction; the caller restores the in-memory values when it fails.
    void InternalPutDeliveryNote(class TDeliveryNote& note);
    void InternalSetDeliveryNote(class TDeliveryNote& note);

    // Null when the row's Id is null.
    std::unique_ptr<class TPrescription> MapPrescriptionFromResultset(const QSqlQuery& query);
    // With its lines, cancelled ones left out; null when there is none.
    std::unique_ptr<class TPrescription> GetPrescription(int32_t id);
    // Prescriptions with a line of a prescription operation, once per medicine (tttRef > 0: that medicine), whose
    // identifier and patient Id contain the filters, in order of creation; each entry with its medicine's lines
    // (cancelled ones left out, unless the medicine has no other, as an old prescription's correction), so its
    // FirstTTTRef is the medicine it stands for.
    std::unique_ptr<class TPrescriptionList> GetPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                        const QString& patientFilter);
    std::unique_ptr<class TListReader> OpenPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                   const QString& patientFilter,
                                                                   class TPrescriptionList& into);
    bool IsPrescriptionIdExists(const QString& prescriptionId);
    // Inserts the prescription (its new key into Id; CreationDate now) and its lines.
    void PutPrescription(class TPrescription& prescription);
    // Updates the stored prescription, inserts its new lines, updates the others and deletes the stored lines
    // (not cancelled ones) no longer in the list. A prescription that is not stored raises EDatabaseError.
    void SetPrescription(class TPrescription& prescription);
    // In one transaction: every line of the prescription, then the prescription.
    void DeletePrescription(const class TPrescription& prescription);
    // The two writes without a transaction of their own, for a caller that saves the patient and the doctor seal
    // in the same transaction; the caller restores the in-memory values when its transaction fails.
    void InternalPutPrescription(class TPrescription& prescription);
    void InternalSetPrescription(class TPrescription& prescription);

private:
    std::unique_ptr<class TListReader> OpenDeliveryNotes(const QString& partnerFilter, const QString& numberFilter,
                                                         class TDeliveryNoteList& into, bool firstOfEachOperation);
    // The lines of a document written after the document's row: its key into each line, one new batch number for
    // the lines without one.
    void PutDocumentLines(class TStockItemList& lines, int32_t deliveryNoteRef, int32_t prescriptionRef);
    // The lines of a stored document brought in line with the given ones.
    void SyncDocumentLines(class TStockItemList& lines, const class TStockItemList& stored, int32_t deliveryNoteRef,
                           int32_t prescriptionRef);

    TStockRepository& m_stock;
    TSequenceRepository& m_sequences;
};
