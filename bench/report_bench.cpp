// Times the monthly report against its floor, in one run:
//   report_bench [PRESCRIPTIONS] [RUNS] [KEEP.db]
// Generates a data folder with the prescriptions (nine in ten of the report month, one in ten late ones of the
// month before, some corrected), then per run: a fresh copy of it, the report from the start of the service to
// its committed bookkeeping row, and the floor: the same select run by the sqlite3 shell (output thrown away)
// plus writing the same bytes with a plain loop (with fsync, as the report makes sure its files are on disk
// before it commits). Prints every run, the medians and the ratio.
#include "TBenchSupport.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/reporting/TReportRecordFormat.h"
#include "core/services/TPerscriptionReportService.h"
#include "core/stock/TOperationTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace BenchSupport;

namespace {
// Any failed statement stops the generator through qFatal, naming the statement text, so a run
// never goes on with half-made data.
void Exec(QSqlQuery& query) {
    if (!query.exec())
        qFatal("generator: %s", qPrintable(query.lastQuery()));
}

// One set of institution settings serves three places: it is stored before generating, passed to
// the report service in every run, and used when formatting is timed alone, so all three agree.
TKalvoSettings Settings() {
    return TKalvoSettings(QStringLiteral("13"), QStringLiteral("0123"), QStringLiteral("Próba Orvan"),
                          QStringLiteral("4567"), QStringLiteral("Budapest"), QStringLiteral("C19"),
                          QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"), TDateTime::FromYmd(2009, 1, 1));
}

// Generated rows hold their dates as the program's storage text of midnight on that day, the form
// the report's select compares with its date bounds.
QString Date(int year, int month, int day) {
    return TDateTime::FromYmd(year, month, day).ToStorageText();
}

// Medicines, patients, seals, one receipt line per medicine on 200 delivery notes, and the prescriptions with
// their lines, in one transaction.
void Generate(TDataAccess& dataAccess, int prescriptions) {
    // Patients and seals are reused below through i % Patients and i % Seals, so any number of
    // prescriptions finds existing rows to point at.
    constexpr int Medicines = 2000;
    constexpr int Patients = 10000;
    constexpr int Seals = 500;
    dataAccess.PutKalvoSetting(Settings());
    dataAccess.InTransaction([&] {
        // One query object is prepared again for each table; addBindValue binds by position, so
        // the bind calls must follow the order of the ? marks.
        QSqlQuery q = dataAccess.CreateQuery();
        q.prepare(QStringLiteral("insert into TTT (ID, SOURCE_ID, QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV, QAV_AFA, "
                                 "QAV_FAB, QAV_TAB) values (?, ?, ?, '20000101', '29991231', ?, ' 5', ?, ?)"));
        // ID and SOURCE_ID are both the medicine number, so a stock line whose TTTRef is that
        // number meets its TTT row in the select's inner join.
        for (int i = 1; i <= Medicines; ++i) {
            q.addBindValue(i);
            q.addBindValue(i);
            q.addBindValue(QString::number(100000 + i));
            q.addBindValue(QStringLiteral("Gyógyszer %1").arg(i));
            q.addBindValue(100.0 + i * 0.37);
            q.addBindValue(50.0 + i * 0.11);
            Exec(q);
        }
        // Patient Ids are texts of 100000000 + 7·i; prescriptions build their PatientRef with the
        // same formula, so the select's inner join on Patient finds a match.
        q.prepare(QStringLiteral("insert into Patient (Id, IdentityTypeRef, NationalityRef, Name, Gender, BirthDate, "
                                 "LastModifier, LastModified, IsDeleted) values (?, '01', 'HUN', ?, 1, ?, 0, ?, 0)"));
        for (int i = 1; i <= Patients; ++i) {
            q.addBindValue(QString::number(100000000 + i * 7));
            q.addBindValue(QStringLiteral("Beteg %1").arg(i));
            // Years 1930..1999, months 1..12 and days 1..28 give a valid date in every month,
            // February included.
            q.addBindValue(Date(1930 + i % 70, 1 + i % 12, 1 + i % 28));
            q.addBindValue(Date(2009, 1, 1));
            Exec(q);
        }
        // Seal numbers are 10000 + 13·i, rebuilt the same way for each prescription's
        // DoctorSealRef.
        q.prepare(QStringLiteral("insert into DoctorSeal (SealNumber, Name, ANTSZNumber, LastModifier, LastModified, "
                                 "IsDeleted) values (?, ?, ?, 0, ?, 0)"));
        for (int i = 1; i <= Seals; ++i) {
            q.addBindValue(QString::number(10000 + i * 13));
            q.addBindValue(QStringLiteral("Dr. Orvos %1").arg(i));
            // Every third seal gets the ANTSZNumber "0" and the rest 500000 + i, so the report
            // meets both kinds of value.
            q.addBindValue(i % 3 == 0 ? QStringLiteral("0") : QString::number(500000 + i));
            q.addBindValue(Date(2009, 1, 1));
            Exec(q);
        }
        q.prepare(QStringLiteral("insert into DeliveryNote (Id, CompanyName, DeliveryNoteNumber, DeliveryDate, "
                                 "IsDeleted) values (?, 'Nagyker Kft.', ?, ?, 0)"));
        for (int i = 1; i <= 200; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("SZ-2009/%1").arg(i));
            q.addBindValue(Date(2009, 1, 5));
            Exec(q);
        }
        // Receipt lines 1..Medicines: line i brings medicine i in on note (i % 200) + 1.
        q.prepare(QStringLiteral("insert into StockItem (Id, StockItemRef, BatchId, OperationRef, TTTRef, "
                                 "ExpirationDate, Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, "
                                 "CreationDate, LastModifier, LastModified) values (?, ?, ?, 5, ?, ?, 100000, ?, -1, "
                                 "?, ?, 0, ?)"));
        const QString day = Date(2009, 1, 5);
        for (int i = 1; i <= Medicines; ++i) {
            q.addBindValue(i);
            q.addBindValue(i);
            q.addBindValue(i % 200 + 1);
            q.addBindValue(i);
            q.addBindValue(Date(2012, 1, 31));
            q.addBindValue(i % 200 + 1);
            q.addBindValue(day);
            q.addBindValue(day);
            q.addBindValue(day);
            Exec(q);
        }
        // Prescriptions get a query of their own, so both inserts inside the loop stay prepared
        // and are not prepared again each time.
        QSqlQuery p = dataAccess.CreateQuery();
        p.prepare(QStringLiteral("insert into Prescription (Id, PrescriptionId, SerialNumber, TransactionTypeRef, "
                                 "PatientRef, PrescriptionDate, RedemptionDate, AttendanceDate, JurnalNumber, "
                                 "RegistryNumber, BNORef, DoctorSealRef, IsReported, CreationDate, LastModifier, "
                                 "LastModified) values (?, ?, '', 'T0', ?, ?, ?, ?, ?, ?, 'J10', ?, 0, ?, 0, ?)"));
        // Prescription lines have no delivery note of their own (-1). The select reaches the note
        // through StockItemRef, the receipt line (ST2 in the shell select).
        q.prepare(QStringLiteral("insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, ExpirationDate, "
                                 "Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, CreationDate, LastModifier, "
                                 "LastModified) values (?, ?, ?, ?, ?, ?, -1, ?, ?, ?, 0, ?)"));
        for (int i = 1; i <= prescriptions; ++i) {
            // Every tenth prescription is attended in February and the rest in March. All are
            // unreported, so the select's first branch (attended up to the end of March) takes
            // both kinds.
            const bool late = i % 10 == 0;
            // Days 1 + i % 28 and 1 + i % 31 stay in 1..28 and 1..31, valid days for February and
            // March 2009.
            const QString attended = late ? Date(2009, 2, 1 + i % 28) : Date(2009, 3, 1 + i % 31);
            p.addBindValue(i);
            // The number is padded with zeros to ten digits: i = 42 gives VENY0000000042.
            p.addBindValue(QStringLiteral("VENY%1").arg(i, 10, 10, QLatin1Char('0')));
            p.addBindValue(QString::number(100000000 + (i % Patients + 1) * 7));
            p.addBindValue(attended);
            p.addBindValue(attended);
            p.addBindValue(attended);
            p.addBindValue(QString::number(i));
            p.addBindValue(QString::number(i % 1000));
            p.addBindValue(QString::number(10000 + (i % Seals + 1) * 13));
            p.addBindValue(attended);
            p.addBindValue(attended);
            Exec(p);
            // Medicine numbers cycle through 1..2000 (i = 2000 gives 1), so the receipt line with
            // that Id and the TTT row both exist.
            const int medicine = i % Medicines + 1;
            // Every fifth one corrected: the first line cancelled, a correction line beside it.
            const QList<std::pair<int, double>> lines =
                i % 5 == 0 ? QList<std::pair<int, double>>{{19, 2.0}, {18, 1.5}, {16, 1.0}}
                           : QList<std::pair<int, double>>{{16, 1.0 + i % 3}};
            // Each line points at its medicine's receipt line through StockItemRef, uses batch
            // 1000 + i, and ties to prescription i through PrescriptionRef.
            for (const auto& [operation, quantity] : lines) {
                q.addBindValue(medicine);
                q.addBindValue(1000 + i);
                q.addBindValue(operation);
                q.addBindValue(medicine);
                q.addBindValue(Date(2012, 1, 31));
                q.addBindValue(quantity);
                q.addBindValue(i);
                q.addBindValue(attended);
                q.addBindValue(attended);
                q.addBindValue(attended);
                Exec(q);
            }
        }
    });
}

// The report's select with its two dates written in, as the sqlite3 shell runs it.
QString ShellSelect() {
    // Grouping by Prescription.Id with max() on every prescription column gives one row for each
    // prescription, with the quantity summed over its lines. The operation list comes from the
    // program's own TOperationTypes, so the shell filters the same operations as the program.
    return QStringLiteral(
               "select Prescription.Id, max(Prescription.PrescriptionDate) as PrescriptionDate, "
               "max(Prescription.RedemptionDate) as RedemptionDate, max(Prescription.AttendanceDate) as "
               "AttendanceDate, "
               "max(Prescription.PrescriptionId) as PrescriptionId, max(Prescription.SerialNumber) as SerialNumber, "
               "max(Prescription.TransactionTypeRef) as TransactionTypeRef, max(Prescription.BNORef) as BNORef, "
               "max(Prescription.JurnalNumber) as JurnalNumber, max(Prescription.RegistryNumber) as RegistryNumber, "
               "sum(StockItem.Quantity) as Quantity, max(DeliveryNote.DeliveryNoteNumber) as DeliveryNoteNumber, "
               "max(TTT.QAV_TTT) as QAV_TTT, max(TTT.QAV_AFA) as QAV_AFA, max(TTT.QAV_FAB) as QAV_FAB, "
               "max(TTT.QAV_TAB) as QAV_TAB, max(DoctorSeal.ANTSZNumber) as ANTSZNumber, "
               "max(DoctorSeal.SealNumber) as SealNumber, max(Patient.Id) as PatientId, "
               "max(Patient.NationalityRef) as NationalityRef, max(Patient.IdentityTypeRef) as IdentityTypeRef, "
               "max(Patient.BirthDate) as BirthDate "
               "from Prescription "
               "join StockItem on StockItem.PrescriptionRef = Prescription.Id "
               "join StockItem ST2 on ST2.Id = StockItem.StockItemRef "
               "left join DeliveryNote on DeliveryNote.Id = ST2.DeliveryNoteRef "
               "join TTT on TTT.ID = StockItem.TTTRef "
               "join DoctorSeal on DoctorSeal.SealNumber = Prescription.DoctorSealRef "
               "join Patient on Patient.Id = Prescription.PatientRef "
               "where ((Prescription.IsReported = 0 and Prescription.AttendanceDate <= '2009-03-31T23:59:59.999') "
               "or (Prescription.IsReported = 1 and Prescription.AttendanceDate between '2009-03-01T00:00:00.000' "
               "and '2009-03-31T23:59:59.999')) and StockItem.OperationRef in (") +
           TOperationTypes::GetIdList(TOperationTypes::PrescriptionOperations) +
           QStringLiteral(") group by Prescription.Id;");
}

// The timer also covers starting the sqlite3 process, so process start-up counts in the floor.
// Output goes to the null device, and a failed start or a non-zero exit stops the bench.
double TimeShellSelect(const QString& databaseFile) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), databaseFile, ShellSelect()});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("sqlite3 failed: %s", process.readAllStandardError().constData());
    return Seconds(timer);
}

