/*
 * Reads and writes the TTT medicine catalogue and the BNO disease-code table. Single reads and
 * lists go through ReadOne and ReadList, with mappers that find columns by name. The import goes
 * through StoreMedicines, which updates existing rows one at a time and inserts new ones in
 * multi-row statements. Those inserts bind through SQLite directly when the connection exposes a
 * sqlite3 handle, and through Qt otherwise. BindMedicineColumns is the one list of written
 * columns, shared by every write path; disease codes are written by StoreBNORows.
 */
#include "core/persistence/TMedicineRepository.h"

#include "core/base/TClock.h"
#include "core/business/TBNOList.h"
#include "core/masterdata/TMedicineList.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <array>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <type_traits>
#include <vector>

namespace {
// The storage format of validity dates, compared as texts by the catalogue queries.
QString ValidityText(TDateTime day) {
    // Year, month and day are zero-padded to a fixed width, so comparing the texts orders them as
    // days.
    return day.ToDate().toString(QStringLiteral("yyyyMMdd"));
}

const QString& SetMedicineText() {
    // Built on first use and then reused: SetMedicine binds into it, and StoreMedicines prepares
    // it once per call.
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
    static const QString text = QStringLiteral(
        "insert into TTT\n"
        "  (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK, QAV_AFA, QAV_FAB, QAV_TAB,\n"
        "   QAV_KSZ, QAV_KSZFORMULA, KK_INDIKACIO, KK_BNOK)\n"
        "values\n"
        "  (:SOURCE_ID, :QAV_TTT, :QAV_KEZD, :QAV_VEGE, :QAV_NEV, :QAV_TK, :QAV_AFA, :QAV_FAB, :QAV_TAB,\n"
        "   :QAV_KSZ, :QAV_KSZFORMULA, :KK_INDIKACIO, :KK_BNOK)");
    return text;
}

// The 13 columns that the import writes, with their values from the medicine, in the order of their
// placeholders in both statements (the update's ID comes 14th).
template <class TBind> void BindMedicineColumns(const TMedicine& medicine, TBind bind) {
    // The callback gets the column's position, its placeholder name and its typed value. Named
    // binding uses the name, while the multi-row and raw SQLite paths use the position.
    bind(0, QStringLiteral(":SOURCE_ID"), medicine.SourceId);
    bind(1, QStringLiteral(":QAV_TTT"), medicine.TTT);
    bind(2, QStringLiteral(":QAV_KEZD"), medicine.ValidFrom);
    bind(3, QStringLiteral(":QAV_VEGE"), medicine.ValidTo);
    bind(4, QStringLiteral(":QAV_NEV"), medicine.Name);
    bind(5, QStringLiteral(":QAV_TK"), medicine.TK);
    bind(6, QStringLiteral(":QAV_AFA"), medicine.AFA);
    bind(7, QStringLiteral(":QAV_FAB"), medicine.FAB);
    bind(8, QStringLiteral(":QAV_TAB"), medicine.TAB);
    bind(9, QStringLiteral(":QAV_KSZ"), medicine.KSZ);
    // This column is written from UndefinedId(), not from the medicine.
    bind(10, QStringLiteral(":QAV_KSZFORMULA"), TBaseIdentifiedBusinessItem::UndefinedId());
    bind(11, QStringLiteral(":KK_INDIKACIO"), medicine.KKIndication);
    bind(12, QStringLiteral(":KK_BNOK"), medicine.KKBNOCodes);
}
// Must equal the number of bind calls above, because RowPlaceholder and the raw SQLite index both
// multiply by it.
constexpr int MedicineColumnCount = 13;

// The placeholder of a column of a row in the multi-row insert. Named binding: Qt's positional binding builds
// a name for every value it binds, which costs more than SQLite's writing of the value.
const QString& RowPlaceholder(int row, int column) {
    // Built once as 50 rows times 13 columns, 650 names laid out row by row; for example, entry
    // 2*13+3 = 29 is :r2c3.
    static const std::vector<QString> names = [] {
        std::vector<QString> all;
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < MedicineColumnCount; ++c)
                all.push_back(QStringLiteral(":r%1c%2").arg(r).arg(c));
        return all;
    }();
    // There is no range check: row must stay below 50 and column below 13, which StoreMedicines
    // keeps by capping a run at RowsPerInsert.
    return names[static_cast<size_t>(row * MedicineColumnCount + column)];
}

