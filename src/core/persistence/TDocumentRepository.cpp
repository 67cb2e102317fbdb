/*
 * Saves, updates and reads the two kinds of stock document, delivery notes and prescriptions,
 * together with their stock lines. Each public Put or Set takes a TDocumentSnapshot of the
 * in-memory document and runs its Internal counterpart inside InTransaction, then restores the
 * snapshot and rethrows if anything fails. An Internal insert takes the new key as the table's
 * largest Id and writes the lines through PutDocumentLines. An Internal update reloads the stored
 * document and reconciles its lines through SyncDocumentLines. List methods return a TListReader
 * that maps rows one at a time and completes documents in callbacks, while line storage goes to
 * m_stock and batch numbers come from m_sequences.
 */
#include "core/persistence/TDocumentRepository.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/persistence/TDocumentSnapshot.h"
#include "core/persistence/TListReader.h"
#include "core/persistence/TSequenceRepository.h"
#include "core/persistence/TStockItemRow.h"
#include "core/persistence/TStockRepository.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "core/stock/TDeliveryNoteList.h"
#include "core/stock/TDeliveryNoteValidator.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {
// Built once, on the first call, and reused; OpenPrescriptionListForView splices this id list into
// the "in (...)" tests that decide whether a line is listed.
const QString& CancellingOperations() {
    static const QString ids = TOperationTypes::GetIdList(TOperationTypes::CancellingOperations);
    return ids;
}

// Lines of these operation types are the ones that make a medicine into an entry of the
// prescription list.
const QString& PrescriptionOperations() {
    static const QString ids = TOperationTypes::GetIdList(TOperationTypes::PrescriptionOperations);
    return ids;
}

// The values of the note's row, bound alike by its insert and its update.
TSqlStatement& BindDeliveryNote(TSqlStatement& statement, const TDeliveryNote& note) {
    // IsDeleted is always bound false, so an update through this binder also clears a deletion
    // mark on the row. LastModifier, LastModified and Id are left for the caller to bind.
    return statement.Bind(QStringLiteral(":CompanyName"), note.CompanyName)
        .Bind(QStringLiteral(":CompanyAddress"), note.CompanyAddress)
        .Bind(QStringLiteral(":DeliveryNoteNumber"), note.DeliveryNoteNumber)
        .Bind(QStringLiteral(":DeliveryDate"), TDatabase::DateTimeValue(note.DeliveryDate))
        .Bind(QStringLiteral(":TradeDate"), TDatabase::DateTimeValue(note.TradeDate))
        .Bind(QStringLiteral(":ResumeDate"), TDatabase::DateTimeValue(note.ResumeDate))
        .Bind(QStringLiteral(":DeliveryName"), note.DeliveryName)
        .Bind(QStringLiteral(":DeliveryAddress"), note.DeliveryAddress)
        .Bind(QStringLiteral(":DeliveryReason"), note.DeliveryReason)
        .Bind(QStringLiteral(":IsDeleted"), false);
}

// CreationDate is not bound here: the insert binds it to the current moment, and the update leaves
// the stored value as it is. IsReported is stored as 1 or 0.
TSqlStatement& BindPrescription(TSqlStatement& statement, const TPrescription& prescription) {
    return statement.Bind(QStringLiteral(":PrescriptionId"), prescription.PrescriptionId)
        .Bind(QStringLiteral(":SerialNumber"), prescription.SerialNumber)
        .Bind(QStringLiteral(":CertificateNumber"), prescription.CertificateNumber)
        .Bind(QStringLiteral(":TransactionTypeRef"), prescription.TransactionTypeRef)
        .Bind(QStringLiteral(":PatientRef"), prescription.PatientRef)
        .Bind(QStringLiteral(":PrescriptionDate"), TDatabase::DateTimeValue(prescription.PrescriptionDate))
        .Bind(QStringLiteral(":RedemptionDate"), TDatabase::DateTimeValue(prescription.RedemptionDate))
        .Bind(QStringLiteral(":AttendanceDate"), TDatabase::DateTimeValue(prescription.AttendanceDate))
        .Bind(QStringLiteral(":JurnalNumber"), prescription.JurnalNumber)
        .Bind(QStringLiteral(":RegistryNumber"), prescription.RegistryNumber)
        .Bind(QStringLiteral(":BNORef"), prescription.BNORef)
        .Bind(QStringLiteral(":DoctorSealRef"), prescription.DoctorSealRef)
        .Bind(QStringLiteral(":IsReported"), prescription.IsReported ? 1 : 0);
}

