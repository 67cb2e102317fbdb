/*
 * Qt Test checks of the user account store, the login service and the code table service, each
 * test against its own TTestDatabase. init installs one fixed clock in TAppContext before every
 * test and At moves it, so every time stamp, wait and remaining-seconds message can be compared
 * exactly. cleanup resets TAppContext afterwards. LoginError and Wait turn each login outcome into
 * a string, so a success, a generic refusal, a suspension and a throttling wait can each be
 * checked with one QCOMPARE. Code table tests read the tables back through raw SQL or the list
 * getters, to see what the service really stored.
 */
#include "TLogCapture.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TCodeTable.h"
#include "core/business/TUserList.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TCodeTableService.h"
#include "core/services/TLoginService.h"

#include <QSqlQuery>
#include <QtTest>

// The data access operations of table Users.
class tst_UserQueries : public QObject {
    Q_OBJECT

private:
    // Start instant of every test; init builds the clock from it and the stored time stamps are
    // compared with it.
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
    // Replaced by init before each test and shared with TAppContext, so At changes the time that
    // both the data access and the login service read.
    std::shared_ptr<TFixedClock> m_clock;

    // The clock moved on from the start of the test.
    void At(double seconds) { m_clock->SetNow(TDateTime(m_now.Days() + seconds / 86400.0)); }

    // The exact refusal text given while a name must still wait; %1 is the remaining seconds,
    // which the tests expect rounded up, e.g. 0.999 s left shows as 1.
    static QString Wait(int seconds) {
        return QStringLiteral("Túl sok sikertelen bejelentkezési kísérlet! Kérem, várjon %1 másodpercet, mielőtt "
                              "újra próbálkozik!")
            .arg(seconds);
    }

    // Has an undefined id, so PutUser inserts it. Its closed-login flag is true and it has two
    // rights; putUser checks these exact values column by column.
    static TUser NewUser() {
        return TUser(TUser::UndefinedId(), QStringLiteral("Kiss Éva"), QStringLiteral("keva"),
                     QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g"),
                     TDateTime::FromYmd(2024, 7, 1), TDateTime::FromYmd(2024, 5, 1), TDateTime(), true,
                     RightStockHandling | RightReports);
    }

    // A plain open account with no rights, a zero Created and LastLoginDate, and a password expiry
    // far past the fixed clock.
    static TUser UserWith(const QString& name, const QString& loginName, const QString& hash) {
        return TUser(TUser::UndefinedId(), name, loginName, hash, TDateTime::FromYmd(2030, 1, 1), TDateTime(),
                     TDateTime(), false, 0);
    }

    // Reads the column straight from the table, so the check does not depend on how the data
    // access maps users; gives an empty string when no row has that login name.
    static QString StoredHash(TTestDatabase& db, const QString& loginName) {
        QSqlQuery query =
            db.DataAccess().Prepare(QStringLiteral("select PasswordHash from Users where LoginName = :L"));
        query.bindValue(QStringLiteral(":L"), loginName);
        TDataAccess::Execute(query);
        return query.next() ? query.value(0).toString() : QString();
    }