// The insert of PutMedicine for several rows at once (at most 50).
QString MultiRowInsertText(int rows) {
    QString text =
        QStringLiteral("insert into TTT\n"
                       "  (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK, QAV_AFA, QAV_FAB, QAV_TAB,\n"
                       "   QAV_KSZ, QAV_KSZFORMULA, KK_INDIKACIO, KK_BNOK)\n"
                       "values");
    // Row 0 opens on a new line and each later row starts with a comma, so two rows give values
    // (:r0c0, …, :r0c12), (:r1c0, …, :r1c12).
    for (int row = 0; row < rows; ++row) {
        QStringList placeholders;
        for (int column = 0; column < MedicineColumnCount; ++column)
            placeholders << RowPlaceholder(row, column);
        text += (row == 0 ? QStringLiteral("\n  (") : QStringLiteral(",\n  (")) +
                placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return text;
}

// The columns a medicine is read from, and their positions in a result.
constexpr const char* MedicineColumns[] = {"ID",      "SOURCE_ID",    "QAV_TTT", "QAV_KEZD", "QAV_VEGE",
                                           "QAV_NEV", "QAV_TK",       "QAV_AFA", "QAV_KSZ",  "QAV_FAB",
                                           "QAV_TAB", "KK_INDIKACIO", "KK_BNOK"};
using TMedicinePositions = std::array<int, std::size(MedicineColumns)>;

// Columns are located by name in the result, so select * works whatever the table's column order.
// A missing column throws rather than reading a wrong position.
TMedicinePositions MedicinePositions(const QSqlQuery& query) {
    const QSqlRecord record = query.record();
    TMedicinePositions positions{};
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = record.indexOf(QLatin1String(MedicineColumns[i]));
        if (positions[i] < 0)
            throw EDatabaseError(
                QStringLiteral("Az eredményben nincs %1 oszlop!").arg(QLatin1String(MedicineColumns[i])));
    }
    return positions;
}

// The medicine of the current row; NULL reads as 0 or the empty text.
std::unique_ptr<TMedicine> MedicineFromRow(const QSqlQuery& query, const TMedicinePositions& at) {
    // NULL becomes an empty, non-null text.
    const auto text = [&query](int position) {
        const QVariant value = query.value(position);
        return value.isNull() ? QString::fromLatin1("") : value.toString();
    };
    // The positions follow MedicineColumns, whose order differs from the write order: QAV_KSZ
    // (at[8]) comes before QAV_FAB and QAV_TAB, which are read as doubles. ID and SOURCE_ID go
    // through toInt.
    return std::make_unique<TMedicine>(query.value(at[0]).toInt(), query.value(at[1]).toInt(), text(at[2]), text(at[3]),
                                       text(at[4]), text(at[5]), text(at[6]), text(at[7]), text(at[8]),
                                       query.value(at[9]).toDouble(), query.value(at[10]).toDouble(), text(at[11]),
                                       text(at[12]));
}

// A NULL text as the empty text, as TSqlStatement binds it.
QVariant TextValue(const QString& text) {
    // Used on the Qt multi-row path, so a null text is bound the same way there as on the
    // single-row statement path.
    return text.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(text);
}

