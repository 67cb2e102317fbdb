/*
 * Tests the user business rules with Qt Test: the wait the login throttle imposes after failed
 * logins, the field values of a newly created user, rights checks against a bit mask, and sorting
 * a user list by a property given as text. Each data-driven check pairs a _data slot, which adds
 * named rows, with a slot that reads one row at a time through QFETCH. MakeUser varies only the
 * fields that the sort rows compare, and Ids reads the list back in its current order.
 */
#include "core/base/TClock.h"
#include "core/business/TLoginThrottle.h"
#include "core/business/TUserList.h"
#include "core/services/TAppContext.h"

#include <QTest>

class tst_Users : public QObject {
    Q_OBJECT

    static std::unique_ptr<TUser> MakeUser(int id, const QString& name, const QString& login, bool closed) {
        // Only the id, name, login and closed flag vary; the other string, the three dates and the
        // final integer stay empty or zero, so the sort results depend only on the varied fields.
        return std::make_unique<TUser>(id, name, login, QString(), TDateTime(), TDateTime(), TDateTime(), closed, 0);
    }

    // The ids come back in list order, so a comparison against them checks the order as well as
    // which users are present.
    static QList<int> Ids(const TUserList& list) {
        QList<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.GetItem(i)->Id;
        return ids;
    }

private slots:
    // After failed logins: 1 s, doubling, never more than 30 s.
    void loginWaits_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        // The expected wait is 2^(failures-1) seconds, and no failures means no wait. Six failures
        // would give 32 s, which the cap cuts to 30.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("4") << 4 << 8;
        QTest::newRow("5") << 5 << 16;
        QTest::newRow("6") << 6 << 30;
        QTest::newRow("7") << 7 << 30;
        QTest::newRow("a thousand") << 1000 << 30;
    }
    void loginWaits() {
        QFETCH(int, failures);
        QFETCH(int, seconds);
        // WaitSeconds depends only on the count; RemainingSeconds then measures the time left from
        // the moment of the failure.
        QCOMPARE(TLoginThrottle::WaitSeconds(failures), seconds);
        const TDateTime failed = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        // TDateTime holds days as a double, so an offset in seconds is divided by 86400 and added
        // to the day value.
        const auto after = [&](double s) { return TDateTime(failed.Days() + s / 86400.0); };
        const TLoginFailure failure{failures, failed};
        QCOMPARE(TLoginThrottle::RemainingSeconds(failure, failed), seconds);
        // Once the full wait has passed, the result is zero. An hour later it is still zero, never
        // negative.
        QCOMPARE(TLoginThrottle::RemainingSeconds(failure, after(seconds)), 0);
        QCOMPARE(TLoginThrottle::RemainingSeconds(failure, after(seconds + 3600)), 0);
        // A clock set back since the failure waits no longer than the wait itself.
        QCOMPARE(TLoginThrottle::RemainingSeconds(failure, after(-3600)), seconds);
    }

    void newUserDefaults() {
        const TDateTime now = TDateTime::FromDateTime(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
        // Constructing a user from a time stamp puts that time into Created and leaves every other
        // date zero.
        const TUser user(now);
        QVERIFY(user.IsIdUndefined());
        QCOMPARE(user.Created, now);
        QVERIFY(user.PasswordExpired.IsZero());
        QVERIFY(user.LastLoginDate.IsZero());
        QCOMPARE(user.IsClosedLogin, false);
        QCOMPARE(user.Rights, 0);
        // An undefined id shows as -1 in the text form.
        QCOMPARE(user.ToString().left(9), QStringLiteral("TUser(-1,"));
    }

    void hasRight_data() {
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << 0 << int(RightUserAdmin) << false;
        QTest::newRow("single bit") << int(RightStockHandling) << int(RightStockHandling) << true;
        QTest::newRow("other bit") << int(RightReports) << int(RightStockHandling) << false;
        // HasRight is true only when every bit of the requested mask is set. Holding one of the
        // two requested bits is not enough.
        QTest::newRow("several bits, one missing")
            << int(RightUserAdmin) << (RightUserAdmin | RightPatientAdmin) << false;
        QTest::newRow("several bits, all set")
            << (RightUserAdmin | RightPatientAdmin | RightMasterData) << (RightUserAdmin | RightPatientAdmin) << true;
        QTest::newRow("all rights") << int(AllRights) << int(RightMasterData) << true;
    }
    void hasRight() {
        QFETCH(int, rights);
        QFETCH(int, right);
        QFETCH(bool, expected);
        TUser user;
        user.Rights = rights;
        QCOMPARE(user.HasRight(right), expected);
    }

    void sorting_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("expected");
        // The property name is matched without regard to case ("Name", "name", "LOGINNAME"). The
        // expected order 3, 1, 2, 4 (BALOGH, Kiss, kovács, Ábel) shows that case is ignored and
        // that the accented Á comes after the plain letters.
        QTest::newRow("name") << "Name" << false << QList<int>{3, 1, 2, 4};
        QTest::newRow("name descending") << "name" << true << QList<int>{4, 2, 1, 3};
        // The logins A, b, c, d belong to ids 4, 3, 2, 1, so the login comparison also ignores
        // case.
        QTest::newRow("login") << "LOGINNAME" << false << QList<int>{4, 3, 2, 1};
        // In ascending order, closed logins (true) come before open ones.
        QTest::newRow("closed logins first") << "IsClosedLogin" << false << QList<int>{2, 2, 1, 1};
        // A property the list does not sort by falls back to ordering by id, and descending
        // reverses that fallback.
        QTest::newRow("unknown sorts by id") << "Rights" << false << QList<int>{1, 2, 3, 4};
        QTest::newRow("unknown descending") << "" << true << QList<int>{4, 3, 2, 1};
    }
    void sorting() {
        QFETCH(QString, property);
        QFETCH(bool, descending);
        QFETCH(QList<int>, expected);
        TUserList list;
        list.Add(MakeUser(2, QStringLiteral("kovács"), QStringLiteral("c"), true));
        list.Add(MakeUser(4, QStringLiteral("Ábel"), QStringLiteral("A"), false));
        list.Add(MakeUser(1, QStringLiteral("Kiss"), QStringLiteral("d"), false));
        list.Add(MakeUser(3, QStringLiteral("BALOGH"), QStringLiteral("b"), true));
        list.Sort(TSortProperty{property, descending});
        if (property == QLatin1String("IsClosedLogin")) {
            // Equal keys may come in any order: compare the suspended flags only.
            QList<int> flags;
            for (int i = 0; i < list.Count(); ++i)
                flags << (list.GetItem(i)->IsClosedLogin ? 2 : 1);
            QCOMPARE(flags, expected);
        } else {
            QCOMPARE(Ids(list), expected);
        }
    }
};

// QTEST_GUILESS_MAIN generates a main() that runs every private slot under a QCoreApplication. The
// moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_Users)
#include "tst_users.moc"
