/*
 * Runs kalvoctl stock as a binary over one data folder that TKalvoctlDataFolder creates with init
 * and then fills once. The fill adds a user without the stock right, three medicines, and stock
 * lines whose days are offsets from m_today. stock_data builds the expected tab-separated rows
 * with Row() and Day(), and stock() compares them after the header line. Later slots check the
 * one-line error output for bad options, the rights refusal and the help texts.
 */
#include "TKalvoctlDataFolder.h"
#include "core/business/TUser.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

// kalvoctl stock, run as the real binary over a data folder made by init. The program counts "today" by the
// system clock, so the stock lines are dated around the real today.
class tst_kalvoctl_stock : public QObject {
    Q_OBJECT

    TKalvoctlDataFolder m_folder{QStringLiteral(KALVOCTL_PATH)};
    // Taken once when the test object is built, and used both to write the stock lines and to
    // compute the expected dates.
    const QDate m_today = QDate::currentDate();

    using Result = TKalvoctlResult;

    // For example, Day(-3) is the date three days before m_today, written as yyyy-MM-dd.
    QString Day(int offset) const { return m_today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    static QString Row(int tttRef, const QString& name, const QString& expiry, const QString& quantity,
                       const QString& stockDate) {
        // The multi-argument arg fills %2 to %5 in one pass, so a percent sign inside a name is
        // not read as a marker.
        return QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(tttRef).arg(name, expiry, quantity, stockDate);
    }
    // Empty parts are dropped, so a trailing newline adds no line.
    static QStringList Lines(const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    static QString Header() { return QStringLiteral("TTTRef\tTTTName\tExpirationDate\tQuantity\tStockDate"); }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.Create());
        // The lambda captures this so that it can use m_today for the stock line days.
        QVERIFY(m_folder.Fill([this](QSqlQuery& q) {
            // A user without the stock handling right (patients only).
            QVERIFY(InsertTestUser(q, QStringLiteral("Páciens"), QStringLiteral("Paciens"), QStringLiteral("Paciens1"),
                                   RightPatientAdmin));
            // Each medicine is valid over a wide range of dates. The first name carries a real
            // tab, which the output has to turn into a blank.
            QVERIFY(q.exec(QStringLiteral("insert into TTT (QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV) values "
                                          "('100', '20000101', '29991231', 'Ágyas\tkenőcs'), "
                                          "('200', '20000101', '29991231', 'Béta tabletta'), "
                                          "('300', '20000101', '29991231', 'Cé kapszula')")));
            // (medicine, operation, quantity, expiry, stock day) relative to today.
            const QList<TTestStockLine> lines{
                {3, 5, 7, 30, -20},     // the same expiry day as medicine 2, its line written first
                {1, 5, 10, 400, -30},   // receipt
                {1, 16, 4, 400, -2},    // redemption: 6 left
                {1, 1, 2.5, -3, -60},   // opening stock, expired three days ago
                {2, 1, 3, 30, -10},     // expiring within the warning period
                {2, 24, 3, 30, -1},     // withdrawn: 0 left
                {2, 5, 1000000, 90, 5}, // received for a later day
            };
            // Turns each tuple's offsets into dates from m_today before inserting the rows.
            QVERIFY(InsertTestStockLines(q, m_today, lines));
        }));
    }