// A multi-row insert bound through SQLite's own interface. Through Qt, binding a value costs several times
// what SQLite needs to write it, and the import binds some 600,000 values; the statement text is the same.
class TSqliteMedicineInsert {
public:
    // Null when the connection is not a SQLite one: the caller then binds through Qt.
    static std::unique_ptr<TSqliteMedicineInsert> Create(const QSqlDatabase& db, const QString& text) {
        // The handle is used only when the driver reports it with the type name sqlite3*; no
        // driver, or any other type, returns null here.
        const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        // From here on a failure throws instead of falling back: a null connection or a failed
        // prepare raises EDatabaseError.
        sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = text.toUtf8();
        if (connection == nullptr || sqlite3_prepare_v2(connection, utf8.constData(), static_cast<int>(utf8.size()),
                                                        &statement, nullptr) != SQLITE_OK)
            throw EDatabaseError(QStringLiteral("Hibás adatbázis-utasítás: %1")
                                     .arg(QString::fromUtf8(connection != nullptr ? sqlite3_errmsg(connection) : "")));
        // The object owns the prepared statement and finalizes it in the destructor, but it only
        // borrows the connection.
        return std::unique_ptr<TSqliteMedicineInsert>(new TSqliteMedicineInsert(connection, statement));
    }
    ~TSqliteMedicineInsert() { sqlite3_finalize(m_statement); }
    TSqliteMedicineInsert(const TSqliteMedicineInsert&) = delete;
    TSqliteMedicineInsert& operator=(const TSqliteMedicineInsert&) = delete;

