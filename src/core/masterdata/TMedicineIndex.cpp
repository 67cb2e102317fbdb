#include "core/masterdata/TMedicineIndex.h"

#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TMedicineList.h"

TMedicineIndex::TMedicineIndex(const TMedicineList& medicines) {
    m_byId.reserve(medicines.Count());
    // In list order, so that a later duplicate replaces an earlier one.
    for (int i = 0; i < medicines.Count(); ++i) {
        const TMedicine* medicine = medicines.GetItem(i);
        m_byId.insert(medicine->Id, medicine);
    }
}

QString TMedicineIndex::NameOf(int32_t id) const {
    const TMedicine* medicine = id > 0 ? Find(id) : nullptr;
    return medicine != nullptr ? medicine->Name : QString();
}
