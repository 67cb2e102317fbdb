/*
 * Runs kalvoctl report against a fresh TTestDatabase that init builds for each test and cleanup
 * drops, so reports and files never carry over between tests. init replaces all users with Admin,
 * who has every right, and Raktar, who lacks only report creation, both with one password.
 * TReportTestData adds prescriptions through the data access and later reads back whether they
 * were reported and how many report rows exist. Report() always targets the previous month and the
 * Kimenet output folder. PeriodFolder() predicts the subfolder the binary writes into.
 */
#include "TKalvoctlDataFolder.h"
#include "TReportTestData.h"
#include "TTestDatabase.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <sys/stat.h>

// kalvoctl report, run as the real binary on a data folder filled through the data access.
class tst_kalvoctl_report : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    // Created from m_db's data access; cleanup resets it before m_db, the reverse of the order in
    // init.
    std::unique_ptr<TReportTestData> m_data;
    QString m_output;
    // The previous month, which the report window preselects: kalvoctl works with the real date.
    QDate m_month;

    using Result = TKalvoctlResult;

    // The --ini and --user options always come before the test's own arguments. This Run passes no
    // fourth argument to RunKalvoctl.
    Result Run(const QStringList& arguments, const QString& user = QStringLiteral("Admin"),
               const QString& password = QStringLiteral("Jelentes1")) {
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                           QStringList{QStringLiteral("--ini"), m_db->IniFileName(), QStringLiteral("--user"), user} +
                               arguments,
                           {{QStringLiteral("KALVO_PASSWORD"), password}});
    }

    // Only a null month falls back to m_month, so an empty but non-null string would be passed
    // through as given. For May 2024 the default is "2024-05".
    Result Report(const QString& operation, const QString& month = QString()) {
        return Run({QStringLiteral("report"), operation, QStringLiteral("--month"),
                    month.isNull() ? m_month.toString(QStringLiteral("yyyy-MM")) : month, QStringLiteral("--output"),
                    m_output});
    }

    // The digit is (days in month - 1) / 7: 31, 30 or 29 days give 4, and 28 days give 3. For May
    // 2024 the result is "<output>/2024054/", and the trailing slash keeps startsWith inside that
    // folder.
    QString PeriodFolder() const {
        const int part = (m_month.daysInMonth() - 1) / 7;
        return m_output + QStringLiteral("/%1%2/").arg(m_month.toString(QStringLiteral("yyyyMM"))).arg(part);
    }

    void AddUser(const QString& login, int32_t rights) {
        QSqlQuery insert = m_db->DataAccess().CreateQuery();
        QVERIFY(InsertTestUser(insert, login, login, QStringLiteral("Jelentes1"), rights));
    }

