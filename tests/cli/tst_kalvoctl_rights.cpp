#include "TActionRightExpectation.h"
#include "TKalvoctlDataFolder.h"
#include "core/business/TActionRights.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

// kalvoctl asks for each subcommand the right the rights table gives it: for each right on its own, a user holding
// only that right can run exactly the subcommands the expectation allows, run as the real binary.
class tst_kalvoctl_rights : public QObject {
    Q_OBJECT

    TKalvoctlDataFolder m_folder{QStringLiteral(KALVOCTL_PATH)};

    static QString LoginOf(int32_t right) { return QStringLiteral("jog%1").arg(right); }
    static QString PasswordOf(int32_t right) { return QStringLiteral("Jelszo-%1").arg(right); }

    // For each subcommand of the table, arguments that get it past its own option checks to the login and then
    // change nothing that a later run would notice (a missing input file, a month that cannot be reported, a new
    // password the rules refuse, a file in the test's folder).
    QMap<QString, QStringList> Probes() const {
        const QString report = QStringLiteral("report");
        const QString month = QStringLiteral("--month");
        return {
            {"passwd", {"passwd"}},
            {"reindex", {"reindex"}},
            // The check only reads; the backup goes into the test's folder; the restore finds no file.
            {"check", {"check"}},
            {"backup", {"backup", "--output", m_folder.FilePath(QStringLiteral("mentes.zip"))}},
            {"restore", {"restore", "--yes", m_folder.FilePath(QStringLiteral("nincs.zip"))}},
            {"import-tessel", {"import-tessel", m_folder.FilePath(QStringLiteral("nincs.mdb"))}},
            {"import-bno", {"import-bno", m_folder.FilePath(QStringLiteral("nincs.csv"))}},
            {"check-duplicates", {"check-duplicates"}},
            {"stock", {"stock"}},
            {"stock-report", {"stock-report", "--output", m_folder.FilePath(QStringLiteral("keszlet.xlsx"))}},
            {"report create", {report, "create", month, "2000-01"}},
            {"report export", {report, "export", month, "2000-01"}},
            {"report merge", {report, "merge", month, "2000-01"}},
            // An existing code cannot be added again, T0 cannot be disabled, and enabling it leaves it as it is.
            {"codes list", {"codes", "list"}},
            {"codes add", {"codes", "add", "TransactionType", "T5", "Teszt"}},
            {"codes disable", {"codes", "disable", "TransactionType", "T0"}},
            {"codes enable", {"codes", "enable", "TransactionType", "T0"}},
        };
    }

    // The subcommands kalvoctl lists in its usage text.
    static QStringList UsageCommands(const QString& usage) {
        QStringList names;
        for (const QString& line : usage.split(QLatin1Char('\n'))) {
            // "  synopsis" lines; the summaries below them stand deeper.
            if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
                names << line.trimmed().section(QLatin1Char(' '), 0, 0);
        }
        return names;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.Create());
        QVERIFY(m_folder.Fill([](QSqlQuery& query) {
            for (const int32_t right : ActionRightExpectation::SingleRights())
                QVERIFY(InsertTestUser(query, LoginOf(right), LoginOf(right), PasswordOf(right), right));
        }));
    }

    // Every subcommand that logs in has its row, and every row of the table a subcommand and a probe here.
    void everySubcommandHasItsRow() {
        const TKalvoctlResult usage = RunKalvoctl(QStringLiteral(KALVOCTL_PATH), {QStringLiteral("--help")});
        QCOMPARE(usage.exitCode, 0);
        const QStringList commands = UsageCommands(usage.out);
        QVERIFY2(commands.contains(QStringLiteral("reindex")), qPrintable(usage.out));
        QSet<QString> tableCommands;
        for (const TActionRight& row : TActionRights::Table()) {
            if (row.Host != TActionHost::Kalvoctl)
                continue;
            const QString name = QLatin1String(row.Name);
            tableCommands << name.section(QLatin1Char(' '), 0, 0);
            QVERIFY2(Probes().contains(name), qPrintable(name));
            QVERIFY2(commands.contains(name.section(QLatin1Char(' '), 0, 0)), qPrintable(name));
        }
        for (const QString& command : commands)
            QVERIFY2(tableCommands.contains(command) ||
                         ActionRightExpectation::KalvoctlWithoutLogin().contains(command),
                     qPrintable(command));
    }

    void eachRightRunsExactlyItsSubcommands_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("command");
        for (const int32_t right : ActionRightExpectation::SingleRights()) {
            for (const TActionRight& row : TActionRights::Table()) {
                if (row.Host == TActionHost::Kalvoctl)
                    QTest::addRow("%s, %s", qPrintable(ActionRightExpectation::RightName(right)), row.Name)
                        << int(right) << QString::fromLatin1(row.Name);
            }
        }
    }

    void eachRightRunsExactlyItsSubcommands() {
        QFETCH(int, right);
        QFETCH(QString, command);
        const TKalvoctlResult r = RunKalvoctl(
            QStringLiteral(KALVOCTL_PATH),
            QStringList{QStringLiteral("--ini"), m_folder.IniFileName(), QStringLiteral("--user"), LoginOf(right)} +
                Probes().value(command),
            {{QStringLiteral("KALVO_PASSWORD"), PasswordOf(right)}, {QStringLiteral("KALVO_NEW_PASSWORD"), "a"}},
            m_folder.FilePath(QString()));
        const bool refused = r.err.contains(QStringLiteral("nincs jogosultsága ehhez a művelethez"));
        const bool allowed = ActionRightExpectation::IsAllowed(right, QStringLiteral("kalvoctl ") + command);
        QVERIFY2(refused != allowed, qPrintable(r.err));
        if (refused) {
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.out, QString());
        } else {
            // Past the login the probe fails on its own ground or succeeds, but never for the login.
            QVERIFY2(!r.err.contains(QStringLiteral("Azonosítási hiba")), qPrintable(r.err));
        }
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_rights)
#include "tst_kalvoctl_rights.moc"
