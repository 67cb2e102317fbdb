/*
 * Tests the set-password dialog, the user data dialog and the user list through their widgets.
 * Each test runs with a fixed clock and a fresh database that uses a 30-day password expiration
 * interval, both set up in init and torn down in cleanup. A dialog opened by a static entry point
 * (SetPassword, AddUser, ModifyUser, ShowUserList) is driven by a callback registered beforehand
 * with TModalDriver::WhenModal, and AllDone confirms that the callbacks ran. The helpers add
 * users, log them in through TAppContext and read stored records back by login name, so the tests
 * check the database as well as the widgets.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "gui/common/TItemTableModel.h"
#include "gui/shell/TfrmSetPassword.h"
#include "gui/shell/TfrmUserData.h"
#include "gui/shell/TfrmUserList.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// Password dialog, user dialog and user list, driven through their widgets.
class tst_TfrmUsers : public QObject {
    Q_OBJECT

private:
    // This fixed moment feeds the clock and also the expected expiry dates, so the assertions do
    // not depend on the real time.
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)));
    // A new database is created in init for each test and destroyed in cleanup.
    std::unique_ptr<TTestDatabase> m_db;

    // Calls qFatal when the name is not found, for the same reason as Find in the maintenance
    // test: a missing widget stops the run at once.
    template <class T> static T* Child(QWidget* parent, const char* name) {
        T* child = parent->findChild<T*>(QLatin1String(name));
        if (child == nullptr)
            qFatal("no widget %s", name);
        return child;
    }
    // Clears the field and then sends real key clicks, so the edit receives key events rather than
    // a direct setText.
    static void Type(QWidget* parent, const char* name, const QString& text) {
        auto* edit = Child<QLineEdit>(parent, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Stores a user with a hashed password, an expiry date in 2030 and the fixed creation time. It
    // then reads the user back so that the returned copy carries the Id given by the store instead
    // of UndefinedId.
    TUser AddUser(const QString& name, const QString& loginName, const QString& password, int32_t rights) {
        m_db->DataAccess().PutUser(TUser(TUser::UndefinedId(), name, loginName, TPasswordHash::HashForStorage(password),
                                         TDateTime::FromYmd(2030, 1, 1), m_now, TDateTime(), false, rights));
        return *m_db->DataAccess().GetUserByLoginName(loginName);
    }
    void LogIn(const TUser& user) { TAppContext::SetCurrentUser(&user); }
    // Dereferences the lookup without checking it, so it may only be called for a login name that
    // exists.
    TUser Stored(const QString& loginName) { return *m_db->DataAccess().GetUserByLoginName(loginName); }
    static QStringList ColumnTexts(QTableView* view, int column) {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts << view->model()->index(row, column).data().toString();
        return texts;
    }
    // Column 1 holds the login names, so the row is found by that text.
    static void SelectRowWith(QTableView* view, const QString& text) {
        view->selectRow(ColumnTexts(view, 1).indexOf(text));
    }

private slots:
    void init() {
        // Each test starts with the fixed clock and a database whose expiry interval is 30 days,
        // which the expected expiry dates rely on.
        TAppContext::SetClock(std::make_shared<TFixedClock>(m_now));
        m_db = std::make_unique<TTestDatabase>(true, QStringLiteral("PasswordExpirationInterval=30"));
    }
    void cleanup() {
        // Clears pending modal callbacks so that none can fire in the next test, and then releases
        // the database and the application context.
        TModalDriver::Reset();
        m_db.reset();
        TAppContext::Reset();
    }

    // The first failing rule only, in order; three characters are enough.
    void passwordRules_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("new1");
        QTest::addColumn<QString>("new2");
        QTest::addColumn<QString>("message");
        // A wrong old password is reported even though both new fields are empty, which shows it
        // is checked first.
        QTest::newRow("old wrong before all else") << "rossz"
                                                   << ""
                                                   << ""
                                                   << "A megadott jelszó hibás!";
        // The first new field is filled and the second is empty, so the "new empty" check looks at
        // the repeat field.
        QTest::newRow("new empty") << "regi1"
                                   << "abc"
                                   << ""
                                   << "A jelszó megadása szükséges!";
        QTest::newRow("differ") << "regi1"
                                << "abcd"
                                << "abce"
                                << "A megadott jelszavak nem egyeznek!";
        // With two characters rejected and three accepted, three is the shortest password allowed.
        QTest::newRow("two characters") << "regi1"
                                        << "ab"
                                        << "ab"
                                        << "A megadott jelszó túl rövid!";
        QTest::newRow("three characters") << "regi1"
                                          << "abc"
                                          << "abc"
                                          << "";
    }
    void passwordRules() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, new1);
        QFETCH(QString, new2);
        QFETCH(QString, message);
        const TUser user = AddUser(QStringLiteral("Kiss Anna"), QStringLiteral("kanna"), QStringLiteral("regi1"), 0);
        LogIn(user);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* dialog) {
            // A user without rights cannot pick another user; the combo is disabled and shows the
            // logged-in user's own name.
            QVERIFY(!Child<QComboBox>(dialog, "cbUserList")->isEnabled());
            QCOMPARE(Child<QComboBox>(dialog, "cbUserList")->currentText(), QStringLiteral("Kiss Anna"));
            Type(dialog, "edOldPassword", oldPassword);
            Type(dialog, "edNewPassword1", new1);
            Type(dialog, "edNewPassword2", new2);
            QTest::mouseClick(Child<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
            // After a failed check the dialog stays open, so Cancel closes it and SetPassword
            // returns false.
            if (!message.isEmpty())
                QTest::mouseClick(Child<QPushButton>(dialog, "bbCancel"), Qt::LeftButton);
        });
        QCOMPARE(TfrmSetPassword::SetPassword(nullptr), message.isEmpty());
        QVERIFY(TModalDriver::AllDone());
        if (message.isEmpty()) {
            QCOMPARE(prompter.Count(), 0);
            const TUser stored = Stored(QStringLiteral("kanna"));
            QVERIFY(TPasswordHash::Verify(stored.PasswordHash, new1));
            // The new expiry is the date part of the fixed moment plus 30 days: 2 March 2026 08:15
            // gives 1 April 2026 with no time of day.
            QCOMPARE(stored.PasswordExpired, TDateTime(m_now.DateOnly().Days() + 30));
            // The logged-in user held by the context takes the new hash as well as the database.
            QCOMPARE(TAppContext::CurrentUser()->PasswordHash, stored.PasswordHash);
        } else {
            QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Ellenőrzési hiba!"));
            QCOMPARE(prompter.Last().LongDescription, message);
            // On every rejected row the old password still verifies.
            QVERIFY(TPasswordHash::Verify(Stored(QStringLiteral("kanna")).PasswordHash, QStringLiteral("regi1")));
        }
    }

    // An administrator chooses another user and sets the password without knowing the old one.
    void administratorSetsAnotherUsersPassword() {
        // Relies on the test database already holding an account whose login name is Admin.
        const TUser admin = Stored(QStringLiteral("Admin"));
        LogIn(admin);
        const TUser anna = AddUser(QStringLiteral("Kiss Anna"), QStringLiteral("kanna"), QStringLiteral("regi1"), 0);
        m_db->DataAccess().SetUserMustChangePassword(anna.Id, true);
        TModalDriver::WhenModal([&](QWidget* dialog) {
            auto* users = Child<QComboBox>(dialog, "cbUserList");
            QVERIFY(users->isEnabled());
            QVERIFY(Child<QLineEdit>(dialog, "edOldPassword")->isEnabled());
            users->setCurrentIndex(users->findText(QStringLiteral("Kiss Anna")));
            // Choosing another user disables the old-password field, so no old password is asked
            // for.
            QVERIFY(!Child<QLineEdit>(dialog, "edOldPassword")->isEnabled());
            Type(dialog, "edNewPassword1", QStringLiteral("ujjelszo"));
            Type(dialog, "edNewPassword2", QStringLiteral("ujjelszo"));
            SaveScreenshot(dialog, QStringLiteral("TfrmSetPassword"));
            QTest::mouseClick(Child<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
        });
        QVERIFY(TfrmSetPassword::SetPassword(nullptr));
        QVERIFY(TPasswordHash::Verify(Stored(QStringLiteral("kanna")).PasswordHash, QStringLiteral("ujjelszo")));
        // Setting another user's password leaves the administrator's own hash in the context
        // unchanged.
        QCOMPARE(TAppContext::CurrentUser()->PasswordHash, admin.PasswordHash);
        // A password the administrator chose is not the user's own: the duty to change it stays.
        QVERIFY(Stored(QStringLiteral("kanna")).MustChangePassword);
    }

    // The user dialog's checks, in order, each in an error box.
    void userDataValidation_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<QString>("message");
        // The name is a single space and still counts as missing. All four messages come together,
        // each ending with a newline.
        QTest::newRow("all missing") << " "
                                     << ""
                                     << ""
                                     << ""
                                     << "A név megadása kötelező!\nAz azonosító megadása kötelező!\n"
                                        "A jelszó megadása kötelező!\nA jelszó megerősítése kötelező!\n";
        QTest::newRow("differ") << "Új Ember"
                                << "uj"
                                << "abcd"
                                << "abce"
                                << "A megadott jelszavak nem egyeznek!";
        QTest::newRow("short") << "Új Ember"
                               << "uj"
                               << "ab"
                               << "ab"
                               << "A megadott jelszó túl rövid!";
        // ADMIN clashes with the existing Admin, so login names are compared without regard to
        // case.
        QTest::newRow("login taken in other case") << "Új Ember"
                                                   << "ADMIN"
                                                   << "abc"
                                                   << "abc"
                                                   << "A megadott felhasználói név már létezik!";
        QTest::newRow("saved") << "Új Ember"
                               << "uj"
                               << "abc"
                               << "abc"
                               << "Az adatok sikeresen mentésre kerültek!";
    }
    void userDataValidation() {
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(QString, message);
        LogIn(Stored(QStringLiteral("Admin")));
        TRecordingPrompter prompter;
        // Only the success row's message starts with this prefix, so it alone expects a save.
        const bool saves = message.startsWith(QStringLiteral("Az adatok"));
        TModalDriver::WhenModal([&](QWidget* dialog) {
            Child<QLineEdit>(dialog, "edUserName")->setText(name);
            Type(dialog, "edLoginName", login);
            Type(dialog, "edNewPassword1", password1);
            Type(dialog, "edNewPassword2", password2);
            auto* rights = Child<QTreeWidget>(dialog, "lvUserRights");
            // The rights tree has eight entries; checking the one at index 1 is expected to store
            // RightPatientAdmin.
            QCOMPARE(rights->topLevelItemCount(), 8);
            rights->topLevelItem(1)->setCheckState(0, Qt::Checked);
            SaveScreenshot(dialog, QStringLiteral("TfrmUserData"));
            QTest::mouseClick(Child<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
            // When a check fails the dialog stays open, so Cancel closes it and AddUser returns
            // false.
            if (!saves)
                QTest::mouseClick(Child<QPushButton>(dialog, "bbCancel"), Qt::LeftButton);
        });
        QCOMPARE(TfrmUserData::AddUser(nullptr), saves);
        // Every row shows exactly one message, both for a failed check and for a save.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text, message);
        QCOMPARE(prompter.Last().Icon, saves ? QMessageBox::Information : QMessageBox::Critical);
        // Only the saved row creates the login uj; the clash row used ADMIN, so it creates no uj
        // user either.
        const std::unique_ptr<TUser> stored = m_db->DataAccess().GetUserByLoginName(QStringLiteral("uj"));
        QCOMPARE(stored != nullptr, saves);
        if (saves) {
            QCOMPARE(stored->Name, QStringLiteral("Új Ember"));
            QCOMPARE(stored->Rights, RightPatientAdmin);
            QVERIFY(TPasswordHash::Verify(stored->PasswordHash, QStringLiteral("abc")));
            // The administrator knows this password: the user must set an own one at the first login.
            QVERIFY(stored->MustChangePassword);
        }
    }

    // Saving an existing user without touching the password keeps it and moves the expiry; only an
    // administrator's OK is enabled.
    void modifyKeepsPasswordAndMovesExpiry() {
        LogIn(Stored(QStringLiteral("Admin")));
        TUser user = AddUser(QStringLiteral("Kiss Anna"), QStringLiteral("kanna"), QStringLiteral("regi1"), 0);
        TRecordingPrompter prompter;
        TModalDriver::WhenModal([&](QWidget* dialog) {
            // For an existing user the password fields show a fixed mask and are disabled, and the
            // label shows the stored 2030 expiry.
            QCOMPARE(Child<QLineEdit>(dialog, "edNewPassword1")->text(), QStringLiteral("**********"));
            QVERIFY(!Child<QLineEdit>(dialog, "edNewPassword1")->isEnabled());
            QCOMPARE(Child<QLabel>(dialog, "lblPasswordExpired")->text(), QStringLiteral("2030.01.01 00:00:00"));
            Type(dialog, "edUserName", QStringLiteral("Kiss Anna Maria"));
            QTest::mouseClick(Child<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
        });
        QVERIFY(TfrmUserData::ModifyUser(nullptr, user));
        const TUser stored = Stored(QStringLiteral("kanna"));
        QCOMPARE(stored.Name, QStringLiteral("Kiss Anna Maria"));
        QVERIFY(TPasswordHash::Verify(stored.PasswordHash, QStringLiteral("regi1")));
        // The save keeps the old password but moves the expiry to the fixed date plus 30 days.
        QCOMPARE(stored.PasswordExpired, TDateTime(m_now.DateOnly().Days() + 30));

        // Logged in as a user with rights 0, the dialog is built directly and its OK button must
        // start disabled.
        LogIn(user);
        TfrmUserData dialog(nullptr, user, false);
        QVERIFY(!Child<QPushButton>(&dialog, "bbOK")->isEnabled());
    }

    // Buttons follow the rights and the selection: nobody deletes or suspends the own record.
    void userListButtons_data() {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("enabled");
        // The enabled column lists object names separated by spaces, in the order of the action
        // list in userListButtons.
        QTest::newRow("admin, nothing selected") << true << ""
                                                 << "aiNew";
        QTest::newRow("admin, own row") << true << "Admin"
                                        << "aiNew aiModify";
        QTest::newRow("admin, other row") << true << "kanna"
                                          << "aiNew aiModify aiDelete aiDisableLogin";
        // A suspended row offers re-admission and unlocking in place of suspension.
        QTest::newRow("admin, suspended row") << true << "tiltott"
                                              << "aiNew aiModify aiDelete aiEnableLogin aiUnlockUser";
        // Without the right, no action is enabled, not even New.
        QTest::newRow("no right") << false << "kanna"
                                  << "";
    }
    void userListButtons() {
        QFETCH(bool, administrator);
        QFETCH(QString, selected);
        QFETCH(QString, enabled);
        const TUser anna = AddUser(QStringLiteral("Kiss Anna"), QStringLiteral("kanna"), QStringLiteral("abc"), 0);
        TUser suspended = AddUser(QStringLiteral("Tiltott Tibor"), QStringLiteral("tiltott"), QStringLiteral("abc"), 0);
        // SetUserClosedLogin is what makes this user show as suspended in the list.
        m_db->DataAccess().SetUserClosedLogin(suspended.Id, true);
        LogIn(administrator ? Stored(QStringLiteral("Admin")) : anna);
        TfrmUserList window(nullptr);
        window.show();
        auto* view = Child<QTableView>(&window, "lvMain");
        if (!selected.isEmpty())
            SelectRowWith(view, selected);
        QStringList actual;
        for (QAction* action : {window.aiNew, window.aiModify, window.aiDelete, window.aiDisableLogin,
                                window.aiEnableLogin, window.aiUnlockUser})
            if (action->isEnabled())
                actual << action->objectName();
        QCOMPARE(actual.join(QLatin1Char(' ')), enabled);
        // The Delete button must follow the enabled state of the delete action.
        QCOMPARE(Child<QPushButton>(&window, "bbDelete")->isEnabled(), window.aiDelete->isEnabled());
        if (selected == QStringLiteral("kanna") && administrator)
            SaveScreenshot(&window, QStringLiteral("TfrmUserList"));
    }

    // Column clicks: a new column ascending, the same one toggles; the flag column puts suspended first.
    void userListSorting() {
        AddUser(QStringLiteral("Ábel Ádám"), QStringLiteral("abel"), QStringLiteral("abc"), 0);
        TUser suspended = AddUser(QStringLiteral("Béla"), QStringLiteral("bela"), QStringLiteral("abc"), 0);
        m_db->DataAccess().SetUserClosedLogin(suspended.Id, true);
        LogIn(Stored(QStringLiteral("Admin")));
        TfrmUserList window(nullptr);
        window.show();
        auto* view = Child<QTableView>(&window, "lvMain");
        // The list opens in this order before any header is clicked.
        QCOMPARE(ColumnTexts(view, 1), (QStringList{"Admin", "abel", "bela"}));
        const auto click = [&](int column) {
            QHeaderView* header = view->horizontalHeader();
            // Clicks 5 pixels inside the section at half the header's height, so the click lands
            // on that column's header.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        click(0);
        // The first click on a column gives this order and the second click reverses it exactly.
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"Adminisztrátor", "Béla", "Ábel Ádám"}));
        click(0);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"Ábel Ádám", "Béla", "Adminisztrátor"}));
        click(2);
        // Sorting by the flag column puts the suspended user's value first.
        QCOMPARE(ColumnTexts(view, 2), (QStringList{"Igen", "Nem", "Nem"}));
    }

    // Delete asks first and marks the user deleted; suspend and re-admit work from the context menu actions.
    void deleteAndSuspend() {
        AddUser(QStringLiteral("Kiss Anna"), QStringLiteral("kanna"), QStringLiteral("abc"), 0);
        LogIn(Stored(QStringLiteral("Admin")));
        TRecordingPrompter prompter;
        TfrmUserList window(nullptr);
        window.show();
        auto* view = Child<QTableView>(&window, "lvMain");
        // Each action runs with the row selected again, so it never depends on whether the
        // previous action kept the selection.
        SelectRowWith(view, QStringLiteral("kanna"));
        window.aiDisableLogin->trigger();
        QVERIFY(Stored(QStringLiteral("kanna")).IsClosedLogin);
        SelectRowWith(view, QStringLiteral("kanna"));
        window.aiEnableLogin->trigger();
        QVERIFY(!Stored(QStringLiteral("kanna")).IsClosedLogin);

        SelectRowWith(view, QStringLiteral("kanna"));
        // Queued answers reply to the confirmation in order: No keeps the user and Yes removes it.
        prompter.AddAnswer(mbNo);
        window.aiDelete->trigger();
        QCOMPARE(prompter.Last().Text, QStringLiteral("Biztosan törli a felhasználót?"));
        QVERIFY(m_db->DataAccess().GetUserByLoginName(QStringLiteral("kanna")));
        prompter.AddAnswer(mbYes);
        window.aiDelete->trigger();
        // After deletion the lookup by login name finds nothing and the list keeps only the Admin
        // row.
        QVERIFY(!m_db->DataAccess().GetUserByLoginName(QStringLiteral("kanna")));
        QCOMPARE(ColumnTexts(view, 1), QStringList{"Admin"});
    }

    // The administrator who removes the own user-admin right: ShowUserList reports the own record changed.
    void ownRecordModifiedIsReported() {
        LogIn(Stored(QStringLiteral("Admin")));
        // The outer callback drives the list. Before it triggers Modify, it registers two more:
        // one for the user dialog and one that fires when the list is modal again.
        TModalDriver::WhenModal([](QWidget* list) {
            auto* view = Child<QTableView>(list, "lvMain");
            view->selectRow(0);
            TModalDriver::WhenModal([](QWidget* dialog) {
                // The right at index 0 is expected to be the user-admin right, as the final
                // assertion checks.
                Child<QTreeWidget>(dialog, "lvUserRights")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
                QTest::mouseClick(Child<QPushButton>(dialog, "bbOK"), Qt::LeftButton);
            });
            TModalDriver::WhenModal(
                [list](QWidget*) { QMetaObject::invokeMethod(list, "accept", Qt::QueuedConnection); }, "TfrmUserList");
            static_cast<TfrmUserList*>(list)->aiModify->trigger();
        });
        TRecordingPrompter prompter;
        QVERIFY(TfrmUserList::ShowUserList(nullptr));
        // Saving the logged-in user's own record must update the current user in the context, so
        // the user-admin right is gone there.
        QVERIFY(!TAppContext::CurrentUser()->HasRight(RightUserAdmin));
    }
};

QTEST_MAIN(tst_TfrmUsers)
#include "tst_TfrmUsers.moc"
