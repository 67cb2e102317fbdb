#pragma once

#include <QSqlDatabase>

// The rows of the read-only code tables that come with every new data folder: the stock operation types,
// transaction types, identity types, nationalities (ORSZAG, from the embedded reference/ORSZAG.tsv) and
// counties (MEGYEK). BNO starts empty; the disease codes are loaded separately.
class TReferenceData {
public:
    TReferenceData() = delete;

    // Inserts the rows into the empty tables of a new schema.
    static void Insert(QSqlDatabase& db);
};