// The engine's own work of the report's database changes, on a fresh copy in the sqlite3 shell: the late
// re-typing and the closing of the same prescriptions (every generated one is reported), in one transaction.
double TimeShellClose(const QString& pristine, const QString& copy) {
    // QFile::copy does not overwrite an existing file, so the copy of the previous run is removed
    // with its -wal and -shm files. The statements then always run on a fresh pristine copy with
    // no log left beside it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(copy + suffix);
    QFile::copy(pristine, copy);
    // Re-typing comes first because it selects unreported prescriptions (IsReported = 0), and the
    // second update sets them all to reported.
    const QString statements = QStringLiteral(
        "begin; "
        "update Prescription set TransactionTypeRef = 'T5', LastModifier = 1, LastModified = "
        "'2009-04-02T00:00:00.000' where AttendanceDate < '2009-03-01T00:00:00.000' and IsReported = 0 and "
        "TransactionTypeRef = 'T0'; "
        "update Prescription set IsReported = 1, LastModifier = 1, LastModified = '2009-04-02T00:00:00.000' "
        "where IsReported = 0 and AttendanceDate <= '2009-03-31T23:59:59.999'; "
        "commit;");
    // The timer starts after the copy, so only the sqlite3 process is measured.
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), copy, statements});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("sqlite3 failed: %s", process.readAllStandardError().constData());
    return Seconds(timer);
}