    void BindRow(int row, const TMedicine& medicine) {
        BindMedicineColumns(medicine, [this, row](int column, const QString&, const auto& value) {
            // SQLite numbers parameters from 1 across the whole statement, in order of first
            // appearance. Row 2, column 3 gives 2*13+3+1 = 30, which is the 30th placeholder,
            // :r2c3.
            const int index = row * MedicineColumnCount + column + 1;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>) {
                const QByteArray utf8 = value.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed at the end
                // of this branch.
                Check(sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                                        SQLITE_TRANSIENT));
            } else if constexpr (std::is_same_v<T, double>) {
                Check(sqlite3_bind_double(m_statement, index, value));
            } else {
                // Any value type other than QString or double is bound as a 32-bit integer.
                Check(sqlite3_bind_int(m_statement, index, value));
            }
        });
    }
    void Run() {
        // The statement is reset whether or not the step succeeded, so the same prepared statement
        // can be rebound and run for the next batch of that shape.
        const int result = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        if (result != SQLITE_DONE)
            throw EDatabaseError(QStringLiteral("Az adatbázis-művelet nem sikerült: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(m_connection))));
    }

private:
    TSqliteMedicineInsert(sqlite3* connection, sqlite3_stmt* statement)
        : m_connection(connection), m_statement(statement) {}
    void Check(int result) const {
        if (result != SQLITE_OK)
            throw EDatabaseError(QStringLiteral("Az adatbázis-művelet nem sikerült: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(m_connection))));
    }

    sqlite3* m_connection;
    sqlite3_stmt* m_statement;
};
} // namespace

std::unique_ptr<TMedicine> TMedicineRepository::MapMedicineFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapMedicineFromResultset", ResultsetArgs());
    // The column positions are looked up afresh for the given row before the medicine is built.
    std::unique_ptr<TMedicine> medicine = MedicineFromRow(query, MedicinePositions(query));
    trace.Result(medicine);
    return medicine;
}

std::unique_ptr<TMedicine> TMedicineRepository::GetMedicine(int32_t id) {
    return ReadOne<TMedicine>("GetMedicine", {id},
                              TSqlStatement(QStringLiteral("select * \n"
                                                           "from TTT\n"
                                                           "where ID = :ID"))
                                  .Bind(QStringLiteral(":ID"), id),
                              &TMedicineRepository::MapMedicineFromResultset);
}

std::unique_ptr<TMedicine> TMedicineRepository::GetActiveMedicine(const QString& ttt) {
    // This takes the rows of the code whose QAV_VEGE is the greatest, compared as text. :QAV_TTT
    // occurs twice but is bound once by name; several rows sharing that greatest end all match.
    return ReadOne<TMedicine>(
        "GetActiveMedicine", {ttt},
        TSqlStatement(QStringLiteral("select * \n"
                                     "from TTT\n"
                                     "where QAV_TTT = :QAV_TTT\n"
                                     "  and QAV_VEGE = (select max(QAV_VEGE) from TTT where QAV_TTT = :QAV_TTT)"))
            .Bind(QStringLiteral(":QAV_TTT"), ttt),
        &TMedicineRepository::MapMedicineFromResultset);
}

std::unique_ptr<TMedicineList> TMedicineRepository::GetMedicineListFiltered(const QString& code, const QString& name,
                                                                            const QString& tk, const QString& atc) {
    TSqlStatement statement(QStringLiteral("select *\n"
                                           "from TTT \n"
                                           "where :Today between QAV_KEZD and QAV_VEGE"));
    // Only medicines valid today match: between is inclusive at both ends and compares the
    // yyyyMMdd texts.
    statement.Bind(QStringLiteral(":Today"), ValidityText(Clock().Today()));
    statement.AddContainsFilter(QStringLiteral("QAV_TTT"), QStringLiteral("QAV_TTT"), code, false)
        .AddContainsFilter(QStringLiteral("QAV_NEV"), QStringLiteral("QAV_NEV"), name, true)
        .AddContainsFilter(QStringLiteral("QAV_TK"), QStringLiteral("QAV_TK"), tk, false)
        .AddContainsFilter(QStringLiteral("QAV_ATC"), QStringLiteral("QAV_ATC"), atc, false);
    return ReadList<TMedicineList, TMedicine>("GetMedicineListFiltered", {code, name, tk, atc}, statement,
                                              &TMedicineRepository::MapMedicineFromResultset);
}

void TMedicineRepository::SetMedicine(const TMedicine& medicine) {
    TSqlStatement statement(SetMedicineText());
    BindMedicineColumns(medicine,
                        [&statement](int, const QString& name, const auto& value) { statement.Bind(name, value); });
    // ID is the 14th placeholder, bound after the 13 shared columns.
    statement.Bind(QStringLiteral(":ID"), medicine.Id);
    Write("SetMedicine", {&medicine}, statement);
}

void TMedicineRepository::PutMedicine(const TMedicine& medicine) {
    TSqlStatement statement(PutMedicineText());
    BindMedicineColumns(medicine,
                        [&statement](int, const QString& name, const auto& value) { statement.Bind(name, value); });
    Write("PutMedicine", {&medicine}, statement);
}

std::unique_ptr<TMedicineList> TMedicineRepository::GetActiveMedicineKeyList() {
    TTraceScope trace(TraceClass, "GetActiveMedicineKeyList");
    auto list = std::make_unique<TMedicineList>();
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select ID, SOURCE_ID, QAV_TTT, QAV_VEGE\n"
                                                       "from TTT\n"
                                                       "where QAV_VEGE is not null\n"
                                                       "order by QAV_TTT, QAV_VEGE desc, ID")));
    // The query sorts by code, then by end descending, then by ID. The first row of each code is
    // therefore the latest-ending one, with the lowest ID among ties, and the later rows of that
    // code are skipped.
    QString previous;
    // first makes sure the very first row is taken even when its code equals the initial previous.
    bool first = true;
    while (query.next()) {
        QString code = query.value(2).toString();
        if (!first && code == previous)
            continue;
        first = false;
        previous = code;
        // Only Id, SourceId, TTT and ValidTo are filled; the other fields keep the values of a
        // default-constructed medicine.
        auto key = std::make_unique<TMedicine>();
        key->Id = query.value(0).toInt();
        key->SourceId = query.value(1).toInt();
        key->TTT = std::move(code);
        key->ValidTo = query.value(3).toString();
        list->Add(std::move(key));
    }
    trace.Result(list->Count());
    return list;
}

