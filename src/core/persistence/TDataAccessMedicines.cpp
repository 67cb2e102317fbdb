/*
 * Reads and writes the medicine catalogue table TTT as TMedicine objects. The reads fetch one row
 * by ID, the row of a code with the latest end date, today's valid rows narrowed by optional
 * filters, or one row per code. Both writers bind through BindMedicineColumns against the shared
 * update and insert texts, so the update and the insert always write the same 13 columns.
 * SetMedicine and PutMedicine write one medicine through TSqlStatement. StoreMedicines prepares
 * each text once and binds straight onto the queries, turning NULL texts into empty ones as
 * TextValue does.
 */
#include "core/persistence/TDataAccess.h"

#include "core/base/TClock.h"
#include "core/masterdata/TMedicineList.h"

#include <QSqlRecord>
#include <type_traits>

namespace {
// The storage format of validity dates, compared as texts by the catalogue queries.
QString ValidityText(TDateTime day) {
    // Eight zero-padded digits, year first, so comparing two of these texts orders them the same
    // way as the days they stand for.
    return day.ToDate().toString(QStringLiteral("yyyyMMdd"));
}

// The 13 columns that the import writes, bound from the medicine.
const QString& SetMedicineText() {
    // Built once and shared: the single writes and the batch import use the very same text, whose
    // placeholders are those of BindMedicineColumns plus :ID.
    static const QString text = QStringLiteral("update TTT set\n"
                                               "  SOURCE_ID = :SOURCE_ID,\n"
                                               "  QAV_TTT = :QAV_TTT,\n"
                                               "  QAV_KEZD = :QAV_KEZD,\n"
                                               "  QAV_VEGE = :QAV_VEGE,\n"
                                               "  QAV_NEV = :QAV_NEV,\n"
                                               "  QAV_TK = :QAV_TK,\n"
                                               "  QAV_AFA = :QAV_AFA,\n"
                                               "  QAV_FAB = :QAV_FAB,\n"
                                               "  QAV_TAB = :QAV_TAB,\n"
                                               "  QAV_KSZ = :QAV_KSZ,\n"
                                               "  QAV_KSZFORMULA = :QAV_KSZFORMULA,\n"
                                               "  KK_INDIKACIO = :KK_INDIKACIO,\n"
                                               "  KK_BNOK = :KK_BNOK\n"
                                               "where ID = :ID");
    return text;
}

const QString& PutMedicineText() {
    // ID is not among the inserted columns, so this statement never sets it.
    static const QString text = QStringLiteral(
        "insert into TTT\n"
        "  (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK, QAV_AFA, QAV_FAB, QAV_TAB,\n"
        "   QAV_KSZ, QAV_KSZFORMULA, KK_INDIKACIO, KK_BNOK)\n"
        "values\n"
        "  (:SOURCE_ID, :QAV_TTT, :QAV_KEZD, :QAV_VEGE, :QAV_NEV, :QAV_TK, :QAV_AFA, :QAV_FAB, :QAV_TAB,\n"
        "   :QAV_KSZ, :QAV_KSZFORMULA, :KK_INDIKACIO, :KK_BNOK)");
    return text;
}

// The 13 columns that the import writes, with their values from the medicine.
template <class TBind> void BindMedicineColumns(const TMedicine& medicine, TBind bind) {
    bind(QStringLiteral(":SOURCE_ID"), medicine.SourceId);
    bind(QStringLiteral(":QAV_TTT"), medicine.TTT);
    bind(QStringLiteral(":QAV_KEZD"), medicine.ValidFrom);
    bind(QStringLiteral(":QAV_VEGE"), medicine.ValidTo);
    bind(QStringLiteral(":QAV_NEV"), medicine.Name);
    bind(QStringLiteral(":QAV_TK"), medicine.TK);
    bind(QStringLiteral(":QAV_AFA"), medicine.AFA);
    bind(QStringLiteral(":QAV_FAB"), medicine.FAB);
    bind(QStringLiteral(":QAV_TAB"), medicine.TAB);
    bind(QStringLiteral(":QAV_KSZ"), medicine.KSZ);
    // Not taken from the medicine: every write sets this column to UndefinedId, whatever it held
    // before.
    bind(QStringLiteral(":QAV_KSZFORMULA"), TBaseIdentifiedBusinessItem::UndefinedId());
    bind(QStringLiteral(":KK_INDIKACIO"), medicine.KKIndication);
    bind(QStringLiteral(":KK_BNOK"), medicine.KKBNOCodes);
}

// A NULL text as the empty text, as TSqlStatement binds it.
QVariant TextValue(const QString& text) {
    // A null QString and an empty one differ for the driver; fromLatin1("") is empty but not null,
    // so the column receives empty text instead of NULL.
    return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text);
}
} // namespace

