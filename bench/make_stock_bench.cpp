// Writes a data folder with a stock journal of a busy institution, for stock_bench:
//   make_stock_bench DIR [MEDICINES [LINES]]      (defaults 20000 and 1000000)
// The folder is made by the program's own CreateDataFolder (administrator "Admin", password "Bench-Jelszo1");
// the rows go in through SQLite directly, in one transaction. The journal
// is dated around today, so that the views see stock that has and has not expired. Fixed seed: the same arguments give
// the same data.
#include "core/base/TClock.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TDatabaseSchema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    qFatal("%s: %s", what, sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, sql);
}

void Exec(sqlite3* db, const QString& sql) {
    Exec(db, sql.toUtf8().constData());
}

// The schema's own statements of the stock journal's indexes and triggers and of the kept tables' indexes.
struct TSchemaObject {
    QString Type, Name, Sql;
};

std::vector<TSchemaObject> JournalIndexesAndTriggers(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "select type, name, sql from sqlite_master where type in ('index', 'trigger') and sql is not null "
        "and tbl_name in ('StockItem', 'StockLevel', 'StockItemGroup') order by type";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(db, sql);
    std::vector<TSchemaObject> objects;
    const auto column = [&statement](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
    };
    while (sqlite3_step(statement) == SQLITE_ROW)
        objects.push_back({column(0), column(1), column(2)});
    sqlite3_finalize(statement);
    return objects;
}

