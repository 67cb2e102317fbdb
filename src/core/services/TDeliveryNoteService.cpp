#include "core/services/TDeliveryNoteService.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TListReader.h"
#include "core/services/TListPortionReader.h"
#include "core/services/TSequenceService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteList.h"
#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TDeliveryNoteValidator.h"
#include "core/stock/TOperationType.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TResumeDeliveryRules.h"
#include "core/stock/TStockItemDataRules.h"
#include "core/stock/TStockPickRules.h"
#include "core/stock/TStockQuantityItemList.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace {
constexpr const char* TraceClass = "TDeliveryNoteService";
// Quantities added up here are compared with stock levels summed by the database.
constexpr double QuantityTolerance = 1e-9;

// One expiry day of one medicine.
using TDayKey = std::pair<int32_t, double>;

TDayKey DayKey(const TStockItem& line) {
    return {line.TTTRef, line.ExpirationDate.Days()};
}

// What the issue lines of a list take, per medicine and expiry day.
std::map<TDayKey, double> IssuedPerDay(const TStockItemList& lines) {
    std::map<TDayKey, double> issued;
    for (int i = 0; i < lines.Count(); ++i) {
        const TStockItem& line = *lines.GetItem(i);
        if (line.Multiplier() < 0)
            issued[DayKey(line)] += line.Quantity;
    }
    return issued;
}

// A prepared correction may not take back more of a medicine's expiry day than is still in stock: the stored
// lines it cancels, less the stock level, were already used up and must stay covered by what replaces them.
// Checked with the stock as it is inside the save's transaction. The first such day's message, empty otherwise.
QString CorrectionBelowUsedMessage(TDataAccess& dataAccess, const TDeliveryNote& prepared, int32_t cancellation) {
    struct TDay {
        double Cancelled = 0.0;
        double Replacing = 0.0;
        QString Name;
    };
    std::map<TDayKey, TDay> days;
    for (int i = 0; i < prepared.StockItems.Count(); ++i) {
        const TStockItem& line = *prepared.StockItems.GetItem(i);
        if (line.OperationRef == cancellation && !line.IsIdUndefined()) {
            TDay& day = days[DayKey(line)];
            day.Cancelled += line.Quantity;
            day.Name = line.TTTName;
        }
    }
    for (int i = 0; i < prepared.StockItems.Count(); ++i) {
        const TStockItem& line = *prepared.StockItems.GetItem(i);
        const auto it = days.find(DayKey(line));
        // Only the rows about to be inserted: the lines kept as they were already count in the stock level.
        if (it != days.end() && line.IsIdUndefined() && line.Multiplier() > 0)
            it->second.Replacing += line.Quantity;
    }
    for (const auto& [key, day] : days) {
        const TDateTime expiry(key.second);
        const double inStock = dataAccess.GetAvailableStock(key.first, expiry);
        if (TStockItemDataRules::IsBelowUsedQuantity(day.Cancelled, inStock, day.Replacing + QuantityTolerance))
            return QString::fromUtf8(TDeliveryNoteValidator::MsgCorrectionBelowUsed)
                .arg(day.Name, DateToTextOrDefault(QStringLiteral("NA"), expiry),
                     TStockPickRules::QuantityText(day.Cancelled - inStock));
    }
    return QString();
}

// Takes over the stored state of the saved copy.
void Assign(TDeliveryNote& target, const TDeliveryNote& source) {
    target.Id = source.Id;
    target.CompanyName = source.CompanyName;
    target.CompanyAddress = source.CompanyAddress;
    target.DeliveryAddress = source.DeliveryAddress;
    target.DeliveryName = source.DeliveryName;
    target.DeliveryNoteNumber = source.DeliveryNoteNumber;
    target.DeliveryDate = source.DeliveryDate;
    target.TradeDate = source.TradeDate;
    target.ResumeDate = source.ResumeDate;
    target.DeliveryReason = source.DeliveryReason;
    target.StockItems.Clear();
    target.StockItems.CopyFrom(&source.StockItems);
}
} // namespace

bool TDeliveryNoteService::ValidateQuantities(TDataAccess& dataAccess, const TDeliveryNoteMode& mode,
                                              const TDeliveryNote& note, TDateTime today) {
    TTraceScope trace(TraceClass, "ValidateQuantities", {&note});
    std::map<TDayKey, double> own;
    if (note.Id > 0) {
        const std::unique_ptr<TStockItemList> stored = dataAccess.GetStockItemListForDeliveryNote(note.Id);
        own = IssuedPerDay(*stored);
    }
    for (const auto& [key, quantity] : IssuedPerDay(note.StockItems)) {
        const auto ownIt = own.find(key);
        const double ownQuantity = ownIt != own.end() ? ownIt->second : 0.0;
        const TDateTime expiry(key.second);
        // Expired stock is not handed over: only what the note already held of it may stay.
        const bool expired = expiry.DateOnly() <= today.DateOnly();
        const double stock = mode.IsHandOver() && expired ? 0.0 : dataAccess.GetAvailableStock(key.first, expiry);
        if (quantity > stock + ownQuantity + QuantityTolerance)
            return trace.Result(false);
    }
    return trace.Result(true);
}