// Builds a medicine from the current row. A column missing from the result throws EDatabaseError.
// NULL texts become empty texts, and NULL numbers become 0 through QVariant's conversions.
std::unique_ptr<TMedicine> TDataAccess::MapMedicineFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapMedicineFromResultset", ResultsetArgs());
    // The column positions once per row: the whole catalogue passes through here at every import.
    const QSqlRecord record = query.record();
    const auto value = [&query, &record](const char* column) {
        // Only this name lookup runs per field; the record it searches is taken once per row
        // above.
        const int index = record.indexOf(QLatin1String(column));
        if (index < 0)
            throw EDatabaseError(QStringLiteral("Az eredményben nincs %1 oszlop!").arg(QLatin1String(column)));
        return query.value(index);
    };
    const auto integer = [&value](const char* column) { return value(column).toInt(); };
    const auto number = [&value](const char* column) { return value(column).toDouble(); };
    const auto text = [&value](const char* column) {
        const QVariant v = value(column);
        return v.isNull() ? QString::fromLatin1("") : v.toString();
    };
    // The constructor takes QAV_KSZ before QAV_FAB and QAV_TAB, an order unlike the column lists
    // of the write statements.
    auto medicine =
        std::make_unique<TMedicine>(integer("ID"), integer("SOURCE_ID"), text("QAV_TTT"), text("QAV_KEZD"),
                                    text("QAV_VEGE"), text("QAV_NEV"), text("QAV_TK"), text("QAV_AFA"), text("QAV_KSZ"),
                                    number("QAV_FAB"), number("QAV_TAB"), text("KK_INDIKACIO"), text("KK_BNOK"));
    trace.Result(medicine);
    return medicine;
}

std::unique_ptr<TMedicine> TDataAccess::GetMedicine(int32_t id) {
    return ReadOne<TMedicine>("GetMedicine", {id},
                              TSqlStatement(QStringLiteral("select * \n"
                                                           "from TTT\n"
                                                           "where ID = :ID"))
                                  .Bind(QStringLiteral(":ID"), id),
                              &TDataAccess::MapMedicineFromResultset);
}

// Picks the row of the code whose end date is the greatest; :QAV_TTT appears twice and one Bind
// fills both. A code whose end dates are all NULL has a NULL maximum, which no row equals, so
// nothing is found.
std::unique_ptr<TMedicine> TDataAccess::GetActiveMedicine(const QString& ttt) {
    return ReadOne<TMedicine>(
        "GetActiveMedicine", {ttt},
        TSqlStatement(QStringLiteral("select * \n"
                                     "from TTT\n"
                                     "where QAV_TTT = :QAV_TTT\n"
                                     "  and QAV_VEGE = (select max(QAV_VEGE) from TTT where QAV_TTT = :QAV_TTT)"))
            .Bind(QStringLiteral(":QAV_TTT"), ttt),
        &TDataAccess::MapMedicineFromResultset);
}

