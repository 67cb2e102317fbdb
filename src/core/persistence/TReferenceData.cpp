/*
 * Fills the fixed code tables of a freshly created schema from compiled-in arrays (stock operation
 * types, transaction types, identity types, counties) and from a tab-separated resource file
 * (nationalities). Each table gets a RowInserter, which prepares one parameterized insert from the
 * table and column names and then binds and runs it once per row. A failed prepare or insert
 * throws EDatabaseError naming the table, so nothing after that row, in that table or in any later
 * one, is written. TReferenceData::Insert fixes the order, with the nationalities read last.
 */
#include "core/persistence/TReferenceData.h"

#include "core/base/EKalvoError.h"
#include "core/persistence/TSqliteSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QVariantList>

// The embedded resources live in a static library; without this reference the linker drops them.
static void InitReferenceResources() {
    // Registers the resource bundle named reference, so that the path beginning with :/reference/
    // opened by InsertNationalities resolves.
    Q_INIT_RESOURCE(reference);
}

namespace {
// One row of StockOperationType. The multiplier is 1 for an operation that adds to the stock, -1
// for one that takes from it and 0 for one that leaves it unchanged. For example, a line of
// quantity 5 counts as -5 under id 16 and as 0 under id 19.
struct OperationTypeRow {
    int id;
    const char* name;
    double multiplier;
};

// The stock sums multiply each line's quantity by the multiplier of its operation.
const OperationTypeRow kOperationTypes[] = {
    {1, "Nyítókészlet", 1},
    {2, "Nyítókészlet módosítás", 1},
    {3, "Nyítókészlet korrekció", 1},
    {4, "Nyítókészlet stornó", 0},
    {5, "Bevételezés szállítólevéllel", 1},
    {6, "Bevételezés szállítólevéllel - módosítás", 1},
    {7, "Bevételezés szállítólevéllel - korrekció", 1},
    {8, "Bevételezés szállítólevéllel - stornó", 0},
    {9, "Bevételezés más Orvantól", 1},
    {10, "Bevételezés más Orvantól - módosítás", 1},
    {11, "Bevételezés más Orvantól - korrekció", 1},
    {12, "Bevételezés más Orvantól - stornó", 0},
    {13, "Visszavételezés más intézménytől", 1},
    {14, "Kiadás más Orvan számára", -1},
    {15, "Kiadás más intézmény számára", -1},
    {16, "Vénybeváltás", -1},
    {17, "Vénymódosítás", -1},
    {18, "Vénykorrekció", -1},
    {19, "Vény stornó", 0},
    {20, "Vény kiadás más intézmény számára", 0},
    {21, "Vény módosítás más intézmény számára", 0},
    {22, "Vénykorrekció más intézmény számára", 0},
    {23, "Vény stornó más intézmény számára", 0},
    {24, "Selejtezés", -1},
    {25, "Régi vény korrekciója", 0},
};

// A code and its name, both UTF-8 text, which InsertCodes binds in that order to the two columns
// it is given.
struct CodeRow {
    const char* code;
    const char* name;
};

const CodeRow kTransactionTypes[] = {
    {"T0", "Normál vényforgalom"},
    // Given by the monthly report to redemptions of an earlier month that were never reported.
    {"T5", "Korábbi időszak utólag jelentett vénye"},
};

const CodeRow kIdentityTypes[] = {
    {"01", "TAJ szám"},
    {"02", "Útlevél"},
    {"03", "Személyi igazolvány"},
    {"04", "Jogosítvány"},
    {"05", "Európai egészségbiztosítási kártya"},
    {"09", "Egyéb"},
};

// In the order of the Hungarian county codes.
const CodeRow kCounties[] = {
    {"01", "Budapest"},
    {"02", "Baranya"},
    {"03", "Bács-Kiskun"},
    {"04", "Békés"},
    {"05", "Borsod-Abaúj-Zemplén"},
    {"06", "Csongrád-Csanád"},
    {"07", "Fejér"},
    {"08", "Győr-Moson-Sopron"},
    {"09", "Hajdú-Bihar"},
    {"10", "Heves"},
    {"11", "Komárom-Esztergom"},
    {"12", "Nógrád"},
    {"13", "Pest"},
    {"14", "Somogy"},
    {"15", "Szabolcs-Szatmár-Bereg"},
    {"16", "Jász-Nagykun-Szolnok"},
    {"17", "Tolna"},
    {"18", "Vas"},
    {"19", "Veszprém"},
    {"20", "Zala"},
};

// One prepared insert, run once per row.
class RowInserter {
public:
    // Each column name becomes a named placeholder. For example, table MEGYEK with MEGYEKOD and
    // MEGYENEV is prepared as insert into MEGYEK (MEGYEKOD, MEGYENEV) values (:MEGYEKOD,
    // :MEGYENEV). The table and column names are pasted into the text as given.
    RowInserter(QSqlDatabase& db, const QString& table, const QStringList& columns) : m_query(db), m_table(table) {
        QStringList placeholders;
        for (const QString& column : columns)
            placeholders << QLatin1Char(':') + column;
        m_columns = placeholders;
        if (!m_query.prepare(
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))))
            Fail();
    }

    // Binds by position, so values must hold at least one entry per column, in column order. The
    // one prepared query is reused, so each call overwrites the previous row's bindings.
    void Insert(const QVariantList& values) {
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            m_query.bindValue(m_columns.at(i), values.at(i));
        if (!m_query.exec())
            Fail();
    }

