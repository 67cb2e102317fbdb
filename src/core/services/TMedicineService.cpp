/*
 * Keeps one process-wide medicine list in a function-local static. GetMedicineList fills it on
 * first use and ReleaseMedicineList empties it. Both chooser fill functions read through
 * GetMedicineList, so calling either one also fills the cache, and the entries they add hold raw
 * pointers into it. The all-products record is a separate static that a release does not touch.
 */
#include "core/services/TMedicineService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TMedicineList.h"
#include "core/persistence/TDataAccess.h"

namespace {
constexpr const char* TraceClass = "TMedicineService";

std::unique_ptr<TMedicineList>& Cache() {
    // Created on the first call and never destroyed before exit; null means the list has not been
    // read yet or was released.
    static std::unique_ptr<TMedicineList> cache;
    return cache;
}
} // namespace

TMedicineList& TMedicineService::GetMedicineList(TDataAccess& dataAccess) {
    TTraceScope trace(TraceClass, "GetMedicineList");
    std::unique_ptr<TMedicineList>& cache = Cache();
    // Only the first call after start or after a release reads the database; later calls return
    // the same object, so references taken earlier stay valid until a release.
    if (!cache) {
        std::unique_ptr<TMedicineList> list =
            dataAccess.GetMedicineListFiltered(QString(), QString(), QString(), QString());
        list->Sort(TSortProperty{QStringLiteral("Name"), false});
        cache = std::move(list);
    }
    return *cache;
}

void TMedicineService::FillMedicineItems(TDataAccess& dataAccess, QList<TMedicineChooserItem>& items) {
    TTraceScope trace(TraceClass, "FillMedicineItems");
    const TMedicineList& list = GetMedicineList(dataAccess);
    // Grows by the list count on top of what the caller already put in, such as the all-products
    // entry added by FillMedicineItemsWithAll.
    items.reserve(items.size() + list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const TMedicine* medicine = list.GetItem(i);
        // The pointer is into the cached list, so ReleaseMedicineList leaves this entry dangling.
        items.append({medicine->Name + QStringLiteral(" - ") + medicine->TK, medicine});
    }
}

void TMedicineService::FillMedicineItemsWithAll(TDataAccess& dataAccess, QList<TMedicineChooserItem>& items) {
    TTraceScope trace(TraceClass, "FillMedicineItemsWithAll");
    const TMedicine& all = AllProductsMedicine();
    // A pointer to the static record, which stays valid across ReleaseMedicineList, unlike the
    // entries that follow it.
    items.append({all.Name, &all});
    FillMedicineItems(dataAccess, items);
}

void TMedicineService::ReleaseMedicineList() {
    TTraceScope trace(TraceClass, "ReleaseMedicineList");
    Cache().reset();
}

bool TMedicineService::IsMedicineListCached() {
    return Cache() != nullptr;
}

const TMedicine& TMedicineService::AllProductsMedicine() {
    static const TMedicine all(0, 0, QString(), QString(), QString(), QString::fromUtf8(AllProductsName), QString(),
                               QString(), QString(), 0.0, 0.0, QString(), QString());
    return all;
}

std::unique_ptr<TMedicine> TMedicineService::GetMedicine(TDataAccess& dataAccess, int32_t id) {
    return dataAccess.GetMedicine(id);
}