// The new key of a row just inserted: the largest of its table, inside the write transaction.
const char* const MaxDeliveryNoteId = "select\n  max(Id) as Id\nfrom DeliveryNote";
const char* const MaxPrescriptionId = "select max(Id) as Id from Prescription";
} // namespace

// ---- Lines of documents ----

void TDocumentRepository::PutDocumentLines(TStockItemList& lines, int32_t deliveryNoteRef, int32_t prescriptionRef) {
    // One batch number for the document, taken even when no line needs it.
    int32_t batchId = 0;
    {
        // The sequence is committed right after its value is read, so this document consumes the
        // number even if a line later fails; the transaction around the caller decides whether
        // that commit persists.
        const std::unique_ptr<TKalvoSequence> batch =
            m_sequences.GetSequence(QLatin1String(TSequenceRepository::BatchIdSequenceKey));
        batchId = batch->CurrentValue;
        m_sequences.CommitSequence(*batch);
    }
    // Values already on a line win. BatchId is only filled when undefined, and each reference only
    // when the caller passes a defined one. For example, a delivery note with key 42 passes
    // UndefinedId as prescriptionRef, so each line gets DeliveryNoteRef 42 and keeps its own
    // PrescriptionRef.
    for (int i = 0; i < lines.Count(); ++i) {
        TStockItem& line = *lines.GetItem(i);
        if (line.BatchId == TBaseIdentifiedBusinessItem::UndefinedId())
            line.BatchId = batchId;
        if (deliveryNoteRef != TBaseIdentifiedBusinessItem::UndefinedId())
            line.DeliveryNoteRef = deliveryNoteRef;
        if (prescriptionRef != TBaseIdentifiedBusinessItem::UndefinedId())
            line.PrescriptionRef = prescriptionRef;
        // Every line is inserted whatever its Id, so this is meant for documents whose lines are
        // all new.
        m_stock.InternalPutStockItem(line);
    }
}

// Lines without a key are inserted and lines with one are updated; unlike PutDocumentLines, no
// batch number is drawn here, so a new line keeps the BatchId it carries. For example, stored keys
// {5, 6, 7} and lines {5, new} give an update of 5, an insert, and deletes of 6 and 7.
void TDocumentRepository::SyncDocumentLines(TStockItemList& lines, const TStockItemList& stored,
                                            int32_t deliveryNoteRef, int32_t prescriptionRef) {
    for (int i = 0; i < lines.Count(); ++i) {
        TStockItem& line = *lines.GetItem(i);
        if (deliveryNoteRef != TBaseIdentifiedBusinessItem::UndefinedId())
            line.DeliveryNoteRef = deliveryNoteRef;
        if (prescriptionRef != TBaseIdentifiedBusinessItem::UndefinedId())
            line.PrescriptionRef = prescriptionRef;
        if (line.IsIdUndefined())
            m_stock.InternalPutStockItem(line);
        else
            m_stock.InternalSetStockItem(line);
    }
    // Stored lines are matched to the edited ones by Id alone, so a stored line is removed only
    // when no edited line has its key.
    for (int i = 0; i < stored.Count(); ++i) {
        const TStockItem& line = *stored.GetItem(i);
        if (lines.FindById(line.Id) == nullptr)
            m_stock.DeleteStockItem(line);
    }
}

// ---- Delivery notes ----

std::unique_ptr<TDeliveryNote> TDocumentRepository::MapDeliveryNoteFromResultset(const QSqlQuery& query) {
    // The constructor takes the columns by name, so column order in the query does not matter.
    // IsDeleted is not read, and StockItems starts empty.
    TTraceScope trace(TraceClass, "MapDeliveryNoteFromResultset", ResultsetArgs());
    auto note = std::make_unique<TDeliveryNote>(
        FieldInt(query, "Id"), FieldText(query, "CompanyName"), FieldText(query, "CompanyAddress"),
        FieldText(query, "DeliveryName"), FieldText(query, "DeliveryAddress"), FieldText(query, "DeliveryNoteNumber"),
        FieldDateTime(query, "DeliveryDate"), FieldDateTime(query, "TradeDate"), FieldDateTime(query, "ResumeDate"),
        FieldText(query, "DeliveryReason"));
    trace.Result(note);
    return note;
}