std::unique_ptr<TMedicineList> TDataAccess::GetMedicineListFiltered(const QString& code, const QString& name,
                                                                    const QString& tk, const QString& atc) {
    TSqlStatement statement(QStringLiteral("select *\n"
                                           "from TTT \n"
                                           "where :Today between QAV_KEZD and QAV_VEGE"));
    // between includes both ends, so a medicine is listed on its first and its last valid day; the
    // comparison is textual, which works because of the yyyyMMdd format.
    statement.Bind(QStringLiteral(":Today"), ValidityText(Clock().Today()));
    // Each filter is added for its own argument; only the name filter passes true as the last
    // argument.
    statement.AddContainsFilter(QStringLiteral("QAV_TTT"), QStringLiteral("QAV_TTT"), code, false)
        .AddContainsFilter(QStringLiteral("QAV_NEV"), QStringLiteral("QAV_NEV"), name, true)
        .AddContainsFilter(QStringLiteral("QAV_TK"), QStringLiteral("QAV_TK"), tk, false)
        .AddContainsFilter(QStringLiteral("QAV_ATC"), QStringLiteral("QAV_ATC"), atc, false);
    return ReadList<TMedicineList, TMedicine>("GetMedicineListFiltered", {code, name, tk, atc}, statement,
                                              &TDataAccess::MapMedicineFromResultset);
}

// Updates the row whose ID is the medicine's Id; all 13 import columns are overwritten.
void TDataAccess::SetMedicine(const TMedicine& medicine) {
    TSqlStatement statement(SetMedicineText());
    BindMedicineColumns(medicine,
                        [&statement](const QString& name, const auto& value) { statement.Bind(name, value); });
    statement.Bind(QStringLiteral(":ID"), medicine.Id);
    Write("SetMedicine", {&medicine}, statement);
}

// Inserts a new row from the medicine's values; its Id plays no part.
void TDataAccess::PutMedicine(const TMedicine& medicine) {
    TSqlStatement statement(PutMedicineText());
    BindMedicineColumns(medicine,
                        [&statement](const QString& name, const auto& value) { statement.Bind(name, value); });
    Write("PutMedicine", {&medicine}, statement);
}

// Keeps one row per code: the rows come sorted by code, then latest end date first, then lowest
// ID, and only the first row of each code is mapped. Rows without an end date are left out. For
// example, a code with an earlier and a later end date yields just the later row.
std::unique_ptr<TMedicineList> TDataAccess::GetActiveMedicineList() {
    TTraceScope trace(TraceClass, "GetActiveMedicineList");
    auto list = std::make_unique<TMedicineList>();
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select *\n"
                                                       "from TTT\n"
                                                       "where QAV_VEGE is not null\n"
                                                       "order by QAV_TTT, QAV_VEGE desc, ID")));
    QString previous;
    // previous starts as a null QString, which Qt compares equal to the empty text that FieldText
    // gives for a NULL code. Without this flag, a first row with an empty code would be skipped.
    bool first = true;
    while (query.next()) {
        const QString code = FieldText(query, "QAV_TTT");
        if (!first && code == previous)
            continue;
        first = false;
        previous = code;
        // The query still stands on the row just tested, so the mapping reads that same row.
        list->Add(MapMedicineFromResultset(query));
    }
    trace.Result(list->Count());
    return list;
}

void TDataAccess::StoreMedicines(const QList<const TMedicine*>& medicines) {
    TTraceScope trace(TraceClass, "StoreMedicines", {static_cast<int>(medicines.size())});
    // An empty list returns before any statement is prepared.
    if (medicines.isEmpty())
        return;
    // Each statement is prepared once for all rows: the import writes thousands of them, and preparing per
    // row costs more than the writing.
    QSqlQuery put = Prepare(PutMedicineText());
    QSqlQuery set = Prepare(SetMedicineText());
    for (const TMedicine* medicine : medicines) {
        // An Id of zero or below marks a medicine not yet stored, which is inserted; any other is
        // updated by its Id.
        const bool isNew = medicine->Id <= 0;
        QSqlQuery& query = isNew ? put : set;
        BindMedicineColumns(*medicine, [&query](const QString& name, const auto& value) {
            // Text values go through TextValue, so a null QString is written as empty text; other
            // values are bound as they are.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                query.bindValue(name, TextValue(value));
            else
                query.bindValue(name, value);
        });
        // Only the update statement has an :ID placeholder.
        if (!isNew)
            query.bindValue(QStringLiteral(":ID"), medicine->Id);
        Execute(query);
    }
}