QString TDeliveryNoteService::StoredDataMessage(TDataAccess& dataAccess, const TDeliveryNoteMode& mode,
                                                const TDeliveryNote& note, TDateTime today) {
    if (mode.IsIssue())
        return ValidateQuantities(dataAccess, mode, note, today)
                   ? QString()
                   : QString::fromUtf8(TDeliveryNoteValidator::MsgQuantityNotAvailable);
    return dataAccess.CheckDeliveryNoteNumberUnique(note.Id, note.DeliveryNoteNumber.trimmed())
               ? QString()
               : QString::fromUtf8(TDeliveryNoteValidator::MsgNumberNotUnique);
}

void TDeliveryNoteService::SaveDeliveryNote(TDataAccess& dataAccess, const TOperationType& operation,
                                            TDeliveryNote& note, const TKalvoSequence* reservation, TDateTime today) {
    TTraceScope trace(TraceClass, "SaveDeliveryNote", {&note});
    const TDeliveryNoteMode mode(operation.Kind);
    // The copy is what gets written: a rolled-back save leaves the caller's note untouched (no cancellation
    // lines appended, no keys given), so that saving it again does the same as the first time.
    TDeliveryNote work(note, true);
    dataAccess.InTransaction([&] {
        const QString refusal = StoredDataMessage(dataAccess, mode, work, today);
        if (!refusal.isEmpty())
            throw EDeliveryNoteRefused(refusal);
        if (mode.IsCorrection()) {
            const std::unique_ptr<TStockItemList> stored = dataAccess.GetStockItemListForDeliveryNote(work.Id);
            work.PrepareCorrection(*stored, operation.Id);
            const QString belowUsed =
                CorrectionBelowUsedMessage(dataAccess, work, TOperationTypes::GetCancellationOperation(operation.Id));
            if (!belowUsed.isEmpty())
                throw EDeliveryNoteRefused(belowUsed);
        }
        for (int i = 0; i < work.StockItems.Count(); ++i)
            work.StockItems.GetItem(i)->StockDate = work.TradeDate;
        if (work.Id <= 0) {
            dataAccess.InternalPutDeliveryNote(work);
            // In the same transaction: the number is used exactly when the note holding it is stored.
            TSequenceService::CommitSequence(dataAccess, reservation);
        } else {
            dataAccess.InternalSetDeliveryNote(work);
        }
    });
    Assign(note, work);
}

void TDeliveryNoteService::SaveResumeDeliveryNote(TDataAccess& dataAccess, TDeliveryNote& note, int32_t batchId) {
    TTraceScope trace(TraceClass, "SaveResumeDeliveryNote", {&note, batchId});
    TDeliveryNote work(note, true);
    dataAccess.InTransaction([&] {
        // What is still out per medicine and expiry day: another workstation may have taken back or redeemed
        // some of it since the dialog read the batch.
        std::map<TDayKey, double> outstanding;
        const std::unique_ptr<TStockQuantityItemList> rows =
            dataAccess.GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, 0, false);
        for (int i = 0; i < rows->Count(); ++i) {
            const TStockQuantityItem& row = *rows->GetItem(i);
            outstanding[{row.TTTRef, row.ExpirationDate.Days()}] += row.AvailableQuantity;
        }
        std::map<TDayKey, double> resumed;
        for (int i = 0; i < work.StockItems.Count(); ++i)
            resumed[DayKey(*work.StockItems.GetItem(i))] += work.StockItems.GetItem(i)->Quantity;
        for (const auto& [key, quantity] : resumed) {
            const auto it = outstanding.find(key);
            // Compared as the dialog compares a typed quantity: with the available quantity rounded.
            const double available = it != outstanding.end() ? std::nearbyint(it->second) : 0.0;
            if (quantity > available + QuantityTolerance)
                throw EDeliveryNoteRefused(QString::fromUtf8(TResumeDeliveryRules::MsgQuantityOutOfRange));
        }
        dataAccess.InternalPutDeliveryNote(work);
    });
    Assign(note, work);
}

std::unique_ptr<TDeliveryNote> TDeliveryNoteService::GetDeliveryNote(TDataAccess& dataAccess, int32_t id,
                                                                     bool withLines) {
    return dataAccess.GetDeliveryNote(id, withLines);
}

std::unique_ptr<TListPortionReader> TDeliveryNoteService::OpenDeliveryNoteListForPage(TDataAccess& dataAccess,
                                                                                      const QString& partnerFilter,
                                                                                      const QString& numberFilter,
                                                                                      TDeliveryNoteList& into) {
    return std::make_unique<TListPortionReader>(
        dataAccess.OpenDeliveryNoteListForPage(partnerFilter, numberFilter, into));
}