// Returns null when no row has the key. There is no IsDeleted test, so a note marked deleted is
// still returned.
std::unique_ptr<TDeliveryNote> TDocumentRepository::GetDeliveryNote(int32_t id, bool withLines) {
    TTraceScope trace(TraceClass, "GetDeliveryNote", {id, withLines});
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select * \n"
                                                       "from DeliveryNote\n"
                                                       "where Id = :Id"))
                              .Bind(QStringLiteral(":Id"), id));
    std::unique_ptr<TDeliveryNote> note;
    if (query.next())
        note = MapDeliveryNoteFromResultset(query);
    // Closes the result set before the line query runs on the same connection.
    query.finish();
    // With withLines false, StockItems stays empty, which is enough when only the header is
    // needed.
    if (note && withLines)
        m_stock.FillStockItemListForDeliveryNote(note->Id, note->StockItems);
    trace.Result(note);
    return note;
}

// Reads every row at once through the same reader the view uses, so each note arrives with its
// lines.
std::unique_ptr<TDeliveryNoteList> TDocumentRepository::GetDeliveryNoteListForView(const QString& partnerFilter,
                                                                                   const QString& numberFilter) {
    TTraceScope trace(TraceClass, "GetDeliveryNoteListForView", {partnerFilter, numberFilter});
    auto list = std::make_unique<TDeliveryNoteList>();
    OpenDeliveryNoteListForView(partnerFilter, numberFilter, *list)->ReadAll();
    trace.Result(list);
    return list;
}

std::unique_ptr<TListReader> TDocumentRepository::OpenDeliveryNoteListForView(const QString& partnerFilter,
                                                                              const QString& numberFilter,
                                                                              TDeliveryNoteList& into) {
    TTraceScope trace(TraceClass, "OpenDeliveryNoteListForView", {partnerFilter, numberFilter});
    // The view variant asks ReadLinesOfDocuments for all lines of each note, since
    // firstOfEachOperation is false.
    return OpenDeliveryNotes(partnerFilter, numberFilter, into, false);
}

std::unique_ptr<TListReader> TDocumentRepository::OpenDeliveryNoteListForPage(const QString& partnerFilter,
                                                                              const QString& numberFilter,
                                                                              TDeliveryNoteList& into) {
    TTraceScope trace(TraceClass, "OpenDeliveryNoteListForPage", {partnerFilter, numberFilter});
    // Differs from the view variant only by passing true as firstOfEachOperation to
    // ReadLinesOfDocuments.
    return OpenDeliveryNotes(partnerFilter, numberFilter, into, true);
}

std::unique_ptr<TListReader> TDocumentRepository::OpenDeliveryNotes(const QString& partnerFilter,
                                                                    const QString& numberFilter,
                                                                    TDeliveryNoteList& into,
                                                                    bool firstOfEachOperation) {
    // Notes marked deleted are left out. There is no order by clause, so rows come in whatever
    // order the database returns them.
    TSqlStatement statement(QStringLiteral("select *\nfrom DeliveryNote\nwhere IsDeleted = False\n"));
    // An empty filter adds no condition. Otherwise one upper-cased pattern, with backslash as the
    // like escape, is tested against both names, so a match in either keeps the note.
    if (!partnerFilter.isEmpty()) {
        // The issuing or the receiving party.
        statement
            .Append(QStringLiteral("\n  and ((upper(CompanyName) like :Partner escape '\\') or "
                                   "(upper(DeliveryName) like :Partner escape '\\'))"))
            .Bind(QStringLiteral(":Partner"), TSqlStatement::ContainsPattern(partnerFilter, true));
    }
    statement.AddContainsFilter(QStringLiteral("DeliveryNoteNumber"), QStringLiteral("DeliveryNoteNumber"),
                                numberFilter, true);
    // The lines of each portion's notes are read together once the portion is read.
    auto portion = std::make_shared<QHash<int32_t, TDeliveryNote*>>();
    // The row callback maps a note, records it in the portion under its Id and hands ownership to
    // the list. The portion callback loads the lines of all recorded notes in one call, then
    // empties the map so the next portion starts clean. The shared_ptr keeps the map alive for as
    // long as the reader holds these callbacks.
    return std::make_unique<TListReader>(
        Run(statement), into,
        [this, &into, portion](const QSqlQuery& query) {
            std::unique_ptr<TDeliveryNote> note = MapDeliveryNoteFromResultset(query);
            // The raw pointer is taken before the move. It stays valid because into now owns the
            // same object.
            portion->insert(note->Id, note.get());
            into.Add(std::move(note));
        },
        [this, portion, firstOfEachOperation](bool) {
            if (portion->isEmpty())
                return;
            // QHash keys come in no defined order, so they are sorted to give the line query
            // ascending note keys.
            QList<int32_t> ids = portion->keys();
            std::sort(ids.begin(), ids.end());
            m_stock.ReadLinesOfDocuments(
                ids, false, false,
                [&portion](int32_t noteId, std::unique_ptr<TStockItem> line) {
                    // A line whose note key is not in the portion is dropped.
                    if (TDeliveryNote* note = portion->value(noteId, nullptr))
                        note->StockItems.Add(std::move(line));
                },
                firstOfEachOperation);
            portion->clear();
        });
}