void TMedicineRepository::StoreMedicines(const QList<const TMedicine*>& medicines) {
    TTraceScope trace(TraceClass, "StoreMedicines", {static_cast<int>(medicines.size())});
    // Statement by statement the overhead of running one costs more than the writing: new rows go in
    // multi-row inserts, each shape prepared once.
    constexpr int RowsPerInsert = 50;
    // Left unprepared until the first existing medicine appears, so a batch of only new rows never
    // prepares the update.
    QSqlQuery set;
    struct TInsert {
        std::unique_ptr<TSqliteMedicineInsert> Sqlite;
        QSqlQuery Qt;
    };
    // There is one prepared insert per row count. Full runs reuse the 50-row shape, while a
    // shorter run, such as a tail or one cut off by an update, prepares its own shape once.
    std::map<int, TInsert> inserts;
    // Binds the medicine as row of the statement; row -1: the single-row update.
    const auto bindRow = [](QSqlQuery& query, int row, const TMedicine& medicine) {
        BindMedicineColumns(medicine, [&query, row](int column, const QString& name, const auto& value) {
            const QString& placeholder = row < 0 ? name : RowPlaceholder(row, column);
            // Texts go through TextValue and other values are bound as they are.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                query.bindValue(placeholder, TextValue(value));
            else
                query.bindValue(placeholder, value);
        });
    };
    qsizetype i = 0;
    while (i < medicines.size()) {
        // A positive Id marks an existing row, which is updated on its own; zero or a negative id
        // marks a new row.
        if (medicines[i]->Id > 0) {
            // This holds only before the first prepare: a prepared query that is not on a record
            // is invalid but has a non-empty lastQuery.
            if (!set.isValid() && set.lastQuery().isEmpty())
                set = Prepare(SetMedicineText());
            bindRow(set, -1, *medicines[i]);
            set.bindValue(QStringLiteral(":ID"), medicines[i]->Id);
            Execute(set);
            ++i;
            continue;
        }
        qsizetype end = i;
        // Gathers a run of consecutive new rows up to 50, stopping at the next existing one. For
        // example, ids 0,0,0,7,0 give a 3-row insert, the update of 7, then a 1-row insert.
        while (end < medicines.size() && end - i < RowsPerInsert && medicines[end]->Id <= 0)
            ++end;
        const int rows = static_cast<int>(end - i);
        auto found = inserts.find(rows);
        if (found == inserts.end()) {
            const QString text = MultiRowInsertText(rows);
            // The raw SQLite path is tried first; a Qt query is prepared for this shape only when
            // Create returns null.
            TInsert shape{TSqliteMedicineInsert::Create(Connection(), text), QSqlQuery()};
            if (!shape.Sqlite)
                shape.Qt = Prepare(text);
            found = inserts.emplace(rows, std::move(shape)).first;
        }
        TInsert& insert = found->second;
        try {
            if (insert.Sqlite) {
                for (int row = 0; row < rows; ++row)
                    insert.Sqlite->BindRow(row, *medicines[i + row]);
                insert.Sqlite->Run();
            } else {
                for (int row = 0; row < rows; ++row)
                    bindRow(insert.Qt, row, *medicines[i + row]);
                Execute(insert.Qt);
            }
        } catch (const EDatabaseError&) {
            // The statement wrote none of its rows: one by one, the rows before the failing one are written
            // and its own error is raised.
            for (qsizetype single = i; single < end; ++single)
                PutMedicine(*medicines[single]);
            // Reached only when every single insert succeeded, in which case the batch's own error
            // is rethrown.
            throw;
        }
        // Continues after the run just written, with the next existing row or the next run.
        i = end;
    }
}

// ---- Disease codes ----

std::unique_ptr<TBNO> TMedicineRepository::MapBNOFromResultset(const QSqlQuery& query) {
    TTraceScope trace(TraceClass, "MapBNOFromResultset", ResultsetArgs());
    // Both fields are read by column name through FieldText.
    auto bno = std::make_unique<TBNO>(FieldText(query, "KOD10"), FieldText(query, "NEV"));
    trace.Result(bno);
    return bno;
}

