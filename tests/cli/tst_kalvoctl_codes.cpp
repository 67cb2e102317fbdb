/*
 * Runs the real kalvoctl codes command against one data folder that initTestCase creates, after
 * adding a second user, Raktar, who has stock and prescription handling rights. Codes puts "codes"
 * in front of each argument list and runs it as Admin with the folder's admin password unless
 * another user is given. The slots share that folder and Qt runs them in declaration order. So
 * addDisableEnable leaves T1 added and enabled, and every refusals row then checks that no T2 was
 * ever added.
 */
#include "TKalvoctlDataFolder.h"
#include "core/business/TUser.h"

#include <QSqlQuery>
#include <QTest>

// kalvoctl codes, run as the real binary over a data folder made by init: any logged-in user lists the code
// tables, only a user administrator changes them.
class tst_kalvoctl_codes : public QObject {
    Q_OBJECT

    TKalvoctlDataFolder m_folder{QStringLiteral(KALVOCTL_PATH)};

    using Result = TKalvoctlResult;

    Result Codes(const QStringList& arguments, const QString& user = QStringLiteral("Admin"),
                 const QString& password = QString::fromUtf8(TKalvoctlDataFolder::AdminPassword)) {
        // The folder's Run takes the login and password for each call, so one folder serves both
        // users.
        return m_folder.Run(QStringList{QStringLiteral("codes")} + arguments, user, password);
    }
    // Empty parts are dropped, so a trailing newline adds no entry.
    static QStringList Lines(const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.Create());
        // Fill hands the lambda a query on the folder's database. Only Raktar is added.
        QVERIFY(m_folder.Fill([](QSqlQuery& q) {
            QVERIFY(InsertTestUser(q, QStringLiteral("Raktáros"), QStringLiteral("Raktar"), QStringLiteral("Raktar1"),
                                   RightStockHandling | RightPrescriptionHandling));
        }));
    }

    // The administrator adds the insurer's correction code and disables it again; the list shows each step.
    void addDisableEnable() {
        const Result tables = Codes({QStringLiteral("list")});
        QCOMPARE(tables.exitCode, 0);
        QCOMPARE(Lines(tables.out).first(), QStringLiteral("TransactionType\tForgalmi kódok"));
        // The table list has four lines. Each is a table name, a tab and its title, with
        // TransactionType first.
        QCOMPARE(Lines(tables.out).size(), 4);

        const Result added = Codes({QStringLiteral("add"), QStringLiteral("TransactionType"), QStringLiteral("T1"),
                                    QStringLiteral("Korrekció")});
        QCOMPARE(added.exitCode, 0);
        QVERIFY2(added.err.contains(QStringLiteral("A(z) T1 kód felvéve.")), qPrintable(added.err));
        const QStringList before{"T0\tNormál vényforgalom\taktív", "T1\tKorrekció\taktív",
                                 "T5\tKorábbi időszak utólag jelentett vénye\taktív"};
        // After the add, listing the table shows T1 between T0 and T5, each line as code, name and
        // state.
        QCOMPARE(Lines(Codes({QStringLiteral("list"), QStringLiteral("TransactionType")}).out), before);

        QCOMPARE(Codes({QStringLiteral("disable"), QStringLiteral("TransactionType"), QStringLiteral("T1")}).exitCode,
                 0);
        // The table name is given in lower case here, so the lookup must ignore case. at(1) is
        // T1's line, which now shows it disabled.
        QCOMPARE(Lines(Codes({QStringLiteral("list"), QStringLiteral("transactiontype")}).out).at(1),
                 QStringLiteral("T1\tKorrekció\tletiltva"));
        QCOMPARE(Codes({QStringLiteral("enable"), QStringLiteral("TransactionType"), QStringLiteral("T1")}).exitCode,
                 0);
        // Enabling again must bring back exactly the list from before the disable.
        QCOMPARE(Lines(Codes({QStringLiteral("list"), QStringLiteral("TransactionType")}).out), before);
    }

    // A user without the user administration right lists, but changes nothing; bad input is refused in Hungarian.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        // Each row is the arguments, who runs them, the expected exit code and a text expected on
        // either output. Raktar may list, with exit 0.
        QTest::newRow("list without the right")
            << QStringList{"list", "IdentityType"} << "Raktar" << 0 << "01\tTAJ szám\taktív";
        QTest::newRow("add without the right")
            << QStringList{"add", "TransactionType", "T2", "Javítás"} << "Raktar" << 1 << "jogosultság";
        QTest::newRow("disable without the right")
            << QStringList{"disable", "ORSZAG", "348"} << "Raktar" << 1 << "jogosultság";
        QTest::newRow("unknown table") << QStringList{"list", "Vények"} << "Admin" << 1
                                       << "Ismeretlen kódtábla: Vények!";
        // T22 has three characters, one over the limit the message states.
        QTest::newRow("code too long") << QStringList{"add", "TransactionType", "T22", "X"} << "Admin" << 1
                                       << "A kód legfeljebb 2 karakter lehet!";
        // T0 is refused even to the administrator, because the program uses it itself.
        QTest::newRow("program code") << QStringList{"disable", "TransactionType", "T0"} << "Admin" << 1
                                      << "A(z) T0 kódot a program maga használja, ezért nem tiltható le!";
        QTest::newRow("missing name") << QStringList{"add", "TransactionType", "T3"} << "Admin" << 1
                                      << "Használat: kalvoctl codes add TÁBLA KÓD MEGNEVEZÉS";
        QTest::newRow("unknown operation") << QStringList{"delete", "TransactionType", "T3"} << "Admin" << 1
                                           << "Adja meg a műveletet: list, add, disable vagy enable!";
        // Help exits with 0 and shows the disable usage.
        QTest::newRow("help") << QStringList{"--help"} << "Admin" << 0 << "disable TÁBLA KÓD";
    }

    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        // Raktar logs in with its own password, every other row with the admin password.
        const Result r = Codes(arguments, user,
                               user == QLatin1String("Raktar") ? QStringLiteral("Raktar1")
                                                               : QString::fromUtf8(TKalvoctlDataFolder::AdminPassword));
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
        // Nothing was added.
        QVERIFY(!Codes({QStringLiteral("list"), QStringLiteral("TransactionType")}).out.contains(QStringLiteral("T2")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_codes)
#include "tst_kalvoctl_codes.moc"
