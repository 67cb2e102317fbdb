#include "core/business/TCodeTable.h"

const QList<TCodeTable>& TCodeTable::All() {
    // The code lengths are the widths of the report record fields the codes are written into. "T0" and "T5" are
    // the types the redemption and the monthly report assign, "01" (TAJ) and "348" (Hungarian) the identity and
    // nationality the redemption starts from.
    static const QList<TCodeTable> tables{
        {QStringLiteral("TransactionType"),
         QStringLiteral("Forgalmi kódok"),
         QStringLiteral("Id"),
         QStringLiteral("Name"),
         2,
         {QStringLiteral("T0"), QStringLiteral("T5")}},
        {QStringLiteral("IdentityType"),
         QStringLiteral("Azonosító típusok"),
         QStringLiteral("Id"),
         QStringLiteral("Name"),
         2,
         {QStringLiteral("01")}},
        {QStringLiteral("ORSZAG"),
         QStringLiteral("Állampolgárságok"),
         QStringLiteral("KOD"),
         QStringLiteral("NEV"),
         3,
         {QStringLiteral("348")}},
        {QStringLiteral("MEGYEK"),
         QStringLiteral("Megyék"),
         QStringLiteral("MEGYEKOD"),
         QStringLiteral("MEGYENEV"),
         2,
         {}},
    };
    return tables;
}

const TCodeTable* TCodeTable::Find(const QString& tableName) {
    for (const TCodeTable& table : All())
        if (table.TableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}
