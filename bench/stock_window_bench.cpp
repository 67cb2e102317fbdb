// Times the stock window on a big data folder (make_stock_bench): creating the window, loading each page as the
// user first opens it (its first portion, painted), then reading the rest of its list as a column click does, a
// column click on the biggest list and scrolling it; each page's whole list against its floor, the statements it
// sent run straight through SQLite (every row stepped, nothing mapped). Then the list model
// alone on 1,000,000 synthetic lines: showing, sorting by a column, finding a row.
//   stock_window_bench DIR [RUNS]
#include "TBenchSupport.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TMedicineService.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItemList.h"
#include "gui/common/TItemTableModel.h"
#include "gui/stock/TfraItemListBase.h"
#include "gui/stock/TfrmStockDetails.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDriver>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

using namespace BenchSupport;

namespace {
// Expanded text of each statement the program's connection starts, appended by TraceStatement;
// cleared right before a page load, so after ReadWholeList it holds that page's load statements
// followed by those for the rest of its list.
std::vector<QByteArray> g_statements;

// Installed with SQLITE_TRACE_STMT, so SQLite calls it as each statement starts, with the prepared
// statement in the third argument; the buffer from sqlite3_expanded_sql is copied into the
// QByteArray before sqlite3_free releases it. A null result, such as when expansion fails, records
// nothing.
int TraceStatement(unsigned /*type*/, void* /*context*/, void* statement, void* /*sql*/) {
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (text != nullptr) {
        g_statements.emplace_back(text);
        sqlite3_free(text);
    }
    return 0;
}

// Reads the sqlite3 pointer out of the driver's handle QVariant without checking its type, so it
// holds only for a connection on Qt's SQLite driver.
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The generator writes prescriptions of patients it does not write; the prescription list shows only those
// whose patient exists.
void AddMissingPatients(const QString& database) {
    // Opens its own read-write connection, separate from the program's. "insert or ignore" with
    // "select distinct" means a second bench run on the same folder adds no rows and does not fail
    // on existing ids; any error ends the program before the close.
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "insert or ignore into Patient (Id, IdentityTypeRef, NationalityRef, Name, Gender, BirthDate, "
                     "IsDeleted) select distinct PatientRef, '01', '348', 'Beteg ' || PatientRef, 1, "
                     "'1950-01-01T00:00:00.000', 0 from Prescription",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("cannot add the patients: %s", sqlite3_errmsg(db));
    sqlite3_close(db);
}

// The floor of a page load: its statements stepped through on a connection of our own.
double RunStatements(sqlite3* db, const std::vector<QByteArray>& statements) {
    // Counts only this process's CPU time, not wall time. sqlite3_column_value is read for every
    // column of every row, so each row is produced but never converted to a Qt or business type.
    const double start = CpuSeconds(RUSAGE_SELF);
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(db));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                sqlite3_column_value(statement, i);
        }
        sqlite3_finalize(statement);
    }
    return CpuSeconds(RUSAGE_SELF) - start;
}