std::unique_ptr<TBNOList> TMedicineRepository::GetActualBNOList(const QString& codeFilter, const QString& nameFilter) {
    // Only rows whose ERV_VEGE equals the fixed literal count as current, so a code with any other
    // end is left out. Both filters pass true.
    return ReadList<TBNOList, TBNO>(
        "GetActualBNOList", {codeFilter, nameFilter},
        TSqlStatement(QStringLiteral("select *\nfrom BNO\n where ERV_VEGE = '29991231'"))
            .AddContainsFilter(QStringLiteral("KOD10"), QStringLiteral("KOD10"), codeFilter, true)
            .AddContainsFilter(QStringLiteral("NEV"), QStringLiteral("NEV"), nameFilter, true),
        &TMedicineRepository::MapBNOFromResultset);
}

std::unique_ptr<TBNOList> TMedicineRepository::GetBNOList(const QString& codeList) {
    // The list comes from the medicine catalogue, which comes from outside: each code is bound, none is
    // written into the statement. An empty list is one empty code, as the quoted list ('') was.
    QString codes = codeList.trimmed();
    // Every space is removed, not only those around commas, so 'A0 1, B02' yields A01 and B02. A
    // trailing comma adds an empty code.
    codes.remove(QLatin1Char(' '));
    const QStringList parts = codes.split(QLatin1Char(','));
    TSqlStatement statement(QStringLiteral("select *\nfrom BNO\nwhere KOD10 in ("));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Each part gets its own placeholder, so 'A01,B02' builds in (:Code0, :Code1).
        const QString name = QStringLiteral(":Code%1").arg(i);
        statement.Append(i == 0 ? name : QStringLiteral(", ") + name).Bind(name, parts.at(i));
    }
    statement.Append(QStringLiteral(")"));
    return ReadList<TBNOList, TBNO>("GetBNOList", {codeList}, statement, &TMedicineRepository::MapBNOFromResultset);
}

// ---- Disease code list import ----

QList<TBNORow> TMedicineRepository::GetBNORows() {
    TTraceScope trace(TraceClass, "GetBNORows");
    QSqlQuery query = Run(TSqlStatement(QStringLiteral("select KOD10, NEV, ERV_VEGE\nfrom BNO")));
    QList<TBNORow> rows;
    while (query.next())
        rows.append({FieldText(query, "KOD10"), FieldText(query, "NEV"), FieldText(query, "ERV_VEGE")});
    return rows;
}

void TMedicineRepository::StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates) {
    TTraceScope trace(TraceClass, "StoreBNORows", {static_cast<int>(inserts.size()), static_cast<int>(updates.size())});
    // A non-empty list prepares its statement once and executes it for each row; an empty list
    // prepares nothing.
    auto write = [this](const QString& statement, const QList<TBNORow>& rows) {
        if (rows.isEmpty())
            return;
        QSqlQuery query = Prepare(statement);
        for (const TBNORow& row : rows) {
            // All three values are bound for both statements. The update uses KOD10 only in its
            // where clause, so a row's code is never changed.
            query.bindValue(QStringLiteral(":KOD10"), row.Code10);
            query.bindValue(QStringLiteral(":NEV"), row.Name);
            query.bindValue(QStringLiteral(":ERV_VEGE"), row.ValidTo);
            Execute(query);
        }
    };
    // Inserts run before updates.
    write(QStringLiteral("insert into BNO (KOD10, NEV, ERV_VEGE)\nvalues (:KOD10, :NEV, :ERV_VEGE)"), inserts);
    write(QStringLiteral("update BNO\nset\n  NEV = :NEV,\n  ERV_VEGE = :ERV_VEGE\nwhere KOD10 = :KOD10"), updates);
}
