/*
 * Drives the login dialog through its widgets with QtTest key and mouse events, then checks what
 * it reports through a recording prompter and the application context. Each test gets a fresh
 * fixed clock from init, so the wait after a failed attempt is tested by moving that clock with At
 * instead of sleeping. cleanup resets the modal driver and the context, so no user, clock or
 * pending handler carries over to the next test. Tests that call the static LoginUser register
 * TModalDriver handlers first, because the dialog then runs modally and the handlers are the only
 * way to type into it while it is open.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TLoginService.h"
#include "gui/shell/TfrmLogin.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// The login dialog driven as a user drives it.
class tst_TfrmLogin : public QObject {
    Q_OBJECT

private:
    // Fixed start time shared by every test, 2026-03-02 08:15:00. The LastLoginDate expected in
    // loginAfterAFailure is this plus one second.
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)));
    // Recreated in init for each test. At changes it in place, and the context sees the change
    // because init hands over the same object as a shared pointer.
    std::shared_ptr<TFixedClock> m_clock;

    // The clock moved on from the start of the test.
    void At(double seconds) {
        // Sets the time rather than adding to it: seconds count from m_now, so At(0.5) followed by
        // At(1.5) lands at 08:15:01.500, not 08:15:02. Fractions are kept to the millisecond, so
        // 2.6 becomes 2600 ms.
        m_clock->SetNow(TDateTime::FromDateTime(m_now.ToDateTime().addMSecs(qRound64(seconds * 1000))));
    }

    // Presses the login dialog's OK button, found by the object name bbOk. The password dialog's
    // button is bbOK with a capital K, so this helper cannot press that one.
    static void ClickOk(QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
    }

    // Replaces the text of both fields, so a second Fill on the same dialog does not add to what
    // the first one typed.
    static void Fill(QWidget* dialog, const QString& name, const QString& password) {
        auto* edUserName = dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        auto* edPassword = dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        // Clearing comes first because keyClicks types at the cursor and would otherwise extend
        // the earlier name or password.
        edUserName->clear();
        edPassword->clear();
        QTest::keyClicks(edUserName, name);
        QTest::keyClicks(edPassword, password);
    }

    // Stores a user whose password is kept only as its storage hash, with the given suspended flag
    // and an expiry date in 2030, after the test clock's date.
    static void AddUser(TDataAccess& dataAccess, const QString& loginName, const QString& password, bool suspended) {
        TUser user(TUser::UndefinedId(), QStringLiteral("Teszt ") + loginName, loginName,
                   TPasswordHash::HashForStorage(password), TDateTime::FromYmd(2030, 1, 1), TDateTime(), TDateTime(),
                   suspended, RightPatientAdmin);
        dataAccess.PutUser(user);
    }

private slots:
    void init() {
        // A new clock for each test, so At calls in an earlier test cannot leave the time moved
        // on.
        m_clock = std::make_shared<TFixedClock>(m_now);
        TAppContext::SetClock(m_clock);
    }
    void cleanup() {
        // Drops any handlers an earlier failure left unused, and clears the current user and the
        // clock set through the context.
        TModalDriver::Reset();
        TAppContext::Reset();
    }

    // Each failure keeps the dialog open and shows the error dialog with its texts.
    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        // When both fields are missing, the long text has one line per missing field, each ending
        // in a newline.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Üres adat!"
                                    << "A felhasználónév megadása kötelező!\nA jelszó megadása kötelező!\n";
        QTest::newRow("password empty") << "Admin"
                                        << ""
                                        << "Üres adat!"
                                        << "A jelszó megadása kötelező!\n";
        QTest::newRow("wrong password") << "Admin"
                                        << "rossz"
                                        << "Hiba!" << TLoginService::AuthenticationFailedText;
        QTest::newRow("unknown user") << "Senki"
                                      << "Kezdo-Jelszo1"
                                      << "Hiba!" << TLoginService::AuthenticationFailedText;
        // A single space is not treated as an empty name: it goes on to authentication and fails
        // the same way an unknown name does.
        QTest::newRow("blank name is a name") << " "
                                              << "x"
                                              << "Hiba!" << TLoginService::AuthenticationFailedText;
        // The suspended user is given its correct password, so only the suspension can be the
        // reason it is refused.
        QTest::newRow("suspended") << "tiltott"
                                   << "abc123"
                                   << "Hiba!" << TLoginService::SuspendedText;
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        TTestDatabase db(true);
        // Needed only by the suspended row. The other rows rely on the Admin user the test
        // database holds, whose password is not rossz.
        AddUser(db.DataAccess(), QStringLiteral("tiltott"), QStringLiteral("abc123"), true);
        TRecordingPrompter prompter;
        // The dialog is shown modelessly so the test can click it and then inspect it. false means
        // the fields are not prefilled, as debuggerPrefillComesFromTheSettings shows.
        TfrmLogin dialog(nullptr, false);
        dialog.show();
        Fill(&dialog, name, password);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
        // Exactly one prompt: the dialog reports each failure once and stays open.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, shortText);
        QCOMPARE(prompter.Last().LongDescription, longText);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.User() == nullptr);
    }

    // After failed attempts a right one logs in: the current user is a copy, its LastLoginDate is written.
    void loginAfterAFailure() {
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        // LoginUser runs the dialog modally, so the whole sequence must be queued before the call.
        // The handler fails once, moves the clock past the wait, then logs in.
        TModalDriver::WhenModal([&](QWidget* dialog) {
            Fill(dialog, QStringLiteral("Admin"), QStringLiteral("rossz"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
            // A failure makes the name wait a second.
            At(1);
            Fill(dialog, QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
            // Pressing Return in the password field submits the dialog just as the OK button does.
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("edPassword")), Qt::Key_Return);
        });
        // Returns true only because the second attempt comes after the one-second wait has run
        // out.
        QVERIFY(TfrmLogin::LoginUser(nullptr));
        QVERIFY(TModalDriver::AllDone());
        // The single prompt is the failure; the successful login adds none.
        QCOMPARE(prompter.Count(), 1);
        QVERIFY(TAppContext::CurrentUser() != nullptr);
        QCOMPARE(TAppContext::CurrentUser()->LoginName, QStringLiteral("Admin"));
        // The stored date is the clock's time at the successful attempt, 08:15:01, not the test's
        // start time.
        QCOMPARE(db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"))->LastLoginDate,
                 TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 1))));
    }

    // After a failure the next attempt under that name must wait: before the wait is over even the right
    // password is refused with the same message for a known and an unknown name, and the dialog stays open.
    void earlyAttemptWaits_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("known user") << "Admin";
        QTest::newRow("unknown name") << "Senki";
    }
    void earlyAttemptWaits() {
        QFETCH(QString, name);
        TTestDatabase db(true);
        TRecordingPrompter prompter;
        TfrmLogin dialog(nullptr, false);
        dialog.show();
        // Timeline from m_now: the wrong password at 0 fails. At 0.5 the attempt falls inside the
        // first one-second wait and is refused. At 1.5 the wait is over and it fails again. At 2.6
        // even the right password is refused, so the second wait is longer than 1.1 s. At 3.5
        // Admin gets in, so that wait is at most 2 s.
        Fill(&dialog, name, QStringLiteral("rossz"));
        ClickOk(&dialog);
        At(0.5);
        ClickOk(&dialog);
        At(1.5);
        ClickOk(&dialog);
        At(2.6);
        Fill(&dialog, name, QLatin1String(TTestDatabase::AdminPassword));
        ClickOk(&dialog);
        // The same text is expected for both refused attempts, the one at 0.5 and the one at 2.6.
        const QString wait = QStringLiteral("Túl sok sikertelen bejelentkezési kísérlet! Kérem, várjon 1 másodpercet, "
                                            "mielőtt újra próbálkozik!");
        QCOMPARE(prompter.Count(), 4);
        // The records alternate: failure, wait, failure, wait.
        QCOMPARE(prompter.Records()[0].LongDescription, TLoginService::AuthenticationFailedText);
        QCOMPARE(prompter.Records()[1].LongDescription, wait);
        QCOMPARE(prompter.Records()[2].LongDescription, TLoginService::AuthenticationFailedText);
        QCOMPARE(prompter.Records()[3].LongDescription, wait);
        for (const TPromptRecord& record : prompter.Records())
            QCOMPARE(record.ShortDescription, QStringLiteral("Hiba!"));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.User() == nullptr);

        At(3.5);
        ClickOk(&dialog);
        // Admin logs in without a new prompt. The unknown name gets past the wait only to fail
        // authentication, which adds a fifth record.
        QCOMPARE(dialog.User() != nullptr, name == QLatin1String("Admin"));
        QCOMPARE(prompter.Count(), name == QLatin1String("Admin") ? 4 : 5);
    }

    // A user whose password the administrator gave must set an own one right after the login, with the password
    // dialog's rules; cancelling it cancels the login.
    void givenPasswordMustBeChanged_data() {
        QTest::addColumn<bool>("change");
        QTest::newRow("changed") << true;
        QTest::newRow("cancelled") << false;
    }
    void givenPasswordMustBeChanged() {
        QFETCH(bool, change);
        TTestDatabase db(true);
        // The password given by the administrator is adott1. MustChangePassword is set on the
        // object before it is stored, so the stored row carries the flag.
        TUser given(TUser::UndefinedId(), QStringLiteral("Új Ugocsa"), QStringLiteral("uj"),
                    TPasswordHash::HashForStorage(QStringLiteral("adott1")), TDateTime::FromYmd(2030, 1, 1),
                    TDateTime(), TDateTime(), false, RightPatientAdmin);
        given.MustChangePassword = true;
        db.DataAccess().PutUser(given);
        // Making a previous user with Id 42 current lets the cancelled row check that cancelling
        // leaves that user in place.
        TUser previous(TDateTime{});
        previous.Id = 42;
        TAppContext::SetCurrentUser(&previous);

        TRecordingPrompter prompter;
        // Handlers are queued in the order the dialogs appear: first the login dialog, then the
        // one bound to the TfrmSetPassword class name.
        TModalDriver::WhenModal([](QWidget* dialog) {
            Fill(dialog, QStringLiteral("uj"), QStringLiteral("adott1"));
            ClickOk(dialog);
        });
        TModalDriver::WhenModal(
            [change](QWidget* dialog) {
                auto* edNew1 = dialog->findChild<QLineEdit*>(QStringLiteral("edNewPassword1"));
                auto* edNew2 = dialog->findChild<QLineEdit*>(QStringLiteral("edNewPassword2"));
                // The old-password field is disabled, because the given password was already
                // checked at login.
                QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("edOldPassword"))->isEnabled());
                SaveScreenshot(dialog, QStringLiteral("TfrmLogin_givenPassword"));
                if (!change) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    return;
                }
                // The rules of the password dialog hold here too.
                QTest::keyClicks(edNew1, QStringLiteral("ab"));
                QTest::keyClicks(edNew2, QStringLiteral("ab"));
                // This dialog's button is named bbOK. The password ab is refused as too short and
                // the dialog stays open.
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
                QVERIFY(dialog->isVisible());
                edNew1->clear();
                edNew2->clear();
                QTest::keyClicks(edNew1, QStringLiteral("Sajat-Jelszo-9"));
                QTest::keyClicks(edNew2, QStringLiteral("Sajat-Jelszo-9"));
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
            },
            "TfrmSetPassword");
        // Cancelling the password dialog makes LoginUser return false, so the login as a whole is
        // cancelled.
        QCOMPARE(TfrmLogin::LoginUser(nullptr), change);
        QVERIFY(TModalDriver::AllDone());

        // The first prompt is the information asking for a new password, shown before the password
        // dialog opens.
        QCOMPARE(prompter.Records().first().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Records().first().Text,
                 QStringLiteral("Kérem, változtassa meg a rendszergazdától kapott jelszót!"));
        const std::unique_ptr<TUser> stored = db.DataAccess().GetUserByLoginName(QStringLiteral("uj"));
        // After a cancel the flag stays set and the stored hash still does not match the new
        // password, so the next login asks again.
        QCOMPARE(stored->MustChangePassword, !change);
        QCOMPARE(TPasswordHash::Verify(stored->PasswordHash, QStringLiteral("Sajat-Jelszo-9")), change);
        if (change) {
            // Two prompts: the request to change the password and the too-short error from the ab
            // attempt.
            QCOMPARE(prompter.Count(), 2);
            QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Ellenőrzési hiba!"));
            QCOMPARE(prompter.Last().LongDescription, QStringLiteral("A megadott jelszó túl rövid!"));
            // The current user is the newly logged-in user with its flag cleared.
            QCOMPARE(TAppContext::CurrentUser()->LoginName, QStringLiteral("uj"));
            QVERIFY(!TAppContext::CurrentUser()->MustChangePassword);
        } else {
            QCOMPARE(prompter.Count(), 1);
            // After a cancel, the previous user with Id 42 is still current.
            QCOMPARE(TAppContext::CurrentUser()->Id, 42);
        }
    }

    void cancelKeepsThePreviousUser() {
        TTestDatabase db(true);
        TUser previous(TDateTime{});
        previous.Id = 42;
        previous.Name = QStringLiteral("Előző Elek");
        TAppContext::SetCurrentUser(&previous);
        TModalDriver::WhenModal([](QWidget* dialog) {
            // The correct credentials are typed, but Escape rejects the dialog before they are
            // submitted.
            Fill(dialog, QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(!TfrmLogin::LoginUser(nullptr));
        QCOMPARE(TAppContext::CurrentUser()->Id, 42);
        // A zero LastLoginDate shows that the cancelled dialog wrote nothing to the database.
        QVERIFY(db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"))->LastLoginDate.IsZero());
    }

    void debuggerPrefillComesFromTheSettings() {
        // The second argument is settings text holding the development password that the dialog
        // prefills.
        TTestDatabase db(true, QStringLiteral("DevelopmentPassword=fejleszto"));
        // true makes the dialog prefill its fields: the name Admin and the password from the
        // settings.
        TfrmLogin dialog(nullptr, true);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("Admin"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text(), QStringLiteral("fejleszto"));
        // Prefilled or not, the password is still echoed masked.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->echoMode(), QLineEdit::Password);
        TfrmLogin plain(nullptr, false);
        QVERIFY(plain.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text().isEmpty());
        plain.show();
        SaveScreenshot(&plain, QStringLiteral("TfrmLogin"));
    }
};

// Generates main for this test class. The moc include below is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(tst_TfrmLogin)
#include "tst_TfrmLogin.moc"
