#pragma once

#include "core/masterdata/TMedicineChooserItem.h"

#include <QList>
#include <cstdint>
#include <memory>

class TDataAccess;
class TMedicine;
class TMedicineList;

// The process-wide list of the medicines valid today, read once and kept until a successful import
// releases it, and the chooser entries made from it. "Today" is the clock of the data access handed in.
class TMedicineService {
public:
    TMedicineService() = delete;

    // The cached list, sorted by name; read on first use. Owned by the service.
    static TMedicineList& GetMedicineList(TDataAccess& dataAccess);
    // Appends "Name - TK" for every cached medicine, in list order; the entries point into the cache.
    static void FillMedicineItems(TDataAccess& dataAccess, QList<TMedicineChooserItem>& items);
    // The all-products entry first, then the entries of FillMedicineItems.
    static void FillMedicineItemsWithAll(TDataAccess& dataAccess, QList<TMedicineChooserItem>& items);
    // Frees the cached list: choosers filled before must be filled again.
    static void ReleaseMedicineList();
    static bool IsMedicineListCached();
    // The catalogue row with the Id, valid today or not, read from the database; null when none.
    static std::unique_ptr<TMedicine> GetMedicine(TDataAccess& dataAccess, int32_t id);

    // The entry that stands for no medicine filter: Id 0, name "Össszes termék". One shared, unchanging
    // record, so no chooser has to free it.
    static const TMedicine& AllProductsMedicine();
    static constexpr const char* AllProductsName = "Össszes termék";
};