// Returns true when no undeleted note has the same number. Stored numbers lose every space
// character in SQL, and the given number goes through ComparableNumber. An id above zero leaves
// that note itself out, so an edit does not clash with its own row. For example, editing note 7 to
// "SZ 12" ignores note 7's stored "SZ12", but returns false if note 9 holds "SZ 12".
bool TDocumentRepository::CheckDeliveryNoteNumberUnique(int32_t id, const QString& deliveryNoteNumber) {
    TTraceScope trace(TraceClass, "CheckDeliveryNoteNumberUnique", {id, deliveryNoteNumber});
    // Blanks do not tell numbers apart: "SZ 12" is the number "SZ12" typed once more. Otherwise exact.
    TSqlStatement statement(QStringLiteral("select *\n"
                                           "from DeliveryNote\n"
                                           "where IsDeleted = False\n"
                                           "  and replace(DeliveryNoteNumber, ' ', '') = :DeliveryNoteNumber"));
    statement.Bind(QStringLiteral(":DeliveryNoteNumber"), TDeliveryNoteValidator::ComparableNumber(deliveryNoteNumber));
    if (id > 0)
        statement.Append(QStringLiteral("\n  and Id <> :Id")).Bind(QStringLiteral(":Id"), id);
    return trace.Result(!HasRows(statement));
}

void TDocumentRepository::PutDeliveryNote(TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "PutDeliveryNote", {&note});
    // The Internal step writes Id, BatchId and references onto the in-memory note and its lines
    // before the transaction can still fail. Restoring the snapshot stops a failed save from
    // leaving those values on the document.
    const TDocumentSnapshot snapshot(&note, &note.StockItems);
    try {
        InTransaction([&] { InternalPutDeliveryNote(note); });
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

// Must run inside a transaction held by the caller; PutDeliveryNote provides it.
void TDocumentRepository::InternalPutDeliveryNote(TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "InternalPutDeliveryNote", {&note});
    TSqlStatement insert(
        QStringLiteral("insert into DeliveryNote\n"
                       "  (CompanyName, CompanyAddress, DeliveryNoteNumber, DeliveryDate, TradeDate,\n"
                       "   ResumeDate, DeliveryName, DeliveryAddress, DeliveryReason, LastModifier,\n"
                       "   LastModified, IsDeleted)\n"
                       "values\n"
                       "  (:CompanyName, :CompanyAddress, :DeliveryNoteNumber, :DeliveryDate, :TradeDate,\n"
                       "   :ResumeDate, :DeliveryName, :DeliveryAddress, :DeliveryReason, :LastModifier,\n"
                       "   :LastModified, :IsDeleted)"));
    BindDeliveryNote(insert, note)
        .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
        .Bind(QStringLiteral(":LastModified"), NowValue());
    // The new key is read in the next step only after this insert has run.
    Run(insert);
    {
        QSqlQuery key = Run(TSqlStatement(QString::fromUtf8(MaxDeliveryNoteId)));
        // With no row, toInt gives 0, so the Id becomes 0.
        note.Id = key.next() ? key.value(0).toInt() : 0;
    }
    // UndefinedId for the prescription keeps each line's own PrescriptionRef.
    PutDocumentLines(note.StockItems, note.Id, TBaseIdentifiedBusinessItem::UndefinedId());
}