    // Builds a fresh TLoginService for each attempt, so any wait the tests expect must be kept
    // outside the service object. Returns an empty string on success; any other exception type
    // escapes and fails the test.
    static QString LoginError(TTestDatabase& db, const QString& loginName, const QString& password) {
        try {
            TLoginService(db.DataAccess(), db.DataAccess().Clock()).Authenticate(loginName, password);
        } catch (const EAuthenticationError& e) {
            return e.Message();
        }
        return QString();
    }

private slots:
    // A stored MD5 digest still logs in and is replaced by an Argon2id hash at that login, together with
    // LastLoginDate; the next login goes through the new hash.
    void legacyDigestIsReplacedAtLogin() {
        // Each test gets its own database, so users and login failures from other tests cannot
        // leak in.
        TTestDatabase db;
        // HashPassword, unlike HashForStorage used elsewhere, stores the form that the login is
        // expected to rewrite.
        db.DataAccess().PutUser(UserWith(QStringLiteral("Régi Róza"), QStringLiteral("regi"),
                                         TPasswordHash::HashPassword(QStringLiteral("őszi1"))));
        // Calls the data access directly rather than TLoginService, so no throttling takes part
        // here.
        std::unique_ptr<TUser> user = db.DataAccess().Login(QStringLiteral("regi"), QStringLiteral("őszi1"));
        QVERIFY(user);
        // Equals m_now because the fixed clock has not moved since init.
        QCOMPARE(user->LastLoginDate, m_now);
        const QString stored = StoredHash(db, QStringLiteral("regi"));
        QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
        // The returned user already carries the new hash, not the one stored before the login.
        QCOMPARE(user->PasswordHash, stored);
        // The second login can only pass by checking the password against the rewritten Argon2id
        // hash.
        QVERIFY(db.DataAccess().Login(QStringLiteral("regi"), QStringLiteral("őszi1")));
        // Differs from the password only in one accented letter, so the new hash must tell the two
        // apart.
        QVERIFY(!db.DataAccess().Login(QStringLiteral("regi"), QStringLiteral("oszi1")));
        // Reads the column back, to prove LastLoginDate was written to the table and not only set
        // on the returned object.
        QSqlQuery query =
            db.DataAccess().Prepare(QStringLiteral("select LastLoginDate from Users where LoginName = 'regi'"));
        TDataAccess::Execute(query);
        QVERIFY(query.next());
        QCOMPARE(TDataAccess::FieldDateTime(query, "LastLoginDate"), m_now);
    }

    // Wrong name, wrong password and a deleted user look the same; a suspended user is told so and its
    // LastLoginDate stays untouched.
    void refusedLogins() {
        TTestDatabase db;
        const QString hash = TPasswordHash::HashForStorage(QStringLiteral("jelszo1"));
        db.DataAccess().PutUser(UserWith(QStringLiteral("Törölt Tamás"), QStringLiteral("torolt"), hash));
        TUser suspended = UserWith(QStringLiteral("Tiltott Tibor"), QStringLiteral("tiltott"), hash);
        suspended.IsClosedLogin = true;
        db.DataAccess().PutUser(suspended);
        // Dereferences without a check, relying on the PutUser above having stored the name.
        db.DataAccess().DeleteUser(*db.DataAccess().GetUserByLoginName(QStringLiteral("torolt")));

        // Same text as the wrong-password and deleted-user cases below, so a refusal does not
        // reveal whether a name exists.
        QCOMPARE(LoginError(db, QStringLiteral("nincsilyen"), QStringLiteral("jelszo1")),
                 TLoginService::AuthenticationFailedText);
        // A suspended user with a wrong password gets the generic text, so the suspension is shown
        // only to someone who gave the right password.
        QCOMPARE(LoginError(db, QStringLiteral("tiltott"), QStringLiteral("rossz")),
                 TLoginService::AuthenticationFailedText);
        QCOMPARE(LoginError(db, QStringLiteral("torolt"), QStringLiteral("jelszo1")),
                 TLoginService::AuthenticationFailedText);
        // Differs from the stored name only in case; even with the right password it gets the
        // generic text, not the suspended text and not a wait.
        QCOMPARE(LoginError(db, QStringLiteral("TILTOTT"), QStringLiteral("jelszo1")),
                 TLoginService::AuthenticationFailedText);
        // Past the wait that the wrong password above started.
        At(60);
        // Only the right password gets past the generic refusal and reaches the suspension text.
        QCOMPARE(LoginError(db, QStringLiteral("tiltott"), QStringLiteral("jelszo1")), TLoginService::SuspendedText);
        // The suspended refusal must not record a login.
        QVERIFY(db.DataAccess().GetUserByLoginName(QStringLiteral("tiltott"))->LastLoginDate.IsZero());
        // Looks the user up again to get its Id, then reopens the account.
        db.DataAccess().SetUserClosedLogin(db.DataAccess().GetUserByLoginName(QStringLiteral("tiltott"))->Id, false);
        // Succeeds at the same instant as the suspended refusal, so that refusal did not start a
        // wait.
        QCOMPARE(LoginError(db, QStringLiteral("tiltott"), QStringLiteral("jelszo1")), QString());
    }

