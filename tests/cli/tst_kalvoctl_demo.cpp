// kalvoctl demo, run as a process: the demo data folder and what can be done on it.
#include "TKalvoctlDataFolder.h"
#include "core/business/TUser.h"
#include "core/masterdata/TTajNumber.h"
#include "core/prescriptions/TPrescriptionRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

namespace {
// Small enough to run in a second or two: two months of twelve prescriptions.
const QStringList DemoOptions{QStringLiteral("--months"),        QStringLiteral("2"),
                              QStringLiteral("--seed"),          QStringLiteral("7"),
                              QStringLiteral("--prescriptions"), QStringLiteral("12")};
} // namespace

class tst_KalvoctlDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Result of the one demo run in initTestCase. The output tests read its standard output and
    // error.
    TKalvoctlResult m_made;
    // Login name to password, taken from the demo's name-tab-password lines. RunAs looks passwords
    // up here, and an unknown user gets an empty one.
    QHash<QString, QString> m_passwords;

    // The default Data folder holds the main demo. Other names give sibling folders for later demo
    // runs.
    QString DataPath(const QString& name = QStringLiteral("Data")) const { return m_dir.filePath(name); }

    // Runs without an ini file, because demo only needs the --data folder given in the arguments.
    static TKalvoctlResult Demo(const QStringList& arguments) {
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH), QStringList{QStringLiteral("demo")} + arguments);
    }

    // The rows of a query on the folder's database, each as its columns joined by '|'.
    static QStringList Rows(const QString& dataPath, const QString& sql) {
        const QString connection = QStringLiteral("demo-test");
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QDir(dataPath).filePath(QStringLiteral("Kalvo.db")));
            // Opened read-only, so no query here can change the folder being checked.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // If the open or the query fails, the list stays empty; a failed query also logs a
            // warning with its SQL.
            if (db.open()) {
                QSqlQuery query(db);
                if (!query.exec(sql))
                    qWarning() << query.lastError().text() << sql;
                while (query.next()) {
                    QStringList columns;
                    for (int i = 0; i < query.record().count(); ++i)
                        columns << query.value(i).toString();
                    // Joining the columns with '|' lets a whole row be compared as one string, for
                    // example "0417" for a single column.
                    rows << columns.join(QLatin1Char('|'));
                }
            }
        }
        // The connection is removed only after the block has destroyed its database and query
        // handles.
        QSqlDatabase::removeDatabase(connection);
        return rows;
    }
    // QStringList::value returns an empty string when there is no row, so a failed query compares
    // unequal to any expected value.
    QString Value(const QString& sql) const { return Rows(DataPath(), sql).value(0); }

    // Runs kalvoctl on the demo folder as a demo user, with the password the demo printed.
    TKalvoctlResult RunAs(const QString& user, const QStringList& arguments) const {
        QFile ini(m_dir.filePath(QStringLiteral("Kalvo.ini")));
        // The ini is written only on the first call; later calls reuse the file as it is.
        if (!ini.exists() && ini.open(QIODevice::WriteOnly))
            ini.write("[Application]\nData=" + DataPath().toUtf8() + "\n");
        ini.close();
        return RunKalvoctl(QStringLiteral(KALVOCTL_PATH),
                           QStringList{QStringLiteral("--ini"), ini.fileName(), QStringLiteral("--user"), user} +
                               arguments,
                           {{QStringLiteral("KALVO_PASSWORD"), m_passwords.value(user)}}, m_dir.path());
    }

    // Steps back from the first day of the current month and gives year and month. One month back
    // from January gives December of the year before.
    static QString Month(int monthsBack) {
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), 1).addMonths(-monthsBack).toString(QStringLiteral("yyyy-MM"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The fixed options give two months with twelve prescriptions each, which several tests
        // below count on.
        m_made = Demo(QStringList{QStringLiteral("--data"), DataPath()} + DemoOptions);
        QVERIFY2(m_made.exitCode == 0, qPrintable(m_made.err));
        // One line per user after the heading: name TAB password.
        const QRegularExpression account(QStringLiteral("^(\\S+)\\t(\\S+)$"), QRegularExpression::MultilineOption);
        // globalMatch walks every matching line. The 18-digit prescription ids have no tab, so
        // they do not match.
        for (auto it = account.globalMatch(m_made.out); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            m_passwords.insert(match.captured(1), match.captured(2));
        }
    }

    void printsEveryUserWithAPasswordOnce() {
        // Exactly three users must have been printed.
        QCOMPARE(QStringList(m_passwords.keys()).size(), 3);
        QVERIFY(m_passwords.contains(QStringLiteral("Admin")));
        // Progress went to standard error, the passwords to standard output only.
        QVERIFY(m_made.err.contains(QStringLiteral("Gyógyszertörzs")));
        for (const QString& password : m_passwords) {
            QVERIFY(password.size() >= 10);
            // No password may appear on standard error.
            QVERIFY(!m_made.err.contains(password));
        }
        QVERIFY(m_passwords.value(QStringLiteral("apolo")) != m_passwords.value(QStringLiteral("ellenor")));
    }

    // The identifiers offered for a first redemption by hand are valid and not yet stored.
    void printsFreePrescriptionIds() {
        // Only lines of exactly 18 digits count as offered identifiers.
        const QStringList ids =
            m_made.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\d{18}$")));
        QCOMPARE(ids.size(), 3);
        const QStringList stored = Rows(DataPath(), QStringLiteral("select PrescriptionId from Prescription"));
        for (const QString& id : ids) {
            QVERIFY2(TPrescriptionRules::IsValidPrescriptionId(id, false), qPrintable(id));
            // An offered identifier must not already be stored, or a first redemption by hand
            // could not use it.
            QVERIFY(!stored.contains(id));
        }
    }

    void fillsTheCatalogueAndMasterData_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("medicines") << "select count(*) from TTT"
                                   << "300";
        // SQLite returns 1 for a true comparison, so rows of the form count(*) > n expect "1".
        QTest::newRow("accented medicine names") << "select count(*) > 50 from TTT where QAV_NEV glob '*[áéíóöőúüű]*'"
                                                 << "1";
        QTest::newRow("patients") << "select count(*) from Patient"
                                  << "30";
        QTest::newRow("doctor seals") << "select count(*) from DoctorSeal"
                                      << "10";
        QTest::newRow("users") << "select count(*) from Users where IsDeleted = 0"
                               << "3";
        QTest::newRow("disease codes of the sample list") << "select count(*) from BNO"
                                                          << "12";
        // Compared as text, so the leading zero must be kept.
        QTest::newRow("institution") << "select PartnerCode from KalvoSetting"
                                     << "0417";
        // Each of these rows checks one operation id, named by the row, that appears among the
        // stock lines.
        QTest::newRow("receipts") << "select count(*) > 2 from StockItem where OperationRef = 5"
                                  << "1";
        QTest::newRow("receipt corrections") << "select count(*) > 0 from StockItem where OperationRef = 7"
                                             << "1";
        QTest::newRow("hand-overs") << "select count(*) > 0 from StockItem where OperationRef = 15"
                                    << "1";
        QTest::newRow("take-backs") << "select count(*) > 0 from StockItem where OperationRef = 13"
                                    << "1";
        QTest::newRow("withdrawals") << "select count(*) > 0 from StockItem where OperationRef = 24"
                                     << "1";
        QTest::newRow("several expiry days") << "select count(distinct ExpirationDate) > 10 from StockItem"
                                             << "1";
        // Sums Quantity times the operation's Multiplier for each medicine and expiry date. No
        // such level may be negative.
        QTest::newRow("no stock below zero")
            << "select count(*) from (select TTTRef, ExpirationDate, sum(Quantity * Multiplier) as Level from "
               "StockItem join StockOperationType on StockOperationType.Id = StockItem.OperationRef group by "
               "TTTRef, ExpirationDate having Level < 0)"
            << "0";
    }
    void fillsTheCatalogueAndMasterData() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(Value(sql), expected);
    }

    void patientsAndPrescriptionsPassTheProgramsRules() {
        const QStringList patients = Rows(DataPath(), QStringLiteral("select Id from Patient"));
        QCOMPARE(patients.size(), 30);
        for (const QString& taj : patients)
            QVERIFY2(TTajNumber::IsValid(taj), qPrintable(taj));
        const QStringList prescriptions = Rows(DataPath(), QStringLiteral("select PrescriptionId from Prescription"));
        QVERIFY(!prescriptions.isEmpty());
        for (const QString& id : prescriptions)
            QVERIFY2(TPrescriptionRules::IsValidPrescriptionId(id, false), qPrintable(id));
    }

    // Admin has every right; the nurse redeems and handles stock but makes and reads no reports; the auditor
    // only reads reports.
    void usersHaveTheirRights() {
        // Admin's Rights must equal AllRights exactly, not merely include every bit.
        QCOMPARE(Value(QStringLiteral("select Rights from Users where LoginName = 'Admin'")).toInt(), int(AllRights));
        const int nurse = Value(QStringLiteral("select Rights from Users where LoginName = 'apolo'")).toInt();
        QVERIFY(nurse & RightPrescriptionHandling);
        QVERIFY(nurse & RightStockHandling);
        QVERIFY(!(nurse & RightReportCreation));
        QVERIFY(!(nurse & RightReports));
        // The auditor must have RightReports and nothing else.
        QCOMPARE(Value(QStringLiteral("select Rights from Users where LoginName = 'ellenor'")).toInt(),
                 int(RightReports));
    }

    // Each whole month before today's has the asked number; the earlier one is reported, the last one not.
    void prescriptionsPerMonth() {
        const QStringList months = Rows(DataPath(), QStringLiteral("select substr(RedemptionDate, 1, 7), count(*), "
                                                                   "sum(IsReported) from Prescription group by 1 "
                                                                   "order by 1"));
        // With --prescriptions 12 the earlier month shows 12 redeemed and 12 reported, the last
        // month 12 and 0. This slot runs before lastMonthCanBeReported, which reports the last
        // month.
        QCOMPARE(months, (QStringList{Month(2) + QStringLiteral("|12|12"), Month(1) + QStringLiteral("|12|0")}));
    }

    // The printed passwords log in; the nurse is refused the report, the administrator writes the last month's.
    void lastMonthCanBeReported() {
        const QString output = m_dir.filePath(QStringLiteral("Reports"));
        const QStringList report{QStringLiteral("report"),   QStringLiteral("create"),
                                 QStringLiteral("--month"),  Month(1),
                                 QStringLiteral("--output"), output};
        // The nurse's own printed password logs in, so the refusal comes from rights, shown by
        // exit 1 and the message.
        const TKalvoctlResult nurse = RunAs(QStringLiteral("apolo"), report);
        QCOMPARE(nurse.exitCode, 1);
        QVERIFY2(nurse.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(nurse.err));
        const TKalvoctlResult admin = RunAs(QStringLiteral("Admin"), report);
        QVERIFY2(admin.exitCode == 0, qPrintable(admin.err));
        // The report covers the last month's 12 prescriptions, after which none is left
        // unreported.
        QVERIFY2(admin.err.contains(QStringLiteral("12 tétel")), qPrintable(admin.err));
        QCOMPARE(Value(QStringLiteral("select count(*) from Prescription where IsReported = 0")), QStringLiteral("0"));
    }

    void secondRunIntoTheSameFolderIsRefused() {
        QFile database(QDir(DataPath()).filePath(QStringLiteral("Kalvo.db")));
        QVERIFY(database.open(QIODevice::ReadOnly));
        // Takes a hash of the database file's bytes, so the refused run below is shown to leave it
        // untouched.
        const QByteArray before = QCryptographicHash::hash(database.readAll(), QCryptographicHash::Sha256);
        database.close();
        const TKalvoctlResult again = Demo(QStringList{QStringLiteral("--data"), DataPath()} + DemoOptions);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("már van adatbázis")), qPrintable(again.err));
        // Nothing may be printed on standard output, so no new passwords appear.
        QVERIFY(again.out.isEmpty());
        QVERIFY(database.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(database.readAll(), QCryptographicHash::Sha256), before);
    }

    // The same seed gives the same rows (the password hashes aside); another seed other ones.
    void sameSeedSameData() {
        const QString again = DataPath(QStringLiteral("Again"));
        const TKalvoctlResult made = Demo(QStringList{QStringLiteral("--data"), again} + DemoOptions);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        // The columns compared leave out IsReported and the password hashes. The report made
        // earlier and the per-run hashes therefore do not break the comparison.
        for (const char* sql :
             {"select * from TTT order by ID", "select * from Patient order by Id",
              "select * from DoctorSeal order by SealNumber", "select * from KalvoSetting",
              "select * from DeliveryNote order by Id",
              "select Id, TTTRef, OperationRef, ExpirationDate, Quantity, StockDate, CreationDate from StockItem "
              "order by Id",
              "select Id, PrescriptionId, PatientRef, BNORef, DoctorSealRef, PrescriptionDate, RedemptionDate from "
              "Prescription order by Id",
              "select Name, LoginName, Rights from Users order by Id"}) {
            const QStringList first = Rows(DataPath(), QString::fromLatin1(sql));
            QVERIFY(!first.isEmpty());
            QCOMPARE(Rows(again, QString::fromLatin1(sql)), first);
        }
        const QString other = DataPath(QStringLiteral("Other"));
        QStringList options = DemoOptions;
        // Index 3 holds the seed value ("7" in DemoOptions), which becomes "8" here.
        options[3] = QStringLiteral("8");
        QCOMPARE(Demo(QStringList{QStringLiteral("--data"), other} + options).exitCode, 0);
        const QString patients = QStringLiteral("select Id, Name from Patient order by Id");
        // The patient rows must differ from the first folder's.
        QVERIFY(Rows(other, patients) != Rows(DataPath(), patients));
    }

    void hungarianHelpAndBadOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << "bemutató adatokkal";
        QTest::newRow("months not a number") << QStringList{QStringLiteral("--months"), QStringLiteral("három")} << 1
                                             << "Érvénytelen érték: --months három";
        QTest::newRow("no months") << QStringList{QStringLiteral("--months"), QStringLiteral("0")} << 1
                                   << "Érvénytelen érték";
    }
    void hungarianHelpAndBadOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        const QString folder = DataPath(QStringLiteral("Never"));
        // Each row runs into a folder named Never.
        const TKalvoctlResult result = Demo(QStringList{QStringLiteral("--data"), folder} + arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2((result.out + result.err).contains(text), qPrintable(result.out + result.err));
        // Neither help nor a refused option may create the data folder, so option checks come
        // before any file is written.
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(tst_KalvoctlDemo)
#include "tst_kalvoctl_demo.moc"