    void stock_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("rows");
        // A tab in a name becomes a blank, so that it does not break the table.
        const QString alfa = QStringLiteral("Ágyas kenőcs");
        const QString beta = QStringLiteral("Béta tabletta");
        // The fractional 2.5 must print as "2.5".
        const QString expired = Row(1, alfa, Day(-3), QStringLiteral("2.5"), Day(-60));
        // The withdrawal at -1 leaves 0, and this row disappears under --positive.
        const QString gone = Row(2, beta, Day(30), QStringLiteral("0"), Day(-1));
        // The receipt of 10 at -30 minus the redemption of 4 at -2 leaves 6, dated by the later
        // line.
        const QString left = Row(1, alfa, Day(400), QStringLiteral("6"), Day(-2));
        // Dated five days ahead, so it appears only when --date reaches that day.
        const QString later = Row(2, beta, Day(90), QStringLiteral("1000000"), Day(5));
        // Rows of the same expiry day follow the medicine's number, whichever was written first.
        const QString cee = Row(3, QStringLiteral("Cé kapszula"), Day(30), QStringLiteral("7"), Day(-20));
        // Rows are ordered by expiry, and the two rows expiring at +30 are ordered by medicine
        // number.
        QTest::newRow("today, every line") << QStringList{} << QStringList{expired, gone, cee, left};
        QTest::newRow("positive") << QStringList{QStringLiteral("--positive")} << QStringList{expired, cee, left};
        // Medicine 2's future receipt is excluded by today's date, so only the exhausted line
        // remains.
        QTest::newRow("one medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("2")}
                                      << QStringList{gone};
        QTest::newRow("not expired") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("1")}
                                     << QStringList{gone, cee, left};
        // The row expiring at +400 falls outside the warning period that the +30 rows are inside.
        QTest::newRow("expiring and expired")
            << QStringList{QStringLiteral("--expiry-filter=2")} << QStringList{expired, gone, cee};
        QTest::newRow("expired") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("3")}
                                 << QStringList{expired};
        // The +90 row sorts between the +30 rows and the +400 row.
        QTest::newRow("a later day") << QStringList{QStringLiteral("--date"), Day(5)}
                                     << QStringList{expired, gone, cee, later, left};
        // At -5 neither the -2 redemption nor the -1 withdrawal has happened yet, so the
        // quantities are the earlier 3 and 10.
        QTest::newRow("an earlier day") << QStringList{QStringLiteral("--date"), Day(-5), QStringLiteral("--positive")}
                                        << QStringList{expired, Row(2, beta, Day(30), QStringLiteral("3"), Day(-10)),
                                                       cee, Row(1, alfa, Day(400), QStringLiteral("10"), Day(-30))};
    }
    void stock() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, rows);
        const Result r = m_folder.Run(QStringList{QStringLiteral("stock")} + options);
        QCOMPARE(r.exitCode, 0);
        // Stderr must stay empty on success.
        QCOMPARE(r.err, QString());
        QCOMPARE(Lines(r.out), QStringList{Header()} + rows);
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // A real format with an impossible day, which is rejected like a malformed date.
        QTest::newRow("date") << QStringList{QStringLiteral("--date"), QStringLiteral("2024-02-30")}
                              << QStringLiteral("Érvénytelen dátum: „2024-02-30”");
        QTest::newRow("date format") << QStringList{QStringLiteral("--date"), QStringLiteral("2024.05.06")}
                                     << QStringLiteral("Érvénytelen dátum");
        QTest::newRow("medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("abc")}
                                  << QStringLiteral("Érvénytelen gyógyszer-azonosító: „abc”");
        QTest::newRow("medicine zero") << QStringList{QStringLiteral("--medicine"), QStringLiteral("0")}
                                       << QStringLiteral("Érvénytelen gyógyszer-azonosító");
        // The filter takes only 1, 2 or 3, so 4 is refused.
        QTest::newRow("expiry filter") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("4")}
                                       << QStringLiteral("Érvénytelen lejárati szűrő: „4”");
    }
    void badInput() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const Result r = m_folder.Run(QStringList{QStringLiteral("stock")} + options);
        QCOMPARE(r.exitCode, 1);
        // The message must come after the error prefix and fill a single stderr line.
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ") + message), qPrintable(r.err));
        QCOMPARE(Lines(r.err).size(), 1);
        QCOMPARE(r.out, QString());
    }

    void needsStockHandlingRight() {
        const Result r = m_folder.Run({QStringLiteral("stock")}, QStringLiteral("Paciens"), QStringLiteral("Paciens1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        // An empty user name is refused as well, and nothing is printed to stdout.
        const Result anonymous = m_folder.Run({QStringLiteral("stock")}, QString());
        QCOMPARE(anonymous.exitCode, 1);
        QCOMPARE(anonymous.out, QString());
    }

    void help() {
        const Result r = m_folder.Run({QStringLiteral("stock"), QStringLiteral("--help")}, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("--expiry-filter")));
        // The top-level usage must list the stock synopsis with its options.
        const Result usage = m_folder.Run({QStringLiteral("--help")}, QString());
        QVERIFY(usage.out.contains(QStringLiteral("stock [--date")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_stock)
#include "tst_kalvoctl_stock.moc"
