/*
 * Implements the redemption dialog's database checks and the saving of a prescription in one
 * transaction. SavePrescription works on a copy of the caller's prescription. Inside the
 * transaction it reads the stored version, checks the identifier again through
 * PrescriptionIdMessage, the whole quantity through AvailableQuantity and each expiry day through
 * CheckEachExpiryDay, and adds relabelled old lines for a correction. It then writes the
 * prescription, the patient and the seal. Only after the transaction returns does Assign copy the
 * result back. The remaining methods forward to the data access, and the list openers wrap the
 * returned reader in a TListPortionReader.
 */
#include "core/services/TPrescriptionService.h"

#include "core/base/TLogHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TListReader.h"
#include "core/prescriptions/TPrescription.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/prescriptions/TPrescriptionValidator.h"
#include "core/services/TDoctorSealService.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TPatientService.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "core/stock/TStockQuantityItemList.h"

#include <map>
#include <tuple>

namespace {
constexpr const char* TraceClass = "TPrescriptionService";
// Sums of picked quantities are compared with stock levels summed by the database.
constexpr double QuantityTolerance = 1e-9;

// One expiry day of one medicine; for another institution's prescriptions within one hand-over batch.
using TDayKey = std::tuple<int32_t, double, int32_t>;

// The batch part is 0 unless the mode draws from other institutions. So for own stock, lines of
// different batches with the same medicine and expiry day share one key and their quantities are
// summed together.
TDayKey DayKey(const TPrescriptionMode& mode, const TStockItem& line) {
    const bool byBatch = mode.AvailableSource() == TPrescriptionMode::asOtherInstitute;
    return {line.TTTRef, line.ExpirationDate.Days(), byBatch ? line.BatchId : 0};
}

// Own stock asks the database for the medicine's level on that expiry day. Otherwise the batch's
// quantity rows are read and the row of the same medicine and expiry gives the amount still out; a
// missing row counts as 0.
double AvailableOnDay(TDataAccess& dataAccess, const TPrescriptionMode& mode, const TDayKey& key) {
    const auto [tttRef, expiry, batchId] = key;
    if (mode.AvailableSource() == TPrescriptionMode::asStock)
        return dataAccess.GetAvailableStock(tttRef, TDateTime(expiry));
    auto rows = dataAccess.GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, tttRef, false);
    const TStockQuantityItem* row = rows->FindByTTTRefAndExpiration(tttRef, TDateTime(expiry));
    return row != nullptr ? row->AvailableQuantity : 0.0;
}

// Each expiry day the new lines take from must hold what they take, counting the stored lines the save
// replaces as given back.
void CheckEachExpiryDay(TDataAccess& dataAccess, const TPrescriptionMode& mode, const TStockItemList& lines,
                        const TPrescription* stored) {
    // Without a stock source there is nothing to compare against, so every set of lines passes.
    if (mode.AvailableSource() == TPrescriptionMode::asNone)
        return;
    // Summing per key makes lines that take from the same day be checked together: lines of 3 and
    // 4 from one day need 7 there.
    std::map<TDayKey, double> needed;
    for (int i = 0; i < lines.Count(); ++i)
        needed[DayKey(mode, *lines.GetItem(i))] += lines.GetItem(i)->Quantity;
    std::map<TDayKey, double> own;
    // The stored lines are given back per key only in modes that count the own quantity; otherwise
    // the stored quantity stays treated as taken.
    if (stored != nullptr && mode.CountsOwnQuantity())
        for (int i = 0; i < stored->StockItems.Count(); ++i)
            own[DayKey(mode, *stored->StockItems.GetItem(i))] += stored->StockItems.GetItem(i)->Quantity;
    for (const auto& [key, quantity] : needed) {
        const auto ownIt = own.find(key);
        // Only days the new lines need are looked up. Example: needing 7 on a day with 5 available
        // and 3 stored there gives 8 and passes; without the stored 3 it is refused.
        const double available = AvailableOnDay(dataAccess, mode, key) + (ownIt != own.end() ? ownIt->second : 0.0);
        if (quantity > available + QuantityTolerance)
            throw EPrescriptionRefused(QString::fromUtf8(TPrescriptionValidator::MsgQuantityNotAvailable));
    }
}

} // namespace

