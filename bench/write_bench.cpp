// Times the writing of stock lines with and without the kept stock levels, in one run:
//   write_bench DIR [HISTORY [RUNS]]      (defaults 100000 and 5)
// Two data folders are made in DIR by the program's own CreateDataFolder: "kept", as the program makes it, and
// "bare", the same with the triggers that keep StockLevel and StockItemGroup dropped (the tables stay, unused).
// Each gets 2,000 medicines, HISTORY lines of one medicine and expiry day (the crowded one) and 20 lines of
// another (the quiet one), written through SQLite directly. Then, run by run, through TDataAccess with a
// transaction of its own each, as the program writes them:
// - 100 single lines into the crowded and 100 into the quiet medicine and expiry day (PutStockItem), and in the
//   crowded one 100 quantity changes and 100 deletes of its newest line (the line that holds its newest key and
//   stock day, so the kept newest values are looked up again);
// - 1,000 delivery notes of ten lines each on random medicines and expiry days (PutDeliveryNote), in both folders.
// Times are processor times of this process (user and system) and wall times; prints every run, the medians and
// the ratios, and at the end the pages of each table and index of the kept folder (dbstat).
#include "TBenchSupport.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <random>
#include <sys/resource.h>
#include <time.h>
#include <vector>

using namespace BenchSupport;

namespace {
constexpr int Medicines = 2000;
constexpr int Crowded = 1;
constexpr int Quiet = 2;

double OwnCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct TTimes {
    std::vector<double> Cpu, Wall;
    void Add(double cpu, double wall) {
        Cpu.push_back(cpu);
        Wall.push_back(wall);
    }
};

template <class Work> void Time(TTimes& times, Work&& work) {
    const double cpu = OwnCpu();
    QElapsedTimer timer;
    timer.start();
    work();
    times.Add(OwnCpu() - cpu, Seconds(timer));
}

void Exec(TDataAccess& da, const QString& sql) {
    QSqlQuery query = da.Prepare(sql);
    TDataAccess::Execute(query);
}

TDateTime Expiry(int which) {
    return TDateTime::FromDate(QDate(2030, 1 + which, 28));
}

// A folder with its catalogue and history; the settings file beside it.
std::unique_ptr<TDataAccess> MakeFolder(const QString& root, const QString& name, int history, bool kept,
                                        std::unique_ptr<TSettings>& settings) {
    const QString dataPath = QDir(root).filePath(name);
    QDir(dataPath).removeRecursively();
    TDatabaseCreator::CreateDataFolder(dataPath, QStringLiteral("Bench-Jelszo1"), TClock().Now());
    const QString ini = QDir(root).filePath(name + QStringLiteral(".ini"));
    QFile iniFile(ini);
    if (!iniFile.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    iniFile.write(QStringLiteral("[Application]\nData=%1\n").arg(dataPath).toUtf8());
    iniFile.close();
    settings = std::make_unique<TSettings>(ini, root);
    auto da = std::make_unique<TDataAccess>(*settings);
    if (!kept)
        for (const char* trigger : {"StockLevel_Insert", "StockLevel_Update", "StockLevel_Delete"})
            Exec(*da, QStringLiteral("drop trigger %1").arg(QLatin1String(trigger)));
    da->InTransaction([&] {
        Exec(*da, QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)\n"
                                 "insert into TTT (ID, SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_TK)\n"
                                 "select i, i, 1000000 + i, '20000101', '29991231', 'Készítmény ' || i, 'TK' "
                                 "from n")
                      .arg(Medicines));
        // The history: receipts and redemptions by turns, dated over the last three years.
        const QString lines = QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)\n"
            "insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, Quantity,\n"
            "  DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate, LastModifier, LastModified)\n"
            "select i, i, case when i % 2 = 0 then 5 else 16 end, %2, '%3', case when i % 2 = 0 then 10 else 3 end,\n"
            "  case when i % 2 = 0 then i / 40 + 1 else null end, case when i % 2 = 0 then null else i end,\n"
            "  date('now', '-' || (i % 1000) || ' days') || 'T00:00:00.000',\n"
            "  date('now', '-' || (i % 1000) || ' days') || 'T00:00:00.000', 1,\n"
            "  date('now', '-' || (i % 1000) || ' days') || 'T00:00:00.000' from n");
        Exec(*da, lines.arg(history).arg(Crowded).arg(Expiry(0).ToStorageText()));
        Exec(*da, lines.arg(20).arg(Quiet).arg(Expiry(0).ToStorageText()));
    });
    return da;
}

TStockItem NewLine(int32_t medicine, TDateTime expiry, double quantity) {
    TStockItem line;
    line.OperationRef = TOperationTypes::DeliveryNoteReceipt;
    line.TTTRef = medicine;
    line.ExpirationDate = expiry;
    line.Quantity = quantity;
    line.StockDate = TClock().Today();
    return line;
}

void PutLines(TDataAccess& da, int32_t medicine, int count) {
    for (int i = 0; i < count; ++i) {
        TStockItem line = NewLine(medicine, Expiry(0), 1);
        da.PutStockItem(line);
    }
}