// The program's own reading of the select, rows read into their values but not formatted.
double TimeProgramSelect(TDataAccess& dataAccess) {
    QElapsedTimer timer;
    timer.start();
    TNotReportableList notReportable;
    // The bounds are the same March 1 00:00:00.000 to March 31 23:59:59.999 written into
    // ShellSelect. No rows means the data did not match the select, and the timing would be
    // meaningless.
    const TReportRowValuesList rows = dataAccess.GetStockItemListForPrescriptionReport(
        TDateTime::FromYmd(2009, 3, 1), TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59, 999))),
        notReportable);
    if (rows.isEmpty())
        qFatal("no rows");
    return Seconds(timer);
}

// The formatting of the same number of body records from one row of values, without the database.
double TimeFormatting(int records) {
    // One fixed row is formatted over and over, so only the formatting is measured, with no
    // reading.
    TReportRowValues row;
    row.PrescriptionDate = row.RedemptionDate = row.AttendanceDate = TDateTime::FromYmd(2009, 3, 5);
    row.PrescriptionId = QStringLiteral("VENY0000012345");
    row.TransactionTypeRef = QStringLiteral("T0");
    row.BNORef = QStringLiteral("J10");
    row.JurnalNumber = QStringLiteral("12345");
    row.RegistryNumber = QStringLiteral("345");
    row.Quantity = 2.0;
    row.DeliveryNoteNumber = QStringLiteral("SZ-2009/17");
    row.QAV_TTT = QStringLiteral("101234");
    row.QAV_AFA = QStringLiteral(" 5");
    row.QAV_FAB = 1234.567;
    row.ANTSZNumber = QStringLiteral("500123");
    row.SealNumber = QStringLiteral("12345");
    row.PatientId = QStringLiteral("100000007");
    row.NationalityRef = QStringLiteral("HUN");
    row.IdentityTypeRef = QStringLiteral("01");
    row.BirthDate = TDateTime::FromYmd(1950, 7, 15);
    const TKalvoSettings settings = Settings();
    const TDateTime start = TDateTime::FromYmd(2009, 3, 1);
    const TDateTime end = TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 31), QTime(23, 59, 59, 999)));
    QElapsedTimer timer;
    timer.start();
    qsizetype total = 0;
    for (int i = 0; i < records; ++i)
        total += TReportRecordFormat::BodyRecord(row, settings, start, end).size();
    // Each record must be BodyLength long, so the summed sizes must equal records × BodyLength.
    // The sum also puts every result to use.
    if (total != qsizetype(records) * TReportRecordFormat::BodyLength)
        qFatal("bad record length");
    return Seconds(timer);
}