// Copies through a temporary built from the source with the flag true, then field by field. The
// target's lines are cleared before the temporary's are copied in, so it ends with exactly the
// source's lines.
void TPrescriptionService::Assign(TPrescription& target, const TPrescription& source) {
    TPrescription copy(source, true);
    target.Id = copy.Id;
    target.PrescriptionId = copy.PrescriptionId;
    target.SerialNumber = copy.SerialNumber;
    target.CertificateNumber = copy.CertificateNumber;
    target.PatientRef = copy.PatientRef;
    target.PatientName = copy.PatientName;
    target.CreationDate = copy.CreationDate;
    target.PrescriptionDate = copy.PrescriptionDate;
    target.RedemptionDate = copy.RedemptionDate;
    target.AttendanceDate = copy.AttendanceDate;
    target.JurnalNumber = copy.JurnalNumber;
    target.RegistryNumber = copy.RegistryNumber;
    target.BNORef = copy.BNORef;
    target.DoctorSealRef = copy.DoctorSealRef;
    target.TransactionTypeRef = copy.TransactionTypeRef;
    target.IsReported = copy.IsReported;
    target.StockItems.Clear();
    target.StockItems.CopyFrom(&copy.StockItems);
}

// For other institutions the available quantities of every matching hand-over row are summed.
// asNone leaves 0, so then only the own quantity, when counted, is available.
double TPrescriptionService::AvailableQuantity(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                               int32_t medicineId, double ownQuantity) {
    TTraceScope trace(TraceClass, "AvailableQuantity", {medicineId, ownQuantity});
    double available = 0.0;
    switch (mode.AvailableSource()) {
    case TPrescriptionMode::asStock:
        available = dataAccess.GetAvailableStock(medicineId);
        break;
    case TPrescriptionMode::asOtherInstitute: {
        auto handOvers = dataAccess.GetStockListOfOtherInstituteItemsFiltered(medicineId, QString(), QString(), true);
        for (int i = 0; i < handOvers->Count(); ++i)
            available += handOvers->GetItem(i)->AvailableQuantity;
        break;
    }
    case TPrescriptionMode::asNone:
        break;
    }
    // Without CountsOwnQuantity the ownQuantity argument is ignored.
    if (mode.CountsOwnQuantity())
        available += ownQuantity;
    return trace.Result(available);
}

bool TPrescriptionService::IsValidPrescriptionQuantity(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                                       const TStockQuantityItemList* pickList, double requested,
                                                       double ownQuantity) {
    TTraceScope trace(TraceClass, "IsValidPrescriptionQuantit", {requested, ownQuantity});
    // A null or empty pick list is invalid whatever the requested quantity. Only the first pick's
    // medicine is looked up; the other picks' medicines are not examined.
    if (pickList == nullptr || pickList->Count() == 0)
        return trace.Result(false);
    const int32_t medicineId = pickList->GetItem(0)->TTTRef;
    return trace.Result(AvailableQuantity(dataAccess, mode, medicineId, ownQuantity) >= requested);
}

QString TPrescriptionService::PrescriptionIdMessage(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                                    const QString& prescriptionId) {
    // The identifier is trimmed before the lookup, so surrounding spaces neither hide a stored
    // identifier nor make a new one.
    const bool exists = dataAccess.IsPrescriptionIdExists(prescriptionId.trimmed());
    if (mode.IsNewPrescription() && exists)
        return QString::fromUtf8(TPrescriptionValidator::MsgPrescriptionIdExists);
    if (!mode.IsNewPrescription() && !exists)
        return QString::fromUtf8(TPrescriptionValidator::MsgPrescriptionIdMissing);
    return QString();
}