void TDocumentRepository::SetDeliveryNote(TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "SetDeliveryNote", {&note});
    // The note's Id does not change on update, so only its lines are captured.
    const TDocumentSnapshot snapshot(nullptr, &note.StockItems);
    try {
        InTransaction([&] { InternalSetDeliveryNote(note); });
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

void TDocumentRepository::InternalSetDeliveryNote(TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "InternalSetDeliveryNote", {&note});
    // The stored lines are loaded before anything is written; SyncDocumentLines needs them to find
    // which lines to delete. A missing note throws, and the caller's transaction rolls back.
    const std::unique_ptr<TDeliveryNote> stored = GetDeliveryNote(note.Id, true);
    if (!stored)
        throw EDatabaseError(
            QStringLiteral("A szállítólevél nem található az adatbázisban (azonosító: %1)!").arg(note.Id));
    TSqlStatement update(QStringLiteral("update DeliveryNote\n"
                                        "set\n"
                                        "  CompanyName = :CompanyName,\n"
                                        "  CompanyAddress = :CompanyAddress,\n"
                                        "  DeliveryNoteNumber = :DeliveryNoteNumber,\n"
                                        "  DeliveryDate = :DeliveryDate,\n"
                                        "  TradeDate = :TradeDate,\n"
                                        "  ResumeDate = :ResumeDate,\n"
                                        "  DeliveryName = :DeliveryName,\n"
                                        "  DeliveryAddress = :DeliveryAddress,\n"
                                        "  DeliveryReason = :DeliveryReason,\n"
                                        "  LastModifier = :LastModifier,\n"
                                        "  LastModified = :LastModified,\n"
                                        "  IsDeleted = :IsDeleted\n"
                                        "where Id = :Id"));
    BindDeliveryNote(update, note)
        .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
        .Bind(QStringLiteral(":LastModified"), NowValue())
        .Bind(QStringLiteral(":Id"), note.Id);
    // The header is updated first, then the lines are reconciled against the state loaded above.
    Run(update);
    SyncDocumentLines(note.StockItems, stored->StockItems, note.Id, TBaseIdentifiedBusinessItem::UndefinedId());
}

// ---- Prescriptions ----

std::unique_ptr<TPrescription> TDocumentRepository::MapPrescriptionFromResultset(const QSqlQuery& query) {
    // Returns null when the row's Id column is null, so callers must check before using the
    // result. PatientName comes from the joined patient, and IsReported becomes true for any
    // nonzero value.
    TTraceScope trace(TraceClass, "MapPrescriptionFromResultset", ResultsetArgs());
    std::unique_ptr<TPrescription> prescription;
    if (!query.value(query.record().indexOf(QStringLiteral("Id"))).isNull())
        prescription = std::make_unique<TPrescription>(
            FieldInt(query, "Id"), FieldText(query, "PrescriptionId"), FieldText(query, "SerialNumber"),
            FieldText(query, "CertificateNumber"), FieldText(query, "PatientRef"), FieldText(query, "PatientName"),
            FieldDateTime(query, "CreationDate"), FieldDateTime(query, "PrescriptionDate"),
            FieldDateTime(query, "RedemptionDate"), FieldDateTime(query, "AttendanceDate"),
            FieldText(query, "JurnalNumber"), FieldText(query, "RegistryNumber"), FieldText(query, "BNORef"),
            FieldText(query, "DoctorSealRef"), FieldText(query, "TransactionTypeRef"),
            FieldInt(query, "IsReported") != 0);
    trace.Result(prescription);
    return prescription;
}

// Unlike the delivery note reader, this always loads the lines. The left join keeps a prescription
// whose patient row is missing, with PatientName null.
std::unique_ptr<TPrescription> TDocumentRepository::GetPrescription(int32_t id) {
    TTraceScope trace(TraceClass, "GetPrescription", {id});
    // Both tables have an Id: the condition's is the prescription's.
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select\n"
                                                       "  Prescription.*,\n"
                                                       "  Patient.Name AS PatientName\n"
                                                       "from Prescription\n"
                                                       "  left join Patient on Patient.Id = Prescription.PatientRef\n"
                                                       "where Prescription.Id = :Id"))
                              .Bind(QStringLiteral(":Id"), id));
    std::unique_ptr<TPrescription> prescription;
    if (query.next())
        prescription = MapPrescriptionFromResultset(query);
    // Closes the result set before the line query runs on the same connection.
    query.finish();
    if (prescription)
        m_stock.FillStockItemListForPrescription(prescription->Id, prescription->StockItems);
    trace.Result(prescription);
    return prescription;
}

// Reads every row at once through the same reader the view uses, so the list holds every entry.
std::unique_ptr<TPrescriptionList>
TDocumentRepository::GetPrescriptionListForView(int32_t tttRef, const QString& idFilter, const QString& patientFilter) {
    TTraceScope trace(TraceClass, "GetPrescriptionListForView", {tttRef, idFilter, patientFilter});
    auto list = std::make_unique<TPrescriptionList>();
    OpenPrescriptionListForView(tttRef, idFilter, patientFilter, *list)->ReadAll();
    trace.Result(list);
    return list;
}

