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
#include <QPushButton>
#include <QtTest>

// The login dialog driven as a user drives it.
class tst_TfrmLogin : public QObject {
    Q_OBJECT

private:
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 15, 0)));

    static void Fill(QWidget* dialog, const QString& name, const QString& password) {
        auto* edUserName = dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"));
        auto* edPassword = dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"));
        edUserName->clear();
        edPassword->clear();
        QTest::keyClicks(edUserName, name);
        QTest::keyClicks(edPassword, password);
    }

    static void AddUser(TDataAccess& dataAccess, const QString& loginName, const QString& password, bool suspended) {
        TUser user(TUser::UndefinedId(), QStringLiteral("Teszt ") + loginName, loginName,
                   TPasswordHash::HashForStorage(password), TDateTime::FromYmd(2030, 1, 1), TDateTime(), TDateTime(),
                   suspended, RightPatientAdmin);
        dataAccess.PutUser(user);
    }

private slots:
    void init() { TAppContext::SetClock(std::make_shared<TFixedClock>(m_now)); }
    void cleanup() {
        TModalDriver::Reset();
        TAppContext::Reset();
    }

    // Each failure keeps the dialog open and shows the error dialog with its texts.
    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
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
        QTest::newRow("blank name is a name") << " "
                                              << "x"
                                              << "Hiba!" << TLoginService::AuthenticationFailedText;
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
        AddUser(db.DataAccess(), QStringLiteral("tiltott"), QStringLiteral("abc123"), true);
        TRecordingPrompter prompter;
        TfrmLogin dialog(nullptr, false);
        dialog.show();
        Fill(&dialog, name, password);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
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
        TModalDriver::WhenModal([&](QWidget* dialog) {
            Fill(dialog, QStringLiteral("Admin"), QStringLiteral("rossz"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
            Fill(dialog, QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("edPassword")), Qt::Key_Return);
        });
        QVERIFY(TfrmLogin::LoginUser(nullptr));
        QVERIFY(TModalDriver::AllDone());
        QCOMPARE(prompter.Count(), 1);
        QVERIFY(TAppContext::CurrentUser() != nullptr);
        QCOMPARE(TAppContext::CurrentUser()->LoginName, QStringLiteral("Admin"));
        QCOMPARE(db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"))->LastLoginDate, m_now);
    }

    void cancelKeepsThePreviousUser() {
        TTestDatabase db(true);
        TUser previous(TDateTime{});
        previous.Id = 42;
        previous.Name = QStringLiteral("Előző Elek");
        TAppContext::SetCurrentUser(&previous);
        TModalDriver::WhenModal([](QWidget* dialog) {
            Fill(dialog, QStringLiteral("Admin"), QLatin1String(TTestDatabase::AdminPassword));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QVERIFY(!TfrmLogin::LoginUser(nullptr));
        QCOMPARE(TAppContext::CurrentUser()->Id, 42);
        QVERIFY(db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"))->LastLoginDate.IsZero());
    }

    void debuggerPrefillComesFromTheSettings() {
        TTestDatabase db(true, QStringLiteral("DevelopmentPassword=fejleszto"));
        TfrmLogin dialog(nullptr, true);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edUserName"))->text(), QStringLiteral("Admin"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text(), QStringLiteral("fejleszto"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edPassword"))->echoMode(), QLineEdit::Password);
        TfrmLogin plain(nullptr, false);
        QVERIFY(plain.findChild<QLineEdit*>(QStringLiteral("edPassword"))->text().isEmpty());
        plain.show();
        SaveScreenshot(&plain, QStringLiteral("TfrmLogin"));
    }
};

QTEST_MAIN(tst_TfrmLogin)
#include "tst_TfrmLogin.moc"