    // Each failure under a name makes the next attempt under it wait longer: 1 s, doubling up to 30 s. An attempt
    // before the wait is over is refused without looking at the password, right or wrong, and counts for nothing;
    // a name the program does not know is treated exactly alike; a successful login forgets the failures.
    void failedLoginsWaitLonger_data() {
        // Both rows run the same sequence and expect the same messages, up to the final login with
        // the right password.
        QTest::addColumn<QString>("loginName");
        QTest::newRow("known user") << "keva";
        QTest::newRow("unknown name") << "senki";
    }
    void failedLoginsWaitLonger() {
        QFETCH(QString, loginName);
        TTestDatabase db;
        db.DataAccess().PutUser(UserWith(QStringLiteral("Kiss Éva"), QStringLiteral("keva"),
                                         TPasswordHash::HashForStorage(QStringLiteral("jelszo1"))));
        // Only the stored user can finally log in; the unknown name keeps getting the generic
        // refusal.
        const bool known = loginName == QLatin1String("keva");
        // The waits after the 1st, 2nd, ... failure, in seconds.
        const int waits[] = {1, 2, 4, 8, 16, 30, 30, 30};
        // Time of the last counted failure; after the loop it is 1+2+4+8+16+30+30+30 = 121 s.
        double t = 0;
        At(t);
        // First counted failure, which starts the 1 s wait in waits[0].
        QCOMPARE(LoginError(db, loginName, QStringLiteral("rossz")), TLoginService::AuthenticationFailedText);
        for (const int wait : waits) {
            // Just after the failure the full wait remains, e.g. 1.999 s for wait 2, shown rounded
            // up as 2.
            At(t + 0.001);
            QCOMPARE(LoginError(db, loginName, QStringLiteral("jelszo1")), Wait(wait));
            At(t + wait / 2.0);
            // Halfway through, (wait + 1) / 2 is the rounded-up half, e.g. wait 1 leaves 0.5 s
            // shown as 1, and wait 30 leaves 15.
            QCOMPARE(LoginError(db, loginName, QStringLiteral("jelszo1")), Wait((wait + 1) / 2));
            At(t + wait - 0.01);
            // With 0.01 s left a wrong password is still refused with the wait text; it is not
            // counted, or the next wait would be longer.
            QCOMPARE(LoginError(db, loginName, QStringLiteral("rossz")), Wait(1));
            t += wait;
            At(t);
            // At the end of the wait the password is checked again; this failure sets the next,
            // longer wait, which was 32 s, capped to 30 s, from the sixth failure on.
            QCOMPARE(LoginError(db, loginName, QStringLiteral("rossz")), TLoginService::AuthenticationFailedText);
        }
        // Another name is not held up by these failures.
        QCOMPARE(LoginError(db, QStringLiteral("masik"), QStringLiteral("rossz")),
                 TLoginService::AuthenticationFailedText);

        // Past the last 30 s wait, so the right password is finally checked.
        At(t + 30);
        QCOMPARE(LoginError(db, loginName, QStringLiteral("jelszo1")),
                 known ? QString() : TLoginService::AuthenticationFailedText);
        if (!known)
            return;
        // Logged in: the next mistake waits a second again.
        QCOMPARE(LoginError(db, loginName, QStringLiteral("rossz")), TLoginService::AuthenticationFailedText);
        At(t + 30.5);
        // 0.5 s into the new 1 s wait, shown rounded up as 1.
        QCOMPARE(LoginError(db, loginName, QStringLiteral("jelszo1")), Wait(1));
        At(t + 31);
        QCOMPARE(LoginError(db, loginName, QStringLiteral("jelszo1")), QString());
    }