namespace {
// The prescription list reads each prescription's lines joined to it; the lines' own key and creation moment are
// renamed, as the prescription has columns of the same names.
const std::array<const char*, TStockItemRow::siCount> PrescriptionLineColumnNames = {
    "LineId",         "StockItemRef", "BatchId",          "OperationRef", "TTTRef",          "TTTName",
    "ExpirationDate", "StockDate",    "LineCreationDate", "Quantity",     "DeliveryNoteRef", "PrescriptionRef"};

// Collects the lines of one prescription and turns them into its list entries, one per medicine.
struct TPrescriptionEntries {
    // The prescription of the group being read, taken from the group's first row; it is null
    // between groups.
    std::unique_ptr<TPrescription> Prescription;
    // Medicines with a line of a prescription operation, in key order.
    std::set<int32_t> Medicines;
    // The lines not cancelled, which the entries carry; and the lines of a prescription operation that are
    // cancelled at once (an old prescription's correction), carried by an entry that has no other line.
    std::vector<std::unique_ptr<TStockItem>> Lines;
    std::vector<std::unique_ptr<TStockItem>> CancelledLines;

    // Moves every line of the medicine, leaving null slots that later calls skip, and reports
    // whether any line was moved.
    static bool MoveLinesOf(int32_t medicine, std::vector<std::unique_ptr<TStockItem>>& from, TStockItemList& to) {
        bool moved = false;
        for (std::unique_ptr<TStockItem>& line : from)
            if (line && line->TTTRef == medicine) {
                to.Add(std::move(line));
                moved = true;
            }
        return moved;
    }

    // Adds one copy of the prescription per medicine in key order, each carrying that medicine's
    // listed lines, or its cancelled lines when it has no listed ones. For example, with medicines
    // {3, 8}, listed lines only for 3 and a cancelled line for 8, the entry for 3 gets its lines
    // and the entry for 8 gets the cancelled one. A prescription with no entry line adds nothing.
    void AddTo(TPrescriptionList& list) {
        for (const int32_t medicine : Medicines) {
            auto entry = std::make_unique<TPrescription>(*Prescription, false);
            if (!MoveLinesOf(medicine, Lines, entry->StockItems))
                MoveLinesOf(medicine, CancelledLines, entry->StockItems);
            list.Add(std::move(entry));
        }
        // Every part is reset, so the next row starts a new group.
        Prescription.reset();
        Medicines.clear();
        Lines.clear();
        CancelledLines.clear();
    }
};
} // namespace