private slots:
    void init() {
        m_db = std::make_unique<TTestDatabase>();
        m_data = std::make_unique<TReportTestData>(m_db->DataAccess());
        m_output = m_db->RootPath() + QStringLiteral("/Kimenet");
        const QDate today = QDate::currentDate();
        // The first day of the previous month is the month the binary accepts; the refusals show
        // that two months back is refused.
        m_month = QDate(today.year(), today.month(), 1).addMonths(-1);
        QSqlQuery query = m_db->DataAccess().CreateQuery();
        // Clears any users the test database came with, so only the two below can log in.
        QVERIFY(query.exec(QStringLiteral("delete from Users")));
        AddUser(QStringLiteral("Admin"), AllRights);
        AddUser(QStringLiteral("Raktar"), AllRights & ~RightReportCreation);
    }
    void cleanup() {
        m_data.reset();
        m_db.reset();
    }

    void createPrintsTheFolder() {
        // The prescription is dated the fourth day of the reported month.
        const int32_t id = m_data->AddPrescription(QStringLiteral("CLI1"), TDateTime::FromDate(m_month.addDays(3)));
        const Result r = Report(QStringLiteral("create"));
        QCOMPARE(r.exitCode, 0);
        // Stdout is exactly one line holding the new report folder's path.
        const QString folder = r.out.trimmed();
        QVERIFY2(folder.startsWith(PeriodFolder()), qPrintable(r.out + r.err));
        QCOMPARE(r.out.count(QLatin1Char('\n')), 1);
        // For May 2024 this is "FRG05401.txt". With case-sensitive name order, uppercase "R" sorts
        // before lowercase "e", so it is listed before Fej.txt.
        const QString body = QStringLiteral("FRG") + m_month.toString(QStringLiteral("MM")) +
                             QString::number((m_month.daysInMonth() - 1) / 7) + QStringLiteral("01.txt");
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{body, QStringLiteral("Fej.txt")}));
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + body).size(), 385);
        // Beyond the files, the prescription is flagged, one report row is recorded, and the
        // summary on stderr counts one item.
        QVERIFY(m_data->IsReported(id));
        QCOMPARE(m_data->ReportRowCount(), 1);
        QVERIFY(r.err.contains(QStringLiteral("1 tétel, sorszám: 1")));
    }

    // A prescription whose patient row is missing is named on standard error and stays open.
    void createNamesThePrescriptionsNotReported() {
        const int32_t good = m_data->AddPrescription(QStringLiteral("CLI1"), TDateTime::FromDate(m_month.addDays(3)));
        const int32_t orphan = m_data->AddPrescription(QStringLiteral("CLI2"), TDateTime::FromDate(m_month.addDays(4)));
        QSqlQuery query = m_db->DataAccess().CreateQuery();
        // No patient row has this reference, so only CLI2 loses its patient.
        QVERIFY(query.exec(QStringLiteral("update Prescription set PatientRef = '999999999' where PrescriptionId = "
                                          "'CLI2'")));
        const Result r = Report(QStringLiteral("create"));
        QCOMPARE(r.exitCode, 0);
        // The orphan does not stop the run: there is still one folder line, and only the good
        // prescription is counted and flagged.
        QCOMPARE(r.out.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.contains(QStringLiteral("A(z) CLI2 azonosítójú vény nem jelenthető: nem található a(z) "
                                               "999999999 azonosítójú páciens!\n")),
                 qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("1 tétel, sorszám: 1")));
        QVERIFY(m_data->IsReported(good));
        QVERIFY(!m_data->IsReported(orphan));
    }

    void exportWritesTheExportFile() {
        m_data->AddPrescription(QStringLiteral("CLI1"), TDateTime::FromDate(m_month.addDays(3)));
        const Result r = Report(QStringLiteral("export"));
        QCOMPARE(r.exitCode, 0);
        // The export folder printed on stdout must hold exactly one file, named with the fixed
        // prefix the test data sets up.
        const QStringList files = QDir(r.out.trimmed()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().startsWith(QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-")));
    }

    void mergeReportsTheFilesLeftOut() {
        // The first export creates the period folder and its own export file, which the merge then
        // reads alongside the bad ones.
        QCOMPARE(Report(QStringLiteral("export")).exitCode, 0);
        // The test data's period part "2009-03401" is swapped for the current period, for example
        // "2024-05401" for May 2024, so the file looks like an export of this period.
        const QString other =
            PeriodFolder() + TReportTestData::OtherExportFileName().replace(
                                 QStringLiteral("2009-03401"),
                                 m_month.toString(QStringLiteral("yyyy-MM"))
                                     .append(QString::number((m_month.daysInMonth() - 1) / 7) + QStringLiteral("01")));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One short line cannot hold the header record the merge checks, so this file is rejected
        // for its header length.
        file.write("nem export\r\n");
        file.close();
        // A pipe named like an export: read, it would block the merge (and with it the database) for ever.
        const QString pipe = QString(other).replace(QStringLiteral("11111111-"), QStringLiteral("22222222-"));
        // POSIX mkfifo returns 0 on success, so this test needs a POSIX system.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const Result r = Report(QStringLiteral("merge"));
        // Both bad files are reported on stderr with their paths, yet the merge exits 0 and writes
        // Fej.txt for the good export.
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1] (a fejrekord hossza "
                                               "nem 51 karakter)")
                                    .arg(other)),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Hibás, vagy nem megfelelő export-állomány! [%1] (nem szabályos "
                                               "állomány (eszköz, csővezeték vagy foglalat))")
                                    .arg(pipe)),
                 qPrintable(r.err));
        QVERIFY(QFileInfo::exists(r.out.trimmed() + QStringLiteral("/Fej.txt")));
    }

    // A run killed before its commit left its files in a hidden folder; the next run removes them, so that
    // every report folder stands for a recorded report.
    void leftoversOfKilledRunsAreRemoved() {
        // A dot-prefixed ".part" folder inside the period folder with one file in it.
        const QString leftover = PeriodFolder() + QStringLiteral(".20000101000000.part");
        QVERIFY(QDir().mkpath(leftover));
        QFile file(leftover + QStringLiteral("/Fej.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        const Result r = Report(QStringLiteral("create"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QFileInfo::exists(leftover));
        // Hidden is included so that a surviving dot folder would show up. The only entry must be
        // the folder just created.
        QCOMPARE(QDir(PeriodFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(r.out.trimmed()).fileName()});
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        // Computed like m_month, but the data function runs before init, so it cannot use m_month.
        const QString month = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy-MM"));
        QTest::newRow("no right") << QStringList{"report", "create", "--month", month} << "Raktar"
                                  << "nincs jogosultsága";
        QTest::newRow("no operation") << QStringList{"report", "--month", month} << "Admin"
                                      << "Adja meg a műveletet";
        QTest::newRow("unknown operation") << QStringList{"report", "delete", "--month", month} << "Admin"
                                           << "Adja meg a műveletet";
        QTest::newRow("month missing") << QStringList{"report", "create"} << "Admin"
                                       << "ÉÉÉÉ-HH";
        QTest::newRow("month 13") << QStringList{"report", "create", "--month", "2009-13"} << "Admin"
                                  << "ÉÉÉÉ-HH";
        QTest::newRow("month as text") << QStringList{"report", "create", "--month", "márc"} << "Admin"
                                       << "ÉÉÉÉ-HH";
        // Two months back is refused even though the format is valid.
        QTest::newRow("month too early") << QStringList{"report", "create", "--month",
                                                        QDate::currentDate().addMonths(-2).toString(
                                                            QStringLiteral("yyyy-MM"))}
                                         << "Admin"
                                         << "előző vagy a folyó hónapról";
        // A fresh database and an empty output folder leave the merge nothing to import.
        QTest::newRow("merge without files") << QStringList{"report", "merge", "--month", month} << "Admin"
                                             << "Nincs importálandó állomány!";
    }

    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, message);
        // Every refusal gets an --output folder, so it is refused for its own reason rather than a
        // missing option.
        const Result r = Run(arguments + QStringList{QStringLiteral("--output"), m_output}, user);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // Nothing may reach the database on any refusal.
        QCOMPARE(m_data->ReportRowCount(), 0);
    }

    void help() {
        // Runs with the default Admin login, which the help text does not need.
        const Result r = Run({QStringLiteral("report"), QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("--month")));
        QVERIFY(r.out.contains(QStringLiteral("merge")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_report)
#include "tst_kalvoctl_report.moc"
