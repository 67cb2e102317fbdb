#include "core/base/TPasswordHash.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// kalvoctl stock, run as the real binary over a data folder made by init. The program counts "today" by the
// system clock, so the stock lines are dated around the real today.
class tst_kalvoctl_stock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    const QDate m_today = QDate::currentDate();

    struct Result {
        int exitCode;
        QString out;
        QString err;
    };

    Result Run(const QStringList& arguments, const QString& user = QStringLiteral("Admin"),
               const QString& password = QStringLiteral("Első1")) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KALVO_PASSWORD"), password);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        QStringList all{QStringLiteral("--ini"), m_ini};
        if (!user.isEmpty())
            all << QStringLiteral("--user") << user;
        process.start(QStringLiteral(KALVOCTL_PATH), all + arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000))
            qFatal("kalvoctl did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    static QString Stored(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-ddT00:00:00.000")); }
    QString Day(int offset) const { return m_today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

    static QString Row(int tttRef, const QString& name, const QString& expiry, const QString& quantity,
                       const QString& stockDate) {
        return QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(tttRef).arg(name, expiry, quantity, stockDate);
    }
    static QStringList Lines(const QString& out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    static QString Header() { return QStringLiteral("TTTRef\tTTTName\tExpirationDate\tQuantity\tStockDate"); }

private slots:
    void initTestCase() {
        m_ini = m_dir.filePath(QStringLiteral("Kalvo.ini"));
        QFile file(m_ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Application]\nData=" + m_dir.filePath(QStringLiteral("Data")).toUtf8() + "\n");
        file.close();
        QCOMPARE(Run({QStringLiteral("init")}, QString()).exitCode, 0);

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("Data/Kalvo.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("update Users set PasswordExpired = '2999-12-31T00:00:00.000'")));
        // A user without the stock handling right (patients only).
        QVERIFY(q.prepare(QStringLiteral(
            "insert into Users (Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, IsClosedLogin, "
            "Rights, LastModifier, LastModified, IsDeleted) values ('Páciens', 'Paciens', :Hash, "
            "'2999-12-31T00:00:00.000', '2026-01-01T00:00:00.000', '1899-12-30T00:00:00.000', 0, 2, 0, "
            "'2026-01-01T00:00:00.000', 0)")));
        q.bindValue(QStringLiteral(":Hash"), TPasswordHash::HashForStorage(QStringLiteral("Paciens1")));
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral("insert into TTT (QAV_TTT, QAV_KEZD, QAV_VEGE, QAV_NEV) values "
                                      "('100', '20000101', '29991231', 'Ágyas\tkenőcs'), "
                                      "('200', '20000101', '29991231', 'Béta tabletta')")));
        // (medicine, operation, quantity, expiry, stock day) relative to today.
        const struct {
            int tttRef, operation;
            double quantity;
            int expiry, stockDay;
        } lines[] = {
            {1, 5, 10, 400, -30},   // receipt
            {1, 16, 4, 400, -2},    // redemption: 6 left
            {1, 1, 2.5, -3, -60},   // opening stock, expired three days ago
            {2, 1, 3, 30, -10},     // expiring within the warning period
            {2, 24, 3, 30, -1},     // withdrawn: 0 left
            {2, 5, 1000000, 90, 5}, // received for a later day
        };
        QVERIFY(q.prepare(QStringLiteral("insert into StockItem (StockItemRef, BatchId, OperationRef, TTTRef, "
                                         "ExpirationDate, Quantity, DeliveryNoteRef, PrescriptionRef, StockDate, "
                                         "CreationDate, LastModifier, LastModified) values (1, 1, :Op, :TTT, :Exp, "
                                         ":Qty, -1, -1, :Day, :Day, 1, :Day)")));
        for (const auto& line : lines) {
            q.bindValue(QStringLiteral(":Op"), line.operation);
            q.bindValue(QStringLiteral(":TTT"), line.tttRef);
            q.bindValue(QStringLiteral(":Exp"), Stored(m_today.addDays(line.expiry)));
            q.bindValue(QStringLiteral(":Qty"), line.quantity);
            q.bindValue(QStringLiteral(":Day"), Stored(m_today.addDays(line.stockDay)));
            QVERIFY(q.exec());
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }

    void stock_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("rows");
        // A tab in a name becomes a blank, so that it does not break the table.
        const QString alfa = QStringLiteral("Ágyas kenőcs");
        const QString beta = QStringLiteral("Béta tabletta");
        const QString expired = Row(1, alfa, Day(-3), QStringLiteral("2.5"), Day(-60));
        const QString gone = Row(2, beta, Day(30), QStringLiteral("0"), Day(-1));
        const QString left = Row(1, alfa, Day(400), QStringLiteral("6"), Day(-2));
        const QString later = Row(2, beta, Day(90), QStringLiteral("1000000"), Day(5));
        QTest::newRow("today, every line") << QStringList{} << QStringList{expired, gone, left};
        QTest::newRow("positive") << QStringList{QStringLiteral("--positive")} << QStringList{expired, left};
        QTest::newRow("one medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("2")}
                                      << QStringList{gone};
        QTest::newRow("not expired") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("1")}
                                     << QStringList{gone, left};
        QTest::newRow("expiring and expired")
            << QStringList{QStringLiteral("--expiry-filter=2")} << QStringList{expired, gone};
        QTest::newRow("expired") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("3")}
                                 << QStringList{expired};
        QTest::newRow("a later day") << QStringList{QStringLiteral("--date"), Day(5)}
                                     << QStringList{expired, gone, later, left};
        QTest::newRow("an earlier day") << QStringList{QStringLiteral("--date"), Day(-5), QStringLiteral("--positive")}
                                        << QStringList{expired, Row(2, beta, Day(30), QStringLiteral("3"), Day(-10)),
                                                       Row(1, alfa, Day(400), QStringLiteral("10"), Day(-30))};
    }
    void stock() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, rows);
        const Result r = Run(QStringList{QStringLiteral("stock")} + options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QCOMPARE(Lines(r.out), QStringList{Header()} + rows);
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << QStringList{QStringLiteral("--date"), QStringLiteral("2024-02-30")}
                              << QStringLiteral("Érvénytelen dátum: „2024-02-30”");
        QTest::newRow("date format") << QStringList{QStringLiteral("--date"), QStringLiteral("2024.05.06")}
                                     << QStringLiteral("Érvénytelen dátum");
        QTest::newRow("medicine") << QStringList{QStringLiteral("--medicine"), QStringLiteral("abc")}
                                  << QStringLiteral("Érvénytelen gyógyszer-azonosító: „abc”");
        QTest::newRow("medicine zero") << QStringList{QStringLiteral("--medicine"), QStringLiteral("0")}
                                       << QStringLiteral("Érvénytelen gyógyszer-azonosító");
        QTest::newRow("expiry filter") << QStringList{QStringLiteral("--expiry-filter"), QStringLiteral("4")}
                                       << QStringLiteral("Érvénytelen lejárati szűrő: „4”");
    }
    void badInput() {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const Result r = Run(QStringList{QStringLiteral("stock")} + options);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Hiba: ") + message), qPrintable(r.err));
        QCOMPARE(Lines(r.err).size(), 1);
        QCOMPARE(r.out, QString());
    }

    void needsStockHandlingRight() {
        const Result r = Run({QStringLiteral("stock")}, QStringLiteral("Paciens"), QStringLiteral("Paciens1"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nincs jogosultsága")), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        const Result anonymous = Run({QStringLiteral("stock")}, QString());
        QCOMPARE(anonymous.exitCode, 1);
        QCOMPARE(anonymous.out, QString());
    }

    void help() {
        const Result r = Run({QStringLiteral("stock"), QStringLiteral("--help")}, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("--expiry-filter")));
        const Result usage = Run({QStringLiteral("--help")}, QString());
        QVERIFY(usage.out.contains(QStringLiteral("stock [--date")));
    }
};

QTEST_GUILESS_MAIN(tst_kalvoctl_stock)
#include "tst_kalvoctl_stock.moc"
