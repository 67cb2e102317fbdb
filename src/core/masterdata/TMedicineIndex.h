#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

class TMedicine;
class TMedicineList;

// Finds the medicines of a list by Id in constant time, as the list's own FindById finds them (with duplicate
// Ids the last one). Lists of stock and prescriptions look up a medicine per row, which a search through the
// whole catalogue per row cannot afford. Points into the list, which must outlive it.
class TMedicineIndex {
public:
    explicit TMedicineIndex(const TMedicineList& medicines);

    // Null when the list holds no medicine with the Id.
    const TMedicine* Find(int32_t id) const { return m_byId.value(id, nullptr); }
    // The medicine's name; empty for an Id not above 0 or not in the list (a prescription's MedicineName).
    QString NameOf(int32_t id) const;

private:
    QHash<int32_t, const TMedicine*> m_byId;
};