std::unique_ptr<TListReader> TDocumentRepository::OpenPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                              const QString& patientFilter,
                                                                              TPrescriptionList& into) {
    // Inner joins leave out any prescription without a matching patient or line. The where clause
    // keeps only lines that are entry lines, listed lines or both, so a cancelling line that is
    // not of a prescription operation is never read.
    TTraceScope trace(TraceClass, "OpenPrescriptionListForView", {tttRef, idFilter, patientFilter});
    // Over all medicines the prescriptions are walked in creation order, each with its lines, so the first entries
    // come at once; for one medicine its lines are few and found through the medicine.
    const QString join = tttRef > 0 ? QStringLiteral("join") : QStringLiteral("cross join");
    TSqlStatement statement(
        QStringLiteral("select\n"
                       "  Prescription.*,\n"
                       "  Patient.Name as PatientName,\n"
                       "  StockItem.Id as LineId,\n"
                       "  StockItem.StockItemRef,\n"
                       "  StockItem.BatchId,\n"
                       "  StockItem.OperationRef,\n"
                       "  StockItem.TTTRef,\n"
                       "  TTT.QAV_NEV as TTTName,\n"
                       "  StockItem.ExpirationDate,\n"
                       "  StockItem.Quantity,\n"
                       "  StockItem.DeliveryNoteRef,\n"
                       "  StockItem.PrescriptionRef,\n"
                       "  StockItem.StockDate,\n"
                       "  StockItem.CreationDate as LineCreationDate,\n"
                       "  StockItem.OperationRef in (%1) as IsEntryLine,\n"
                       "  not StockItem.OperationRef in (%2) as IsListLine\n"
                       "from Prescription%3\n"
                       "  %4 Patient on Patient.Id = Prescription.PatientRef\n"
                       "  %4 StockItem on StockItem.PrescriptionRef = Prescription.Id\n"
                       "  %4 TTT on TTT.ID = StockItem.TTTRef\n"
                       "where (StockItem.OperationRef in (%1) or not StockItem.OperationRef in (%2))")
            .arg(PrescriptionOperations(), CancellingOperations(),
                 tttRef > 0 ? QString() : QStringLiteral(" indexed by Prescription_CreationDate"), join));
    // Compared as stored, without upper-casing.
    statement
        .AddContainsFilter(QStringLiteral("Prescription.PrescriptionId"), QStringLiteral("PrescriptionId"), idFilter,
                           false)
        .AddContainsFilter(QStringLiteral("Prescription.PatientRef"), QStringLiteral("PatientRef"), patientFilter,
                           false);
    // With one medicine, only that medicine's lines are read.
    if (tttRef > 0)
        statement.Append(QStringLiteral("\n  and StockItem.TTTRef = :TTTRef ")).Bind(QStringLiteral(":TTTRef"), tttRef);
    // Grouping one prescription's rows together is what lets the row callback spot a new
    // prescription by a change of key. Within a prescription, lines come in creation order.
    statement.Append(QStringLiteral("\norder by Prescription.CreationDate, Prescription.Id, StockItem.CreationDate, "
                                    "StockItem.Id"));

    // The state shared by the two callbacks. Column positions are resolved on the first row and
    // stay -1 until then; Current holds the prescription being collected.
    struct TState {
        std::optional<TStockItemRow::TColumns<TStockItemRow::siCount>> At;
        int EntryLineAt = -1;
        int ListLineAt = -1;
        TPrescriptionEntries Current;
    };
    // Shared so it outlives this call and lives as long as the reader's callbacks.
    auto state = std::make_shared<TState>();
    return std::make_unique<TListReader>(
        Run(statement), into,
        [this, &into, state](const QSqlQuery& query) {
            // Every row has the same columns, so their positions are resolved once, from the first
            // row.
            if (!state->At) {
                state->At.emplace(query, PrescriptionLineColumnNames);
                state->EntryLineAt = query.record().indexOf(QStringLiteral("IsEntryLine"));
                state->ListLineAt = query.record().indexOf(QStringLiteral("IsListLine"));
            }
            // The group key is the line's PrescriptionRef, which equals Prescription.Id through
            // the join.
            const int32_t prescriptionId = state->At->Int(query, TStockItemRow::siPrescriptionRef);
            // A prescription's entries are added only when the first row of the next prescription
            // arrives, or at the end of reading.
            if (state->Current.Prescription && state->Current.Prescription->Id != prescriptionId)
                state->Current.AddTo(into);
            if (!state->Current.Prescription)
                state->Current.Prescription = MapPrescriptionFromResultset(query);
            // A null line means the row adds nothing beyond the prescription itself.
            std::unique_ptr<TStockItem> line = TStockItemRow::StockItemFromRow(query, *state->At);
            if (!line)
                return;
            // A line can be in both sets. A listed line of a prescription operation adds its
            // medicine and goes to Lines, and a cancelled one goes to CancelledLines. A listed
            // line of another operation goes to Lines, and its medicine gets an entry only if some
            // entry line names it.
            const bool entryLine = query.value(state->EntryLineAt).toBool();
            if (entryLine)
                state->Current.Medicines.insert(line->TTTRef);
            if (query.value(state->ListLineAt).toBool())
                state->Current.Lines.push_back(std::move(line));
            else if (entryLine)
                state->Current.CancelledLines.push_back(std::move(line));
        },
        [&into, state](bool atEnd) {
            // Before the end, the open prescription is kept, since its next rows may come in the
            // next portion; at the end it is flushed.
            if (atEnd && state->Current.Prescription)
                state->Current.AddTo(into);
        });
}

// Exact comparison on the stored value, with no upper-casing or trimming; a match in any
// prescription returns true.
bool TDocumentRepository::IsPrescriptionIdExists(const QString& prescriptionId) {
    TTraceScope trace(TraceClass, "IsPrescriptionIdExists", {prescriptionId});
    return trace.Result(
        HasRows(TSqlStatement(QStringLiteral("select * from Prescription where PrescriptionId = :PrescriptionId"))
                    .Bind(QStringLiteral(":PrescriptionId"), prescriptionId)));
}

