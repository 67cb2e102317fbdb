#include "TLogCapture.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"

#include <QSqlQuery>
#include <QtTest>

// The data access operations of table Users.
class tst_UserQueries : public QObject {
    Q_OBJECT

private:
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));

    static TUser NewUser() {
        return TUser(TUser::UndefinedId(), QStringLiteral("Kiss Éva"), QStringLiteral("keva"),
                     QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g"),
                     TDateTime::FromYmd(2024, 7, 1), TDateTime::FromYmd(2024, 5, 1), TDateTime(), true,
                     RightStockHandling | RightReports);
    }

private slots:
    void init() { TAppContext::SetClock(std::make_unique<TFixedClock>(m_now)); }
    void cleanup() { TAppContext::Reset(); }

    void putUser_data() {
        QTest::addColumn<int>("currentUserId");
        QTest::newRow("nobody logged in") << 0;
        QTest::newRow("administrator logged in") << 1;
    }

    void putUser() {
        QFETCH(int, currentUserId);
        TTestDatabase db;
        db.DataAccess().SetCurrentUserId(currentUserId);
        const TUser user = NewUser();
        db.DataAccess().PutUser(user);

        QSqlQuery query = db.DataAccess().Prepare(QStringLiteral("select * from Users where LoginName = 'keva'"));
        TDataAccess::Execute(query);
        QVERIFY(query.next());
        QVERIFY(TDataAccess::FieldInt(query, "Id") > 1);
        QCOMPARE(TDataAccess::FieldText(query, "Name"), user.Name);
        QCOMPARE(TDataAccess::FieldText(query, "PasswordHash"), user.PasswordHash);
        QCOMPARE(TDataAccess::FieldDateTime(query, "PasswordExpired"), user.PasswordExpired);
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), user.Created);
        QCOMPARE(TDataAccess::FieldDateTime(query, "LastLoginDate"), TDateTime());
        QCOMPARE(TDataAccess::FieldBool(query, "IsClosedLogin"), true);
        QCOMPARE(TDataAccess::FieldInt(query, "Rights"), RightStockHandling | RightReports);
        QCOMPARE(TDataAccess::FieldInt(query, "LastModifier"), currentUserId);
        QCOMPARE(TDataAccess::FieldDateTime(query, "LastModified"), m_now);
        QCOMPARE(TDataAccess::FieldBool(query, "IsDeleted"), false);
        QCOMPARE(query.value(QStringLiteral("IsDeleted")).toInt(), 0);
        QVERIFY(!query.next());
    }

    void putUserTraceHidesTheHash() {
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        QCOMPARE(&dataAccess, &db.DataAccess());
        dataAccess.Connection();
        const TUser user = NewUser();
        TLogCapture log;
        dataAccess.PutUser(user);
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 (QStringList{QStringLiteral("ENTER: TDataAccess.PutUser(%1)").arg(user.ToString()),
                              QStringLiteral("RETURN: TDataAccess.PutUser")}));
        QVERIFY(log.Messages(QStringLiteral("TRACE")).first().contains(QStringLiteral("'***'")));
        for (const QString& line : log.Lines())
            QVERIFY2(!line.contains(QStringLiteral("argon2")), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(tst_UserQueries)
#include "tst_userqueries.moc"