void TPrescriptionService::SavePrescription(TDataAccess& dataAccess, const TPrescriptionMode& mode,
                                            TPrescription& prescription, const TPatient& patient,
                                            const TDoctorSeal& seal, double requestedQuantity) {
    TTraceScope trace(TraceClass, "SavePrescription", {&prescription});
    // The copy is what gets written: a rolled-back save leaves the caller's prescription untouched, so that
    // saving it again inserts (or updates) it as before.
    TPrescription work(prescription, true);
    // Every check and write below runs inside the transaction. Any exception thrown here,
    // EPrescriptionRefused included, leaves the closure before the writes and skips the Assign
    // after it.
    dataAccess.InTransaction([&] {
        std::unique_ptr<TPrescription> stored;
        // A defined Id means an edit, and its stored version supplies the quantity given back and
        // the lines to relabel. If the read yields null, ownQuantity is 0 and no lines are
        // relabelled.
        if (!work.IsIdUndefined())
            stored = dataAccess.GetPrescription(work.Id);

        const QString idMessage = PrescriptionIdMessage(dataAccess, mode, work.PrescriptionId);
        if (!idMessage.isEmpty())
            throw EPrescriptionRefused(idMessage);
        const double ownQuantity = stored ? stored->TotalQuantity() : 0.0;
        // A prescription without lines is refused as unavailable. The whole requested quantity is
        // checked against the first line's medicine before the expiry days are checked one by one.
        if (work.StockItems.Count() == 0 ||
            AvailableQuantity(dataAccess, mode, work.FirstTTTRef(), ownQuantity) < requestedQuantity)
            throw EPrescriptionRefused(QString::fromUtf8(TPrescriptionValidator::MsgQuantityNotAvailable));
        CheckEachExpiryDay(dataAccess, mode, work.StockItems, stored.get());

        // Relabelling needs both a relabel operation and a stored version; a new prescription in
        // such a mode simply saves its lines.
        if (mode.RelabelOperation() != 0 && stored) {
            // The stored lines stay, no longer counting, beside the corrected ones; the corrected prescription
            // goes into the next report.
            for (int i = 0; i < stored->StockItems.Count(); ++i) {
                auto line = std::make_unique<TStockItem>(*stored->StockItems.GetItem(i));
                line->OperationRef = mode.RelabelOperation();
                if (mode.ClearsRelabelledBatch())
                    line->BatchId = 0;
                work.StockItems.Add(std::move(line));
            }
            work.IsReported = false;
        }

        // An undefined Id means insert, otherwise update; the Id the insert gives work is what
        // Assign hands back to the caller.
        if (work.IsIdUndefined())
            dataAccess.InternalPutPrescription(work);
        else
            dataAccess.InternalSetPrescription(work);
        TPatientService::SavePatient(dataAccess, patient);
        TDoctorSealService::SaveDoctorSeal(dataAccess, seal);
    });
    // Reached only when the transaction returned without throwing, so the caller's prescription
    // changes only after success.
    Assign(prescription, work);
}

std::unique_ptr<TPrescription> TPrescriptionService::GetPrescription(TDataAccess& dataAccess, int32_t id) {
    return dataAccess.GetPrescription(id);
}

void TPrescriptionService::DeletePrescription(TDataAccess& dataAccess, const TPrescription& prescription) {
    dataAccess.DeletePrescription(prescription);
}

// The caller's list is filled by the returned reader a portion at a time.
std::unique_ptr<TListPortionReader>
TPrescriptionService::OpenPrescriptionListForView(TDataAccess& dataAccess, int32_t tttRef, const QString& idFilter,
                                                  const QString& patientFilter, TPrescriptionList& into) {
    return std::make_unique<TListPortionReader>(
        dataAccess.OpenPrescriptionListForView(tttRef, idFilter, patientFilter, into));
}