void TDocumentRepository::PutPrescription(TPrescription& prescription) {
    TTraceScope trace(TraceClass, "PutPrescription", {&prescription});
    // The Internal step writes Id, BatchId and references onto the in-memory prescription and its
    // lines, so these are restored if the transaction fails.
    const TDocumentSnapshot snapshot(&prescription, &prescription.StockItems);
    try {
        InTransaction([&] { InternalPutPrescription(prescription); });
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

void TDocumentRepository::InternalPutPrescription(TPrescription& prescription) {
    TTraceScope trace(TraceClass, "InternalPutPrescription", {&prescription});
    TSqlStatement insert(
        QStringLiteral("insert into Prescription\n"
                       "  (PrescriptionId, SerialNumber, CertificateNumber, TransactionTypeRef, PatientRef,\n"
                       "   CreationDate, PrescriptionDate, RedemptionDate, AttendanceDate, JurnalNumber,\n"
                       "   RegistryNumber, BNORef, DoctorSealRef, IsReported, LastModifier, LastModified)\n"
                       "values\n"
                       "  (:PrescriptionId, :SerialNumber, :CertificateNumber, :TransactionTypeRef, :PatientRef,\n"
                       "   :CreationDate, :PrescriptionDate, :RedemptionDate, :AttendanceDate, :JurnalNumber,\n"
                       "   :RegistryNumber, :BNORef, :DoctorSealRef, :IsReported, :LastModifier, :LastModified)"));
    // CreationDate is set only here. The list view orders by it and the update never changes it.
    BindPrescription(insert, prescription)
        .Bind(QStringLiteral(":CreationDate"), NowValue())
        .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
        .Bind(QStringLiteral(":LastModified"), NowValue());
    Run(insert);
    {
        QSqlQuery key = Run(TSqlStatement(QString::fromUtf8(MaxPrescriptionId)));
        // With no row, toInt gives 0, so the Id becomes 0.
        prescription.Id = key.next() ? key.value(0).toInt() : 0;
    }
    // UndefinedId for the delivery note keeps each line's own DeliveryNoteRef.
    PutDocumentLines(prescription.StockItems, TBaseIdentifiedBusinessItem::UndefinedId(), prescription.Id);
}

void TDocumentRepository::SetPrescription(TPrescription& prescription) {
    TTraceScope trace(TraceClass, "SetPrescription", {&prescription});
    // The prescription's Id does not change on update, so only its lines are captured.
    const TDocumentSnapshot snapshot(nullptr, &prescription.StockItems);
    try {
        InTransaction([&] { InternalSetPrescription(prescription); });
    } catch (...) {
        snapshot.Restore();
        throw;
    }
}

void TDocumentRepository::InternalSetPrescription(TPrescription& prescription) {
    TTraceScope trace(TraceClass, "InternalSetPrescription", {&prescription});
    // The stored lines without the cancelled ones, which are never deleted here.
    const std::unique_ptr<TPrescription> stored = GetPrescription(prescription.Id);
    if (!stored)
        throw EDatabaseError(
            QStringLiteral("A vény nem található az adatbázisban (azonosító: %1)!").arg(prescription.Id));
    TSqlStatement update(QStringLiteral("update Prescription\n"
                                        "set\n"
                                        "  PrescriptionId = :PrescriptionId,\n"
                                        "  SerialNumber = :SerialNumber,\n"
                                        "  CertificateNumber = :CertificateNumber,\n"
                                        "  TransactionTypeRef = :TransactionTypeRef,\n"
                                        "  PatientRef = :PatientRef,\n"
                                        "  PrescriptionDate = :PrescriptionDate,\n"
                                        "  RedemptionDate = :RedemptionDate,\n"
                                        "  AttendanceDate = :AttendanceDate,\n"
                                        "  JurnalNumber = :JurnalNumber,\n"
                                        "  RegistryNumber = :RegistryNumber,\n"
                                        "  BNORef = :BNORef,\n"
                                        "  DoctorSealRef = :DoctorSealRef,\n"
                                        "  IsReported = :IsReported,\n"
                                        "  LastModifier = :LastModifier,\n"
                                        "  LastModified = :LastModified\n"
                                        "where Id = :Id"));
    BindPrescription(update, prescription)
        .Bind(QStringLiteral(":LastModifier"), CurrentUserId())
        .Bind(QStringLiteral(":LastModified"), NowValue())
        .Bind(QStringLiteral(":Id"), prescription.Id);
    Run(update);
    // Lines left out of the loaded stored list are never matched against, so none of them are
    // deleted here.
    SyncDocumentLines(prescription.StockItems, stored->StockItems, TBaseIdentifiedBusinessItem::UndefinedId(),
                      prescription.Id);
}

// A hard delete, unlike the IsDeleted mark of delivery notes. Every line that refers to the
// prescription goes first, then the prescription, all in one transaction. An unknown Id deletes
// nothing and raises no error.
void TDocumentRepository::DeletePrescription(const TPrescription& prescription) {
    TTraceScope trace(TraceClass, "DeletePrescription", {&prescription});
    InTransaction([&] {
        Run(TSqlStatement(QStringLiteral("delete from StockItem where PrescriptionRef = :PrescriptionRef"))
                .Bind(QStringLiteral(":PrescriptionRef"), prescription.Id));
        Run(TSqlStatement(QStringLiteral("delete from Prescription where Id = :Id"))
                .Bind(QStringLiteral(":Id"), prescription.Id));
    });
}