    // The failures are kept in the data folder: a program started again still makes the name wait.
    void waitSurvivesARestart() {
        TTestDatabase db;
        // Uses the administrator account that TTestDatabase provides; this failure starts a 1 s
        // wait.
        QCOMPARE(LoginError(db, QStringLiteral("Admin"), QStringLiteral("rossz")),
                 TLoginService::AuthenticationFailedText);
        // At the end of the first wait; this second failure makes the name wait 2 s, until 3.
        At(1);
        QCOMPARE(LoginError(db, QStringLiteral("Admin"), QStringLiteral("rossz")),
                 TLoginService::AuthenticationFailedText);
        At(2);
        // A second data access on the same settings and the shared fixed clock; it shares no
        // in-memory state with the first one, only what is stored.
        TDataAccess restarted(db.Settings(), TAppContext::SharedClock());
        try {
            TLoginService(restarted, TAppContext::Clock())
                .Authenticate(QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
            QFAIL("the login did not wait");
        } catch (const EAuthenticationError& e) {
            // One second of the 2 s wait is left, so the wait must have been read back from
            // storage.
            QCOMPARE(e.Message(), Wait(1));
        }
        // The 2 s wait set at 1 is over, so the right password passes.
        At(3);
        QVERIFY(TLoginService(restarted, TAppContext::Clock())
                    .Authenticate(QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword)));
    }

    // Filters are bound, upper-cased with the Unicode rules and taken literally.
    void userListFilters_data() {
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QString>("loginFilter");
        QTest::addColumn<QStringList>("logins");
        // With no filters every user that is not deleted is listed; the comparison also checks the
        // order.
        QTest::newRow("none") << ""
                              << "" << QStringList{"Admin", "keva", "nagy_a", "ossz"};
        // Lower case é finds the name with É only if both sides are upper-cased with the Unicode
        // rules.
        QTest::newRow("accented lower case") << "éva"
                                             << "" << QStringList{"keva"};
        QTest::newRow("ő finds Ő") << "ősz"
                                   << "" << QStringList{"ossz"};
        // nagy_a contains y_ as written.
        QTest::newRow("underscore is literal") << ""
                                               << "y_" << QStringList{"nagy_a"};
        QTest::newRow("percent is literal") << "%"
                                            << "" << QStringList{};
        // Must give an empty list, not every row and not an SQL error.
        QTest::newRow("quote is harmless") << "' or 1=1 --"
                                           << "" << QStringList{};
        // Both filters must match: a occurs in several names, but KE only in one login name.
        QTest::newRow("both") << "a"
                              << "KE" << QStringList{"keva"};
    }
    void userListFilters() {
        QFETCH(QString, nameFilter);
        QFETCH(QString, loginFilter);
        QFETCH(QStringList, logins);
        TTestDatabase db;
        db.DataAccess().PutUser(NewUser());
        // Users without a password hash are stored and listed like any other.
        db.DataAccess().PutUser(UserWith(QStringLiteral("Nagy Anna"), QStringLiteral("nagy_a"), QString()));
        db.DataAccess().PutUser(UserWith(QStringLiteral("ŐSZ ÖDÖN"), QStringLiteral("ossz"), QString()));
        // Its login name differs from nagy_a only in the character at the underscore; it is
        // deleted before the listing, so it never appears.
        db.DataAccess().PutUser(UserWith(QStringLiteral("Törölt"), QStringLiteral("nagyXa"), QString()));
        db.DataAccess().DeleteUser(*db.DataAccess().GetUserByLoginName(QStringLiteral("nagyXa")));
        // Empty filters apply no restriction.
        std::unique_ptr<TUserList> list = db.DataAccess().GetUserListFiltered(nameFilter, loginFilter);
        QStringList found;
        for (int i = 0; i < list->Count(); ++i)
            found << list->GetItem(i)->LoginName;
        QCOMPARE(found, logins);
    }