// Paints the visible rows now, as the screen would after the load.
void Paint(TfraItemListBase* frame) {
    // repaint draws synchronously; processEvents then handles whatever the load and repaint
    // posted, so the measured time covers the page as it would appear on screen.
    frame->ListView()->viewport()->repaint();
    QApplication::processEvents();
}
} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so widgets can be created and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TLogHelper::DisableLogging();
    QTextStream out(stdout);
    if (app.arguments().size() < 2) {
        out << "usage: stock_window_bench DIR [RUNS]\n";
        return 2;
    }
    const QString dataPath = QDir(app.arguments().at(1)).absolutePath();
    // With no RUNS argument there are 5 runs; a RUNS argument that is not a number gives toInt 0,
    // so the window loop does not run.
    const int runs = app.arguments().size() > 2 ? app.arguments().at(2).toInt() : 5;
    const bool modelOnly = app.arguments().contains(QStringLiteral("--model-only"));
    // KALVO_SCREENSHOT_DIR: a picture of each page as first shown, from the first run.
    const QString shotDir = qEnvironmentVariable("KALVO_SCREENSHOT_DIR");

    // Runs before TDataAccess opens the same file, so the program's connection already sees the
    // added patients.
    AddMissingPatients(QDir(dataPath).filePath(QStringLiteral("Kalvo.db")));
    QTemporaryDir root;
    const QString ini = QDir(root.path()).filePath(QStringLiteral("Kalvo.ini"));
    QFile iniFile(ini);
    if (!iniFile.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    iniFile.write(QStringLiteral("[Application]\nData=%1\n").arg(dataPath).toUtf8());
    iniFile.close();
    // Order matters: the data access is built from the settings already in the context, and the
    // trace is set on its connection only once that connection exists.
    TAppContext::SetSettings(std::make_unique<TSettings>(ini, root.path()));
    TAppContext::SetDataAccess(std::make_unique<TDataAccess>(TAppContext::Settings()));
    const TUser user(1, QStringLiteral("Bench"), QStringLiteral("bench"), QString(), TDateTime(), TDateTime(),
                     TDateTime(), false, AllRights);
    TAppContext::SetCurrentUser(&user);
    sqlite3_trace_v2(Handle(TAppContext::DataAccess().Connection()), SQLITE_TRACE_STMT, &TraceStatement, nullptr);
    // A second, read-only connection for the floor. The trace is installed only on the program's
    // connection, so statements run here never reach g_statements.
    sqlite3* floorDb = nullptr;
    if (sqlite3_open_v2(QDir(dataPath).filePath(QStringLiteral("Kalvo.db")).toUtf8().constData(), &floorDb,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the database");

    const char* const pageNames[] = {"0 stock lines", "1 delivery notes", "2 prescriptions", "3 other institutions",
                                     "4 current stock"};
    std::vector<double> create;
    // One vector per page, indexed by page number, each gaining one value per run.
    std::vector<std::vector<double>> load(TfrmStockDetails::PageCount), loadCpu(TfrmStockDetails::PageCount),
        whole(TfrmStockDetails::PageCount), floor(TfrmStockDetails::PageCount);
    std::vector<int> rows(TfrmStockDetails::PageCount), shownRows(TfrmStockDetails::PageCount),
        statements(TfrmStockDetails::PageCount);
    std::vector<double> sortClick, scrollEnd, pageDown;
    for (int run = 0; run < runs && !modelOnly; ++run) {
        // Each run reads the medicine catalogue anew, as the first window of a program run does.
        TMedicineService::ReleaseMedicineList();
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<TfrmStockDetails>(nullptr);
        window->resize(1150, 680);
        create.push_back(Seconds(timer));
        window->show();
        // MarkForRefresh followed by RefreshIfNeeded forces a page to load even when showing the
        // window has already filled it. Load wall and CPU time cover activation, the first portion
        // and its paint.
        for (int page = TfrmStockDetails::PageCount - 1; page >= 0; --page) {
            TfraItemListBase* frame = window->Frame(page);
            frame->MarkForRefresh();
            g_statements.clear();
            const double cpu = CpuSeconds(RUSAGE_SELF);
            timer.restart();
            window->SetActivePage(page);
            frame->RefreshIfNeeded();
            Paint(frame);
            load[static_cast<size_t>(page)].push_back(Seconds(timer));
            loadCpu[static_cast<size_t>(page)].push_back(CpuSeconds(RUSAGE_SELF) - cpu);
            // Screenshots are taken on the first run only, so a later run never overwrites them.
            if (run == 0 && !shotDir.isEmpty())
                window->grab().save(QDir(shotDir).filePath(QStringLiteral("bench-page%1.png").arg(page)));
            shownRows[static_cast<size_t>(page)] = frame->Model()->rowCount();
            // Then the rest of the list, as a column click or an export reads it.
            const double wholeCpu = CpuSeconds(RUSAGE_SELF);
            frame->ReadWholeList();
            Paint(frame);
            // Holds only the CPU time for reading the rest of the list; the cost of the whole list
            // is this plus loadCpu, as the line below and the summary add them.
            whole[static_cast<size_t>(page)].push_back(CpuSeconds(RUSAGE_SELF) - wholeCpu);
            const std::vector<QByteArray> sent = g_statements;
            rows[static_cast<size_t>(page)] = frame->Model()->rowCount();
            statements[static_cast<size_t>(page)] = static_cast<int>(sent.size());
            // The floor replays every recorded statement, those of the first portion and of the
            // rest, on floorDb.
            floor[static_cast<size_t>(page)].push_back(RunStatements(floorDb, sent));
            out << "  page " << page << ": first " << shownRows[static_cast<size_t>(page)] << " rows "
                << load[static_cast<size_t>(page)].back() << " s, cpu " << loadCpu[static_cast<size_t>(page)].back()
                << " s; whole " << rows[static_cast<size_t>(page)] << " rows, cpu "
                << loadCpu[static_cast<size_t>(page)].back() + whole[static_cast<size_t>(page)].back()
                << " s, floor cpu " << floor[static_cast<size_t>(page)].back() << " s\n";
            out.flush();
        }
        // The biggest list: a click on the medicine column, then to its end and page by page.
        TfraItemListBase* lines = window->Frame(TfrmStockDetails::pgStockItems);
        window->SetActivePage(TfrmStockDetails::pgStockItems);
        QTableView* view = lines->ListView();
        QHeaderView* header = view->horizontalHeader();
        double cpu = CpuSeconds(RUSAGE_SELF);
        // Emitting the header's signal directly reaches whatever the view connected to it, as a
        // mouse click on column 1 would, without synthesising mouse events.
        emit header->sectionClicked(1);
        Paint(lines);
        sortClick.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        cpu = CpuSeconds(RUSAGE_SELF);
        // Jumping to the bottom first gives the 100 page-up steps below room to move up through
        // the sorted list.
        view->scrollToBottom();
        Paint(lines);
        scrollEnd.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        cpu = CpuSeconds(RUSAGE_SELF);
        for (int i = 0; i < 100; ++i) {
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(bar->value() - bar->pageStep());
            Paint(lines);
        }
        // Divided by 100, so this is the average CPU time of one painted page step.
        pageDown.push_back((CpuSeconds(RUSAGE_SELF) - cpu) / 100);
        out << "run " << run + 1 << " done\n";
        out.flush();
    }

    if (!modelOnly) {
        out << "\nmedians of " << runs << " runs (seconds)\n";
        out << "window created (5 pages, 4 medicine choosers), wall\t" << Median(create) << '\n';
        out << "page\tfirst rows\tload+paint wall\tcpu\twhole rows\tstatements\twhole list cpu\tfloor cpu\tcpu "
               "ratio\n";
        for (int page = 0; page < TfrmStockDetails::PageCount; ++page) {
            const size_t i = static_cast<size_t>(page);
            // The sum of two medians, not the median of per-run sums; with a floor median of zero
            // the ratio printed below becomes infinite.
            const double wholeCpu = Median(loadCpu[i]) + Median(whole[i]);
            out << pageNames[page] << '\t' << shownRows[i] << '\t' << Median(load[i]) << '\t' << Median(loadCpu[i])
                << '\t' << rows[i] << '\t' << statements[i] << '\t' << wholeCpu << '\t' << Median(floor[i]) << '\t'
                << wholeCpu / Median(floor[i]) << '\n';
        }
        out << "stock lines: column click (sort by medicine), cpu\t" << Median(sortClick) << '\n';
        out << "stock lines: scroll to the end, cpu\t" << Median(scrollEnd) << '\n';
        out << "stock lines: one page up, painted, cpu\t" << Median(pageDown) << '\n';
    }

    // The model alone on a million lines.
    TStockItemList million;
    // Generated values spread across the list, so sorting has real work. For i = 5 the name is
    // "Gyógyszer 19595", because 5 * 7919 = 39595 and 39595 % 20000 = 19595. The qint64 cast is
    // needed because 999999 * 7919 is about 7.9e9, beyond the int range.
    for (int i = 0; i < 1000000; ++i)
        million.Add(std::make_unique<TStockItem>(i + 1, i + 1, i / 3, 1 + i % 25, i % 20000,
                                                 QStringLiteral("Gyógyszer %1").arg((qint64(i) * 7919) % 20000),
                                                 TDateTime(45000.0 + (i * 31) % 900), -1, -1, (i * 13) % 500,
                                                 TDateTime(45000.0), TDateTime(45000.0 + i / 1000.0)));
    TItemTableModel model;
    // Column 0 shows the name; column 1 shows the quantity as text but is given a double
    // comparison through CompareBy.
    model.SetColumns(
        TItemColumns<TStockItem>()
            .Add(QStringLiteral("Gyógyszer"), [](const TStockItem& item) { return item.TTTName; })
            .Add(QStringLiteral("Mennyiség"), [](const TStockItem& item) { return QString::number(item.Quantity); })
            .CompareBy<double>([](const TStockItem& item) { return item.Quantity; })
            .Columns());
    QTableView modelView;
    model.PrepareView(&modelView);
    modelView.resize(800, 600);
    modelView.show();
    const auto measure = [&out](const QString& what, const std::function<void()>& work) {
        const double cpu = CpuSeconds(RUSAGE_SELF);
        QElapsedTimer timer;
        timer.start();
        work();
        out << "model, 1,000,000 lines: " << what << "\twall " << Seconds(timer) << "\tcpu "
            << CpuSeconds(RUSAGE_SELF) - cpu << '\n';
        out.flush();
    };
    measure(QStringLiteral("shown"), [&] {
        // The model receives a pointer to million, which is declared earlier and so outlives the
        // model.
        model.SetList(&million);
        modelView.viewport()->repaint();
    });
    measure(QStringLiteral("sorted by a text column"), [&] {
        model.sort(0, Qt::AscendingOrder);
        modelView.viewport()->repaint();
    });
    measure(QStringLiteral("sorted by a number column"), [&] {
        model.sort(1, Qt::DescendingOrder);
        modelView.viewport()->repaint();
    });
    // Item 999999 is the last line added; after the two sorts, its row has to be found rather than
    // taken from its index in the list.
    measure(QStringLiteral("row of the last line"), [&] { model.RowOf(million.GetItem(999999)); });
    sqlite3_close(floorDb);
    // Reset runs before user goes out of scope at the end of main, because the context holds a
    // pointer to that local object.
    TAppContext::Reset();
    return 0;
}