class TInsert {
public:
    TInsert(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            Fail(db, sql);
    }
    ~TInsert() { sqlite3_finalize(m_statement); }
    TInsert& Int(int index, qint64 value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    TInsert& Real(int index, double value) {
        sqlite3_bind_double(m_statement, index, value);
        return *this;
    }
    TInsert& Text(int index, const QByteArray& value) {
        sqlite3_bind_text(m_statement, index, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void Run() {
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            Fail(m_db, "insert");
        sqlite3_reset(m_statement);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

QByteArray Stored(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-ddT00:00:00.000")).toLatin1();
}

// The operations of the journal and how often they occur: receipts and redemptions most, hand-overs to
// other institutions with their taking back and redemptions there, withdrawals, corrections.
struct TOperationShare {
    int operation;
    int weight;
};
constexpr TOperationShare Shares[] = {{1, 4},   {5, 30}, {7, 2},  {8, 2},  {9, 3},  {14, 2}, {15, 4}, {13, 1},
                                      {16, 40}, {18, 2}, {19, 2}, {20, 2}, {22, 1}, {24, 3}, {25, 2}};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        out << "usage: make_stock_bench DIR [MEDICINES [LINES [LINES_PER_NOTE_DIVISOR]]]\n";
        return 2;
    }
    const QString dataPath = args.at(1);
    const int medicines = args.size() > 2 ? args.at(2).toInt() : 20000;
    const int lines = args.size() > 3 ? args.at(3).toInt() : 1000000;
    // Four lines in ten go on receipt notes: the divisor 40 gives some 16 lines a note, 120 some 50.
    const int noteDivisor = args.size() > 4 ? std::max(1, args.at(4).toInt()) : 40;
    const int deliveryNotes = std::max(1, lines / noteDivisor);
    const int handOvers = std::max(1, lines / 200);
    const int prescriptions = std::max(1, lines / 20);
    const QDate today = QDate::currentDate();

    QElapsedTimer timer;
    timer.start();
    TDatabaseCreator::CreateDataFolder(dataPath, QStringLiteral("Bench-Jelszo1"), TClock().Now());
    sqlite3* db = nullptr;
    if (sqlite3_open(QDir(dataPath).filePath(QStringLiteral("Kalvo.db")).toUtf8().constData(), &db) != SQLITE_OK)
        Fail(db, "open");
    // A page cache that holds the whole journal with its indexes and kept tables: with the default cache of a few
    // megabytes the one transaction spills pages of randomly placed index entries to disk over and over. The load
    // goes straight into the file (a log would write every page twice: into the log, then into the file), without
    // waiting for the disk; the program's own journal mode (WAL) is set again at the end.
    Exec(db, "PRAGMA journal_mode = MEMORY");
    Exec(db, "PRAGMA synchronous = OFF");
    Exec(db, "PRAGMA temp_store = MEMORY");
    Exec(db, "PRAGMA cache_size = -2000000");
    Exec(db, "BEGIN IMMEDIATE");
    // A bulk load: the lines go in without the journal's indexes and triggers, which are made again afterwards
    // (an index is built far faster from all its rows at once), and the kept tables are summed from the lines by
    // the schema's own statements.
    const std::vector<TSchemaObject> indexesAndTriggers = JournalIndexesAndTriggers(db);
    for (const TSchemaObject& object : indexesAndTriggers)
        Exec(db, QStringLiteral("drop %1 %2").arg(object.Type, object.Name));

    std::mt19937 random(20240506);
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    {
        TInsert ttt(db, "insert into TTT (SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK, QAV_AFA, QAV_FAB, "
                        "QAV_TAB, QAV_KSZ, QAV_KSZFORMULA) values (?, ?, '20000101', '29991231', ?, ?, '5', ?, ?, "
                        "'30 x', -1)");
        for (int m = 1; m <= medicines; ++m)
            ttt.Int(1, m)
                .Text(2, QByteArray::number(1000000 + m))
                .Text(3, QStringLiteral("Készítmény %1 tabletta").arg(m).toUtf8())
                .Text(4, "OGYI-T-" + QByteArray::number(m))
                .Real(5, between(100, 90000) / 10.0)
                .Real(6, between(100, 90000) / 10.0)
                .Run();
    }
    {
        // Receipts from suppliers, then hand-overs to other institutions (their performance day set).
        TInsert note(db, "insert into DeliveryNote (CompanyName, CompanyAddress, DeliveryNoteNumber, DeliveryDate, "
                         "TradeDate, ResumeDate, DeliveryName, DeliveryAddress, DeliveryReason, LastModifier, "
                         "LastModified, IsDeleted) values (?, 'Raktár utca 1.', ?, ?, ?, ?, ?, 'Fő tér 2.', '', 1, ?, "
                         "0)");
        for (int n = 1; n <= deliveryNotes + handOvers; ++n) {
            const bool handOver = n > deliveryNotes;
            const QByteArray day = Stored(today.addDays(-between(0, 1000)));
            note.Text(1, handOver ? QByteArray("Orvan") : "Nagykereskedő " + QByteArray::number(n % 50))
                .Text(2, (handOver ? "I-" : "SZ-") + QByteArray::number(n))
                .Text(3, day)
                .Text(4, day)
                .Text(5, handOver && n % 3 == 0 ? day : Stored(QDate(1899, 12, 30)))
                .Text(6, handOver ? "Kórház " + QByteArray::number(n % 200) : QByteArray("Orvan"))
                .Text(7, day)
                .Run();
        }
    }
    {
        TInsert prescription(db, "insert into Prescription (PrescriptionId, SerialNumber, CertificateNumber, "
                                 "TransactionTypeRef, PatientRef, PrescriptionDate, RedemptionDate, AttendanceDate, "
                                 "JurnalNumber, RegistryNumber, BNORef, DoctorSealRef, IsReported, CreationDate, "
                                 "LastModifier, LastModified) values (?, '', '', 'T0', ?, ?, ?, ?, '', '', 'A0100', "
                                 "'1234567', ?, ?, 1, ?)");
        for (int p = 1; p <= prescriptions; ++p) {
            const QDate day = today.addDays(-between(0, 1000));
            prescription.Text(1, "RX" + QByteArray::number(p))
                .Text(2, QByteArray::number(100000000 + p % 5000))
                .Text(3, Stored(day))
                .Text(4, Stored(day))
                .Text(5, Stored(day))
                .Int(6, day.daysTo(today) > 40 ? 1 : 0)
                .Text(7, Stored(day))
                .Text(8, Stored(day))
                .Run();
        }
    }

    // The stored texts of the last thousand days, made once rather than for every line.
    std::vector<QByteArray> pastDays;
    for (int d = 0; d <= 1000; ++d)
        pastDays.push_back(Stored(today.addDays(-d)));
    std::vector<int> weights;
    for (const TOperationShare& share : Shares)
        weights.push_back(share.weight);
    std::discrete_distribution<size_t> pickOperation(weights.begin(), weights.end());
    // Each medicine has a few expiry days, some already past.
    std::vector<std::array<QByteArray, 4>> expiries(static_cast<size_t>(medicines) + 1);
    for (int m = 1; m <= medicines; ++m)
        for (QByteArray& expiry : expiries[static_cast<size_t>(m)])
            expiry = Stored(today.addDays(between(-200, 900)));
    {
        TInsert line(db, "insert into StockItem (Id, StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, "
                         "Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate, LastModifier, "
                         "LastModified) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
        int batch = handOvers;
        for (int id = 1; id <= lines; ++id) {
            const int operation = Shares[pickOperation(random)].operation;
            const int medicine = between(1, medicines);
            int noteRef = -1, prescriptionRef = -1, batchId = 0;
            if (operation == 15 || operation == 13 || operation == 20 || operation == 22) {
                // A hand-over batch is the hand-over note's own.
                const int handOver = between(1, handOvers);
                batchId = handOver;
                noteRef = deliveryNotes + handOver;
                if (operation >= 20)
                    prescriptionRef = between(1, prescriptions);
            } else if (operation >= 16 && operation != 24) {
                prescriptionRef = between(1, prescriptions);
                batchId = handOvers + prescriptions / 2 + prescriptionRef;
            } else {
                noteRef = operation == 1 ? -1 : between(1, deliveryNotes);
                batchId = ++batch;
            }
            const QByteArray& day = pastDays[static_cast<size_t>(between(0, 1000))];
            line.Int(1, id)
                .Int(2, operation <= 13 ? id : std::max(1, id - between(1, 1000)))
                .Int(3, batchId)
                .Int(4, operation)
                .Int(5, medicine)
                .Text(6, expiries[static_cast<size_t>(medicine)][static_cast<size_t>(between(0, 3))])
                .Real(7, operation <= 13 ? between(5, 100) : between(1, 6))
                .Int(8, noteRef)
                .Int(9, prescriptionRef)
                .Text(10, day)
                .Text(11, day)
                .Text(12, day)
                .Run();
        }
    }
    // The program's next batch number follows the ones used here.
    Exec(db, QStringLiteral("insert into Sequence (SequenceKey, SubKey, CurrentValue) values ('BATCH_ID', '', %1)")
                 .arg(handOvers + prescriptions / 2 + prescriptions + lines)
                 .toUtf8()
                 .constData());
    const double linesSeconds = timer.nsecsElapsed() / 1e9;
    // The journal's indexes first (the kept tables are summed through them), then the kept tables, then their own
    // indexes, each built from all its rows at once, and the triggers last.
    const auto make = [&](bool journal, const char* type) {
        for (const TSchemaObject& object : indexesAndTriggers)
            if (object.Type == QLatin1String(type) && object.Sql.contains(QLatin1String(" on StockItem ")) == journal)
                Exec(db, object.Sql);
    };
    make(true, "index");
    const double indexSeconds = timer.nsecsElapsed() / 1e9;
    for (const QString& statement : TDatabaseSchema::RefillKeptStockTables())
        Exec(db, statement);
    make(false, "index");
    make(true, "trigger");
    make(false, "trigger");
    const double keptSeconds = timer.nsecsElapsed() / 1e9;
    Exec(db, "COMMIT");
    Exec(db, "PRAGMA journal_mode = WAL");
    sqlite3_close(db);
    out << "medicines\t" << medicines << "\nstock lines\t" << lines << "\ndelivery notes\t" << deliveryNotes + handOvers
        << "\nprescriptions\t" << prescriptions << "\nseconds to the last line\t" << linesSeconds
        << "\nseconds of the journal's indexes\t" << indexSeconds - linesSeconds
        << "\nseconds of the kept tables with their indexes\t" << keptSeconds - indexSeconds << "\nseconds\t"
        << timer.nsecsElapsed() / 1e9 << '\n';
    return 0;
}