    void userByLoginNameIgnoresCaseOnly() {
        TTestDatabase db;
        db.DataAccess().PutUser(NewUser());
        // A prefix of the login name finds no one, so the match is on the whole name.
        QVERIFY(!db.DataAccess().GetUserByLoginName(QStringLiteral("kev")));
        // The name differs only in case and is still found.
        std::unique_ptr<TUser> user = db.DataAccess().GetUserByLoginName(QStringLiteral("KEVA"));
        QVERIFY(user);
        QCOMPARE(user->Name, QStringLiteral("Kiss Éva"));
    }

    void init() {
        // A new clock for each test, so the At calls of one test cannot move the time of the next.
        m_clock = std::make_shared<TFixedClock>(m_now);
        TAppContext::SetClock(m_clock);
    }
    // Drops the clock and anything else set in TAppContext, so the next test starts from a clean
    // context.
    void cleanup() { TAppContext::Reset(); }

    void putUser_data() {
        QTest::addColumn<int>("currentUserId");
        // 0 stands for no current user; it must still be stored as the last modifier.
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
        // The new row gets an Id above 1, the value the data row uses for the administrator.
        QVERIFY(TDataAccess::FieldInt(query, "Id") > 1);
        QCOMPARE(TDataAccess::FieldText(query, "Name"), user.Name);
        QCOMPARE(TDataAccess::FieldText(query, "PasswordHash"), user.PasswordHash);
        QCOMPARE(TDataAccess::FieldDateTime(query, "PasswordExpired"), user.PasswordExpired);
        QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), user.Created);
        // Stays zero: storing a user does not count as a login.
        QCOMPARE(TDataAccess::FieldDateTime(query, "LastLoginDate"), TDateTime());
        QCOMPARE(TDataAccess::FieldBool(query, "IsClosedLogin"), true);
        QCOMPARE(TDataAccess::FieldInt(query, "Rights"), RightStockHandling | RightReports);
        // The current user id at the time of PutUser, 0 or 1 by data row.
        QCOMPARE(TDataAccess::FieldInt(query, "LastModifier"), currentUserId);
        // Taken from the fixed clock, not from the Created date of the user.
        QCOMPARE(TDataAccess::FieldDateTime(query, "LastModified"), m_now);
        QCOMPARE(TDataAccess::FieldBool(query, "IsDeleted"), false);
        // Also checks the raw stored value, not only how FieldBool reads it.
        QCOMPARE(query.value(QStringLiteral("IsDeleted")).toInt(), 0);
        // Exactly one row with this login name.
        QVERIFY(!query.next());
    }

    void putUserTraceHidesTheHash() {
        // The true argument makes this database the one TAppContext hands out, as the next
        // comparison checks.
        TTestDatabase db(true);
        TDataAccess& dataAccess = TAppContext::DataAccess();
        QCOMPARE(&dataAccess, &db.DataAccess());
        // Opens the connection before the capture starts, so anything logged while opening stays
        // out of the TRACE messages compared below.
        dataAccess.Connection();
        const TUser user = NewUser();
        TLogCapture log;
        dataAccess.PutUser(user);
        // PutUser leaves exactly one ENTER and one RETURN trace line, with the argument written by
        // TUser::ToString.
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 (QStringList{QStringLiteral("ENTER: TDataAccess.PutUser(%1)").arg(user.ToString()),
                              QStringLiteral("RETURN: TDataAccess.PutUser")}));
        // ToString writes the hash as '***', so the ENTER line does not carry it.
        QVERIFY(log.Messages(QStringLiteral("TRACE")).first().contains(QStringLiteral("'***'")));
        // No captured line at any level may contain the hash text.
        for (const QString& line : log.Lines())
            QVERIFY2(!line.contains(QStringLiteral("argon2")), qPrintable(line));
    }

    // Codes are added, disabled and enabled again; the lists the windows read keep a disabled code, marked.
    void codeTableMaintenance() {
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // The lookup takes the name in lower case, though the tables are listed as TransactionType
        // elsewhere.
        const TCodeTable& types = TCodeTableService::Table(QStringLiteral("transactiontype"));
        // The spaces around code and name are trimmed before storing; the list below shows
        // T1|Korrekció.
        TCodeTableService::Add(da, types, QStringLiteral(" T1 "), QStringLiteral(" Korrekció "));
        TCodeTableService::Add(da, types, QStringLiteral("T2"), QStringLiteral("Utólagos javítás"));
        // Disabling keeps the row and only clears IsActive.
        TCodeTableService::SetActive(da, types, QStringLiteral("T2"), false);
        // Builds Id|Name|IsActive lines and sorts them, so the check does not depend on the order
        // of the list.
        const auto codes = [&da] {
            QStringList rows;
            const auto list = da.GetTransactionTypeList();
            for (int i = 0; i < list->Count(); ++i)
                rows << QStringLiteral("%1|%2|%3")
                            .arg(list->GetItem(i)->Id, list->GetItem(i)->Name)
                            .arg(list->GetItem(i)->IsActive ? 1 : 0);
            rows.sort();
            return rows;
        };
        // T0 and T5 come with the test database; the disabled T2 is still listed, marked with 0.
        QCOMPARE(codes(), (QStringList{"T0|Normál vényforgalom|1", "T1|Korrekció|1", "T2|Utólagos javítás|0",
                                       "T5|Korábbi időszak utólag jelentett vénye|1"}));
        TCodeTableService::SetActive(da, types, QStringLiteral("T2"), true);
        // Index 2 is T2 in the sorted list, now active again.
        QCOMPARE(codes().at(2), QStringLiteral("T2|Utólagos javítás|1"));

        // The other tables, by their own columns.
        const TCodeTable& nationalities = TCodeTableService::Table(QStringLiteral("ORSZAG"));
        // A three-character code is allowed in this table, unlike the two-character limit of
        // TransactionType.
        TCodeTableService::Add(da, nationalities, QStringLiteral("999"), QStringLiteral("Próbaország"));
        TCodeTableService::SetActive(da, nationalities, QStringLiteral("999"), false);
        const auto list = da.GetNationalityList();
        // Counts the matches, so the added code must be listed exactly once, and not active.
        int found = 0;
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetItem(i)->Id == QLatin1String("999")) {
                ++found;
                QVERIFY(!list->GetItem(i)->IsActive);
            }
        QCOMPARE(found, 1);
    }

    void codeTableRefusals_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The message lists the tables the service knows, in its own order.
        QTest::newRow("unknown table") << "Valami"
                                       << "add"
                                       << "T1"
                                       << "X"
                                       << "Ismeretlen kódtábla: Valami! A kódtáblák: TransactionType, IdentityType, "
                                          "ORSZAG, MEGYEK.";
        // The code is trimmed, so spaces alone count as no code.
        QTest::newRow("no code") << "TransactionType"
                                 << "add"
                                 << "  "
                                 << "X"
                                 << "A kód megadása kötelező!";
        // TransactionType codes take at most 2 characters; T10 has 3.
        QTest::newRow("code too long") << "TransactionType"
                                       << "add"
                                       << "T10"
                                       << "X"
                                       << "A kód legfeljebb 2 karakter lehet!";
        // ORSZAG codes take at most 3 characters.
        QTest::newRow("nationality code too long") << "ORSZAG"
                                                   << "add"
                                                   << "1234"
                                                   << "X"
                                                   << "A kód legfeljebb 3 karakter lehet!";
        QTest::newRow("not letters and digits") << "TransactionType"
                                                << "add"
                                                << "T'"
                                                << "X"
                                                << "A kód csak betűket és számjegyeket tartalmazhat!";
        // Only unaccented letters count: Á is refused with the same text as the apostrophe.
        QTest::newRow("accented letter") << "TransactionType"
                                         << "add"
                                         << "TÁ"
                                         << "X"
                                         << "A kód csak betűket és számjegyeket tartalmazhat!";
        QTest::newRow("no name") << "TransactionType"
                                 << "add"
                                 << "T1"
                                 << " "
                                 << "A megnevezés megadása kötelező!";
        // 101 characters, one over the limit of 100 given in the message.
        QTest::newRow("name too long") << "TransactionType"
                                       << "add"
                                       << "T1" << QString(101, QLatin1Char('x'))
                                       << "A megnevezés legfeljebb 100 karakter lehet!";
        // T5 is already stored, so adding it again is refused.
        QTest::newRow("stored code") << "TransactionType"
                                     << "add"
                                     << "T5"
                                     << "X"
                                     << "A(z) T5 kód már szerepel a kódtáblában!";
        // T0, T5, the IdentityType 01 and the ORSZAG 348 codes are used by the program and cannot
        // be disabled.
        QTest::newRow("disabling T0") << "TransactionType"
                                      << "disable"
                                      << "T0"
                                      << ""
                                      << "A(z) T0 kódot a program maga használja, ezért nem tiltható le!";
        QTest::newRow("disabling T5") << "TransactionType"
                                      << "disable"
                                      << "T5"
                                      << ""
                                      << "A(z) T5 kódot a program maga használja, ezért nem tiltható le!";
        QTest::newRow("disabling TAJ") << "IdentityType"
                                       << "disable"
                                       << "01"
                                       << ""
                                       << "A(z) 01 kódot a program maga használja, ezért nem tiltható le!";
        QTest::newRow("disabling Hungarian") << "ORSZAG"
                                             << "disable"
                                             << "348"
                                             << ""
                                             << "A(z) 348 kódot a program maga használja, ezért nem tiltható le!";
        // Disabling and enabling both refuse a code that is not stored.
        QTest::newRow("disabling a missing code") << "TransactionType"
                                                  << "disable"
                                                  << "T7"
                                                  << ""
                                                  << "A(z) T7 kód nem szerepel a kódtáblában!";
        QTest::newRow("enabling a missing code") << "MEGYEK"
                                                 << "enable"
                                                 << "99"
                                                 << ""
                                                 << "A(z) 99 kód nem szerepel a kódtáblában!";
    }

    void codeTableRefusals() {
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TTestDatabase db;
        TDataAccess& da = db.DataAccess();
        // Snapshot of all four code tables through raw SQL, each by its own key and name columns,
        // to prove that a refused operation changed nothing anywhere.
        const auto rows = [&da] {
            QSqlQuery query = da.CreateQuery();
            QStringList all;
            for (const char* statement : {"select Id, Name, IsActive from TransactionType order by Id",
                                          "select Id, Name, IsActive from IdentityType order by Id",
                                          "select KOD, NEV, IsActive from ORSZAG order by KOD",
                                          "select MEGYEKOD, MEGYENEV, IsActive from MEGYEK order by MEGYEKOD"}) {
                if (!query.exec(QLatin1String(statement)))
                    return QStringList{QStringLiteral("<error>")};
                while (query.next())
                    all << query.value(0).toString() + query.value(1).toString() + query.value(2).toString();
            }
            return all;
        };
        const QStringList before = rows();
        QString shown;
        try {
            // Inside the try, so the unknown-table refusal is caught like the others.
            const TCodeTable& codeTable = TCodeTableService::Table(table);
            // Any operation other than add sets the active flag, true only for enable.
            if (operation == QLatin1String("add"))
                TCodeTableService::Add(da, codeTable, code, name);
            else
                TCodeTableService::SetActive(da, codeTable, code, operation == QLatin1String("enable"));
        } catch (const EKalvoError& e) {
            // Only EKalvoError is caught; if nothing is thrown, shown stays empty and the
            // comparison below fails.
            shown = e.Message();
        }
        QCOMPARE(shown, message);
        // A refusal must leave every table as it was, including rows in other tables.
        QCOMPARE(rows(), before);
    }
};

// Builds main for a test that needs no GUI, running each slot, with its data rows, between init
// and cleanup.
QTEST_GUILESS_MAIN(tst_UserQueries)
#include "tst_userqueries.moc"