int32_t NewestLine(TDataAccess& da, int32_t medicine) {
    QSqlQuery query =
        da.Prepare(QStringLiteral("select max(Id) from StockItem where TTTRef = %1 and ExpirationDate = '%2'")
                       .arg(medicine)
                       .arg(Expiry(0).ToStorageText()));
    TDataAccess::Execute(query);
    return query.next() ? query.value(0).toInt() : 0;
}

void ChangeNewest(TDataAccess& da, int32_t medicine, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TStockItem> line = da.GetStockItem(NewestLine(da, medicine));
        line->Quantity += 1;
        da.SetStockItem(*line);
    }
}

void DeleteNewest(TDataAccess& da, int32_t medicine, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TStockItem> line = da.GetStockItem(NewestLine(da, medicine));
        da.InTransaction([&] { da.DeleteStockItem(*line); });
    }
}

void PutNotes(TDataAccess& da, std::mt19937& random, int count) {
    std::uniform_int_distribution<int> medicine(1, Medicines), expiry(0, 3), quantity(1, 100);
    const TDateTime today = TClock().Today();
    for (int n = 0; n < count; ++n) {
        TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Nagykereskedő"),
                           QStringLiteral("Raktár utca 1."), QStringLiteral("Orvan"), QStringLiteral("Fő tér 2."),
                           QStringLiteral("SZ-%1").arg(n), today, today, TDateTime(), QString());
        for (int l = 0; l < 10; ++l)
            note.StockItems.Add(
                std::make_unique<TStockItem>(NewLine(medicine(random), Expiry(expiry(random)), quantity(random))));
        da.PutDeliveryNote(note);
    }
}

void Report(QTextStream& out, const char* name, const TTimes& a, const TTimes& b, double per) {
    const double aCpu = Median(a.Cpu) / per, bCpu = Median(b.Cpu) / per;
    const double aWall = Median(a.Wall) / per, bWall = Median(b.Wall) / per;
    out << name << '\t' << aCpu * 1e3 << '\t' << bCpu * 1e3 << '\t' << aCpu / bCpu << '\t' << aWall * 1e3 << '\t'
        << bWall * 1e3 << '\t' << aWall / bWall << '\n';
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLogHelper::DisableLogging();
    QTextStream out(stdout);
    if (app.arguments().size() < 2) {
        out << "usage: write_bench DIR [HISTORY [RUNS]]\n";
        return 2;
    }
    const QString root = QDir(app.arguments().at(1)).absolutePath();
    const int history = app.arguments().size() > 2 ? app.arguments().at(2).toInt() : 100000;
    const int runs = app.arguments().size() > 3 ? app.arguments().at(3).toInt() : 5;
    QDir().mkpath(root);

    std::unique_ptr<TSettings> keptSettings, bareSettings;
    std::unique_ptr<TDataAccess> kept = MakeFolder(root, QStringLiteral("kept"), history, true, keptSettings);
    std::unique_ptr<TDataAccess> bare = MakeFolder(root, QStringLiteral("bare"), history, false, bareSettings);

    std::mt19937 random(20240506);
    TTimes crowded, quiet, change, remove, notesKept, notesBare;
    out << "run\tcrowded 100 lines\tquiet 100 lines\tchange 100\tdelete 100\tnotes kept\tnotes bare (CPU s)\n";
    for (int run = 1; run <= runs; ++run) {
        Time(crowded, [&] { PutLines(*kept, Crowded, 100); });
        Time(quiet, [&] { PutLines(*kept, Quiet, 100); });
        Time(change, [&] { ChangeNewest(*kept, Crowded, 100); });
        Time(remove, [&] { DeleteNewest(*kept, Crowded, 100); });
        Time(notesKept, [&] { PutNotes(*kept, random, 1000); });
        Time(notesBare, [&] { PutNotes(*bare, random, 1000); });
        out << run << '\t' << crowded.Cpu.back() << '\t' << quiet.Cpu.back() << '\t' << change.Cpu.back() << '\t'
            << remove.Cpu.back() << '\t' << notesKept.Cpu.back() << '\t' << notesBare.Cpu.back() << '\n';
        out.flush();
    }
    out << "\nmedians\tA CPU ms\tB CPU ms\tCPU ratio\tA wall ms\tB wall ms\twall ratio\n";
    Report(out, "one line: crowded (A) / quiet (B)", crowded, quiet, 100);
    Report(out, "quantity change of the newest crowded line (A) / one line quiet (B)", change, quiet, 100);
    Report(out, "delete of the newest crowded line (A) / one line quiet (B)", remove, quiet, 100);
    Report(out, "1,000 ten-line notes: kept (A) / bare (B)", notesKept, notesBare, 1);

    out << "\npages of the kept folder (dbstat)\n";
    QSqlQuery pages =
        kept->Prepare(QStringLiteral("select name, sum(pgsize) from dbstat group by name order by 2 desc"));
    TDataAccess::Execute(pages);
    while (pages.next())
        out << pages.value(0).toString() << '\t' << pages.value(1).toLongLong() << '\n';
    return 0;
}