// Writes the same bytes as the report files in a plain way. flush hands Qt's buffer to the system
// before fsync, so the fsync covers every byte written.
double TimeWrite(const QString& fileName, const QByteArray& bytes, bool sync) {
    QElapsedTimer timer;
    timer.start();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(fileName));
    // A plain loop of record-sized writes.
    constexpr qsizetype Chunk = 384;
    // The last piece is whatever is left: 1000 bytes go out as 384, 384 and 232.
    for (qsizetype at = 0; at < bytes.size(); at += Chunk)
        file.write(bytes.constData() + at, std::min(Chunk, bytes.size() - at));
    file.flush();
    if (sync)
        ::fsync(file.handle());
    file.close();
    return Seconds(timer);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Logging is off, so log writes do not count in the report's time.
    TLogHelper::DisableLogging();
    const QStringList args = app.arguments();
    const int prescriptions = args.size() > 1 ? args.at(1).toInt() : 50000;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 5;
    QTextStream out(stdout);

    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("Data"));
    // A fixed clock set to 2009-04-02 is shared with the data access. It matches the LastModified
    // day that the shell closing writes.
    const auto clock = std::make_shared<TFixedClock>(TDateTime::FromYmd(2009, 4, 2));
    TDatabaseCreator::CreateDataFolder(data, QStringLiteral("Bench-Jelszo1"), clock->Now());
    // A minimal ini names the data folder, and TSettings reads it from there.
    QFile ini(root.filePath(QStringLiteral("Kalvo.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("no ini");
    ini.write("[Application]\nData=" + data.toUtf8() + "\n");
    ini.close();
    TSettings settings(ini.fileName(), root.path());
    TDataAccess dataAccess(settings, clock);
    QElapsedTimer timer;
    timer.start();
    Generate(dataAccess, prescriptions);
    out << "generated " << prescriptions << " prescriptions in " << Seconds(timer) << " s\n";
    dataAccess.Configure();
    {
        // One file to copy for every run: the log folded into the database.
        QSqlQuery checkpoint = dataAccess.CreateQuery();
        // TRUNCATE folds the log into the database file and empties it, so the single file copied
        // below holds every generated row.
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    dataAccess.Configure();
    const QString database = dataAccess.DatabasePath();
    const QString pristine = root.filePath(QStringLiteral("pristine.db"));
    // The report changes the database, re-typing and closing prescriptions, so each run starts
    // from this copy and reports the same data.
    QFile::copy(database, pristine);
    // A third argument keeps a copy of the generated database, for trying statements on it by hand.
    if (args.size() > 3)
        QFile::copy(pristine, args.at(3));

    std::vector<double> reports, selects, writes, syncedWrites, programSelects, reportCpu, selectCpu, writeCpu,
        programSelectCpu, closes, closeCpu;
    int records = 0;
    for (int run = 1; run <= runs; ++run) {
        dataAccess.Configure();
        // The database and its -wal and -shm files are removed before the copy, because
        // QFile::copy does not overwrite and a stale log must not sit beside the fresh file.
        QFile::remove(database);
        QFile::remove(database + QStringLiteral("-wal"));
        QFile::remove(database + QStringLiteral("-shm"));
        QFile::copy(pristine, database);
        // Days() counts whole days, so 1/86400 moves the fixed clock on one second for each run:
        // run 1 reads 2009-04-02 00:00:01.
        clock->SetNow(TDateTime(clock->Now().Days() + 1.0 / 86400));
        const QString output = root.filePath(QStringLiteral("Output"));

        // Processor time is read before and after, so the difference is the report's own user and
        // system time.
        double cpu = CpuSeconds(RUSAGE_SELF);
        timer.restart();
        TPerscriptionReportService service(dataAccess, Settings(), output, 2009, 3);
        service.CreateReport();
        reports.push_back(Seconds(timer));
        reportCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        // Records come from the report itself, so the printed count is what the service wrote.
        records = service.Report().RecordCount;

        QFile body(service.Report().BodyFileName);
        QFile header(service.Report().HeaderFileName);
        if (!body.open(QIODevice::ReadOnly) || !header.open(QIODevice::ReadOnly))
            qFatal("no report files");
        // Header and body are joined so the plain write puts out exactly the report's bytes.
        const QByteArray bytes = header.readAll() + body.readAll();
        // RUSAGE_CHILDREN counts only children that have finished. TimeShellSelect and
        // TimeShellClose wait for sqlite3 to end, so its time is in the difference.
        cpu = CpuSeconds(RUSAGE_CHILDREN);
        selects.push_back(TimeShellSelect(database));
        selectCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
        cpu = CpuSeconds(RUSAGE_CHILDREN);
        closes.push_back(TimeShellClose(pristine, root.filePath(QStringLiteral("closing.db"))));
        closeCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpu);
        cpu = CpuSeconds(RUSAGE_SELF);
        // The program's select runs on the database the report has just changed, not on the
        // pristine copy.
        programSelects.push_back(TimeProgramSelect(dataAccess));
        programSelectCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        writes.push_back(TimeWrite(root.filePath(QStringLiteral("plain.txt")), bytes, false));
        cpu = CpuSeconds(RUSAGE_SELF);
        // Only the write with fsync is timed for processor time, since it is the one that goes
        // into the floor.
        syncedWrites.push_back(TimeWrite(root.filePath(QStringLiteral("plain.txt")), bytes, true));
        writeCpu.push_back(CpuSeconds(RUSAGE_SELF) - cpu);
        out << "run " << run << ": report " << reports.back() << " s (" << records << " records, " << bytes.size()
            << " bytes); sqlite3 select " << selects.back() << " s; plain write " << writes.back() << " s, with fsync "
            << syncedWrites.back() << " s; the select read by the program without formatting " << programSelects.back()
            << " s\n       processor time: report " << reportCpu.back() << " s; sqlite3 select " << selectCpu.back()
            << " s; plain write with fsync " << writeCpu.back() << " s; the program's select alone "
            << programSelectCpu.back() << " s\n       sqlite3 late re-typing and closing: " << closes.back()
            << " s, processor time " << closeCpu.back() << " s\n";
        out.flush();
    }
    const double report = Median(reports);
    // The floor is the median shell select plus the median write with fsync, and the ratio shows
    // how many floors the report takes.
    const double floor = Median(selects) + Median(syncedWrites);
    out << "median: report " << report << " s; floor (sqlite3 select + plain write with fsync) " << floor
        << " s; ratio " << report / floor << "\n";
    out << "        floor without fsync " << Median(selects) + Median(writes) << " s; ratio "
        << report / (Median(selects) + Median(writes)) << "\n";
    out << "formatting " << prescriptions << " records alone: " << TimeFormatting(prescriptions) << " s\n";
    const double cpuFloor = Median(selectCpu) + Median(writeCpu);
    out << "processor time medians: report " << Median(reportCpu) << " s; floor " << cpuFloor << " s; ratio "
        << Median(reportCpu) / cpuFloor << "; the program's select alone " << Median(programSelectCpu) << " s\n";
    // The report also re-types the late prescriptions and closes the reported ones: engine work the floor above
    // leaves out.
    const double closingFloor = floor + Median(closes);
    const double closingCpuFloor = cpuFloor + Median(closeCpu);
    out << "with the sqlite3 re-typing and closing in the floor: wall " << closingFloor << " s, ratio "
        << report / closingFloor << "; processor time " << closingCpuFloor << " s, ratio "
        << Median(reportCpu) / closingCpuFloor << "\n";
    return 0;
}