private:
    // Used for both a failed prepare and a failed insert; the message carries the table and the
    // engine's text of the query's last error.
    [[noreturn]] void Fail() {
        throw EDatabaseError(QStringLiteral("A(z) %1 tábla alapadatai nem tölthetők fel: %2")
                                 .arg(m_table, TSqliteSupport::EngineText(m_query.lastError())));
    }

    QSqlQuery m_query;
    QString m_table;
    QStringList m_columns;
};

template <std::size_t N>
void InsertCodes(QSqlDatabase& db, const QString& table, const QStringList& columns, const CodeRow (&rows)[N]) {
    RowInserter inserter(db, table, columns);
    for (const CodeRow& row : rows)
        inserter.Insert({QString::fromUtf8(row.code), QString::fromUtf8(row.name)});
}

// Expects a header line, then one code-tab-name line per nationality. Empty lines are dropped by
// the split, so a trailing newline adds no row.
void InsertNationalities(QSqlDatabase& db) {
    InitReferenceResources();
    QFile file(QStringLiteral(":/reference/ORSZAG.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Az országok listája hiányzik a programból!"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    RowInserter inserter(db, QStringLiteral("ORSZAG"), {QStringLiteral("KOD"), QStringLiteral("NEV")});
    // The first line names the columns.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() != 2 || utf8.hasError())
            throw EDatabaseError(QStringLiteral("Az országok listája hibás a programban (%1. sor)!").arg(i + 1));
        inserter.Insert({fields.at(0), fields.at(1)});
    }
}
} // namespace

// Nothing here begins or ends a transaction, so undoing the rows already inserted when a later
// table throws is left to the caller.
void TReferenceData::Insert(QSqlDatabase& db) {
    RowInserter operations(db, QStringLiteral("StockOperationType"),
                           {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Multiplier")});
    for (const OperationTypeRow& row : kOperationTypes)
        operations.Insert({row.id, QString::fromUtf8(row.name), row.multiplier});

    InsertCodes(db, QStringLiteral("TransactionType"), {QStringLiteral("Id"), QStringLiteral("Name")},
                kTransactionTypes);
    InsertCodes(db, QStringLiteral("IdentityType"), {QStringLiteral("Id"), QStringLiteral("Name")}, kIdentityTypes);
    InsertCodes(db, QStringLiteral("MEGYEK"), {QStringLiteral("MEGYEKOD"), QStringLiteral("MEGYENEV")}, kCounties);
    InsertNationalities(db);
}
