/*
 * Drives TKalvoApplication's start-up and its exception handling inside the real application
 * object. main creates that object before the tests run, so App() can cast
 * QCoreApplication::instance(). Start runs a given callback during start-up; the tests pass one
 * that does nothing, throws, installs services or prepares a data folder. WhenModal handlers act
 * in the login, password, settings and first-run dialogs in the order these open. The recording
 * prompter catches every message and error dialog so their texts can be compared. cleanup calls
 * Finish so that each test starts without a main window, and AskServerPassword and the handling of
 * exceptions thrown from event handlers are tested on their own.
 */
#include "TLogCapture.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TDataFolderService.h"
#include "core/services/TKalvoSettingsService.h"
#include "gui/shell/TKalvoApplication.h"
#include "gui/shell/TfrmMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace {
// Throws from its event handler what the test asks for.
class TThrowingObject : public QObject {
public:
    // Called from event() for QEvent::User; whatever it throws leaves event() uncaught and travels
    // up to the application's event delivery.
    std::function<void()> Throw;

protected:
    // Only User events throw; every other event goes to QObject, so the object still handles
    // deletion and timers as usual.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            Throw();
            return true;
        }
        return QObject::event(event);
    }
};

// Institution settings with an opening stock date, as after the first run.
void StoreSettings() {
    // Works on the service's own settings object through a reference, so SaveSettings stores these
    // edits.
    TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    settings.CountryCode = QStringLiteral("08");
    settings.PartnerCode = QStringLiteral("0042");
    settings.PartnerName = QStringLiteral("Szent Anna Orvan");
    settings.StockOpenDate = TDateTime::FromYmd(2026, 1, 1);
    TAppContext::KalvoSettingsService().SaveSettings();
}

TKalvoApplication& App() {
    // A static_cast with no check, which is valid only because main constructs a TKalvoApplication
    // before the tests run.
    return *static_cast<TKalvoApplication*>(QCoreApplication::instance());
}
} // namespace

class tst_TKalvoApplication : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void StartupFlows_data();
    void StartupFlows();
    void Start_failure_data();
    void Start_failure();
    void Finish_freesServices();
    void FirstRun_data();
    void FirstRun();
    void ServerPassword_data();
    void ServerPassword();
    void Notify_showsUnhandledException_data();
    void Notify_showsUnhandledException();
    void Notify_postedEventKeepsLoopRunning();
};

void tst_TKalvoApplication::cleanup() {
    TModalDriver::Reset();
    // Finish after each test tears down the main window and services that Start made, so every
    // test begins without a window.
    App().Finish();
}

// The start-up as a user lives it: a data folder, the login, the first-run steps, the window.
void tst_TKalvoApplication::StartupFlows_data() {
    // settingsStored false leads the start to ask for settings after the login. passwordExpired is
    // the date stored for every user, and prompts joins the expected message texts with |.
    QTest::addColumn<bool>("settingsStored");
    QTest::addColumn<QString>("passwordExpired");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("prompts");
    // script: what the user does in each dialog, in order.
    QTest::newRow("login cancelled") << true << "2030-01-01"
                                     << "cancel-login" << false << "";
    QTest::newRow("first run, password change cancelled")
        << false << "2030-01-01"
        << "login cancel-password" << false << "Kérem változtassa meg az alapértelmezett jelszót!";
    QTest::newRow("first run, settings cancelled")
        << false << "2030-01-01"
        << "login password cancel-settings" << false << "Kérem változtassa meg az alapértelmezett jelszót!";
    QTest::newRow("first run completed") << false << "2030-01-01"
                                         << "login password settings" << true
                                         << "Kérem változtassa meg az alapértelmezett jelszót!";
    // The clock is fixed at 2026-03-02 09:00. An expiry of 2026-03-01 is already past, so a new
    // password is asked; an expiry of 2026-03-02 falls on today and is not asked.
    QTest::newRow("expired password asks for a new one") << true << "2026-03-01"
                                                         << "login password" << true << "";
    QTest::newRow("password due today is not asked") << true << "2026-03-02"
                                                     << "login" << true << "";
}

void tst_TKalvoApplication::StartupFlows() {
    QFETCH(bool, settingsStored);
    QFETCH(QString, passwordExpired);
    QFETCH(QString, script);
    QFETCH(bool, started);
    QFETCH(QString, prompts);
    TAppContext::SetClock(
        std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0)))));
    TTestDatabase db(true);
    // Stores the expiry date on every user as ISO text at midnight.
    QSqlQuery query = db.DataAccess().Prepare(QStringLiteral("update Users set PasswordExpired = :D"));
    query.bindValue(QStringLiteral(":D"), passwordExpired + QStringLiteral("T00:00:00.000"));
    TDataAccess::Execute(query);
    if (settingsStored)
        StoreSettings();
    TRecordingPrompter prompter;
    QStringList seen;
    // One handler per script step, queued in order, so each step acts in the next modal dialog
    // that opens.
    for (const QString& step : script.split(QLatin1Char(' '))) {
        TModalDriver::WhenModal([step, &seen](QWidget* dialog) {
            // Records each dialog's class name; the list is printed if a queued handler is left
            // unused.
            seen << QLatin1String(dialog->metaObject()->className());
            const auto type = [dialog](const char* name, const QString& text) {
                auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
                edit->setText(text);
            };
            const auto ok = [dialog](const char* name) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
            };
            // Every cancel step presses Escape, whichever dialog is open.
            if (step.startsWith(QLatin1String("cancel"))) {
                QTest::keyClick(dialog, Qt::Key_Escape);
            } else if (step == QLatin1String("login")) {
                type("edUserName", QStringLiteral("Admin"));
                type("edPassword", QLatin1String(TTestDatabase::AdminPassword));
                ok("bbOk");
            } else if (step == QLatin1String("password")) {
                // In both flows that reach this dialog, the old password field is disabled.
                QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("edOldPassword"))->isEnabled());
                type("edNewPassword1", QStringLiteral("uj-jelszo"));
                type("edNewPassword2", QStringLiteral("uj-jelszo"));
                ok("bbOK");
            } else if (step == QLatin1String("settings")) {
                auto* county = dialog->findChild<QComboBox*>(QStringLiteral("cbCountryCodeList"));
                // Picks the item at index 1 of the county list.
                county->setCurrentIndex(1);
                type("edPartnerCode", QStringLiteral("0042"));
                type("edPartnerName", QStringLiteral("Szent Anna Orvan"));
                type("edDealerCode", QStringLiteral("4123"));
                type("edDealerAddress", QStringLiteral("Győr, Fő tér 2."));
                ok("bbOK");
            }
        });
    }

    // Start returns true only when the main window was made; the empty callback adds nothing of
    // its own to the start-up.
    QCOMPARE(App().Start([] {}), started);
    // On failure, the message lists the dialogs that were actually handled.
    QVERIFY2(TModalDriver::AllDone(), qPrintable(seen.join(QLatin1Char(','))));
    QCOMPARE(App().MainWindow() != nullptr, started);
    QStringList texts;
    for (const TPromptRecord& record : prompter.Records())
        texts << (record.PromptKind == TPromptRecord::ErrorDialog ? record.LongDescription : record.Text);
    // The settings dialog reports its save; only the start-up's own boxes are compared here.
    texts.removeAll(QStringLiteral("Az adatok sikeresen mentésre kerültek!"));
    QCOMPARE(texts.join(QLatin1Char('|')), prompts);
    if (started) {
        QVERIFY(App().MainWindow()->isVisible());
        // The main window opens maximized.
        QVERIFY(App().MainWindow()->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(TAppContext::CurrentUser()->LoginName, QStringLiteral("Admin"));
        QCOMPARE(App().MainWindow()->findChild<QLabel*>(QStringLiteral("lblUser"))->text(),
                 QStringLiteral("Bejelentkezve: Adminisztrátor"));
        QVERIFY(TAppContext::KalvoSettingsService().IsSettingsExists());
        SaveScreenshot(App().MainWindow(), QStringLiteral("TfrmMain"));
    }
    // The leading space makes only a separate password step match: "login password" matches, while
    // "login cancel-password" has a hyphen before the word and does not.
    const bool passwordChanged = script.contains(QLatin1String(" password"));
    // The stored hash verifies against uj-jelszo only when a password step ran, so a cancelled
    // change keeps the old password.
    QCOMPARE(TPasswordHash::Verify(db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"))->PasswordHash,
                                   QStringLiteral("uj-jelszo")),
             passwordChanged);
    App().Finish();
}

void tst_TKalvoApplication::Start_failure_data() {
    QTest::addColumn<bool>("standardException");
    QTest::addColumn<QString>("message");

    // Both kinds of exception end the start in the same way: two ERROR log lines and one error
    // dialog with the message as its long text.
    QTest::newRow("program's own") << false << "Az adatbázis nem található: /nincs/Kalvo.db";
    QTest::newRow("standard") << true << "disk full";
}

void tst_TKalvoApplication::Start_failure() {
    QFETCH(bool, standardException);
    QFETCH(QString, message);
    TRecordingPrompter prompter;
    TLogCapture log;

    // The callback throws before any dialog opens; the log shows the error reported once as coming
    // from TfrmMain.FormCreate and once more by the application.
    const bool started = App().Start([&] {
        if (standardException)
            throw std::runtime_error(message.toStdString());
        throw EDatabaseError(message);
    });

    QVERIFY(!started);
    QCOMPARE(App().MainWindow(), nullptr);
    QCOMPARE(log.Messages(QStringLiteral("ERROR")),
             QStringList({QStringLiteral("TfrmMain.FormCreate: ") + message,
                          QStringLiteral("TKalvoApplication: Az alkalmazás indítása nem sikerült!(") + message +
                              QLatin1Char(')')}));
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Az alkalmazás indítása nem sikerült!"));
    QCOMPARE(prompter.Last().LongDescription, message);
}

void tst_TKalvoApplication::Finish_freesServices() {
    TRecordingPrompter prompter;
    // Escape closes the dialog that opens after the callback, ending the start without a main
    // window.
    TModalDriver::WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QVERIFY(!App().Start([] {
        // The paths under /nincs do not exist, but the services are still installed in the
        // context, and these are what Finish must free.
        TAppContext::SetSettings(
            std::make_unique<TSettings>(QStringLiteral("/nincs/Kalvo.ini"), QStringLiteral("/nincs/")));
        TAppContext::SetDataAccess(std::make_unique<TDataAccess>(TAppContext::Settings()));
    }));
    QVERIFY(TAppContext::HasSettings());

    App().Finish();

    QCOMPARE(App().MainWindow(), nullptr);
    // Finish has removed the settings from the context.
    QVERIFY(!TAppContext::HasSettings());
}

// The first start on a machine without a database: the dialog asks for the administrator's first password and
// makes the data folder, refusing what kalvoctl init refuses; closing it ends the start without an error.
void tst_TKalvoApplication::FirstRun_data() {
    QTest::addColumn<bool>("databaseThere");
    QTest::addColumn<QStringList>("typed"); // password pairs "first|second", in the order typed; "cancel" closes
    QTest::addColumn<bool>("created");
    QTest::addColumn<int>("refusals");

    QTest::newRow("closed at once") << false << QStringList{QStringLiteral("cancel")} << false << 0;
    // Three refusals in order: an empty pair, a pair that differs only in one letter's case, and
    // the weak a|a; the fourth pair creates the database.
    QTest::newRow("empty, mismatched and weak refused, then made")
        << false
        << QStringList{QStringLiteral("|"), QStringLiteral("uj-jelszo|uj-jelszO"), QStringLiteral("a|a"),
                       QStringLiteral("uj-jelszo|uj-jelszo")}
        << true << 3;
    QTest::newRow("refused, then closed")
        << false << QStringList{QStringLiteral("uj-jelszo|mas-jelszo"), QStringLiteral("cancel")} << false << 1;
    // With a database made beforehand the dialog never opens, so its handler stays unused and
    // AllDone is false.
    QTest::newRow("a database already there: no dialog") << true << QStringList() << true << 0;
}

void tst_TKalvoApplication::FirstRun() {
    QFETCH(bool, databaseThere);
    QFETCH(QStringList, typed);
    QFETCH(bool, created);
    QFETCH(int, refusals);
    QTemporaryDir root;
    const QString ini = root.filePath(QStringLiteral("Kalvo.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The ini sets only the data folder, under the temporary root.
    file.write("[Application]\nData=" + root.filePath(QStringLiteral("Data")).toUtf8() + "\n");
    file.close();
    const TSettings settings(ini, root.path() + QLatin1Char('/'));
    if (databaseThere)
        TDataFolderService::Create(settings, QStringLiteral("uj-jelszo"), TClock().Now());
    TRecordingPrompter prompter;
    const QString expectedPath = root.filePath(QStringLiteral("Data/Kalvo.db"));
    TModalDriver::WhenModal([typed, expectedPath](QWidget* dialog) {
        // The dialog shows the path of the database it will create.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblDatabasePath"))->text(), expectedPath);
        for (const QString& step : typed) {
            if (step == QLatin1String("cancel")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // section splits each pair at the bar: 'a|a' gives 'a' and 'a', while '|' gives two
            // empty texts.
            dialog->findChild<QLineEdit*>(QStringLiteral("edPassword1"))->setText(step.section(QLatin1Char('|'), 0, 0));
            dialog->findChild<QLineEdit*>(QStringLiteral("edPassword2"))->setText(step.section(QLatin1Char('|'), 1));
            SaveScreenshot(dialog, QStringLiteral("TfrmFirstRun"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbCreate")), Qt::LeftButton);
        }
    });

    // Through the start, as the program runs it: giving up is no error.
    const bool started = App().Start([&settings] {
        // Opens the first-run dialog only when no database exists. The throw on the next line then
        // ends the start, so a made folder still leads to a failed start here.
        TKalvoApplication::PrepareDataFolder(settings);
        throw EDatabaseError(QStringLiteral("a data folder is there"));
    });

    QVERIFY(!started);
    // The handler is used only when the dialog opened; Reset drops an unused handler before the
    // later checks.
    QCOMPARE(TModalDriver::AllDone(), !databaseThere);
    TModalDriver::Reset();
    const QString database = TDataFolderService::DatabasePath(settings);
    QCOMPARE(database, expectedPath);
    QCOMPARE(QFileInfo::exists(database), created);
    // NeedsFirstRun turns false once the database file exists.
    QCOMPARE(TDataFolderService::NeedsFirstRun(settings), !created);
    QStringList refused;
    // Prompts other than error dialogs are the first-run dialog's refusals; the error dialog is
    // the start's own failure.
    for (const TPromptRecord& record : prompter.Records())
        if (record.PromptKind != TPromptRecord::ErrorDialog)
            refused << record.Text;
    QCOMPARE(refused.size(), refusals);
    if (refusals > 0 && !databaseThere && typed.first() == QLatin1String("|"))
        QCOMPARE(refused.mid(0, 2), QStringList({QStringLiteral("A jelszó megadása kötelező!"),
                                                 QStringLiteral("A két jelszó nem egyezik!")}));
    // The start goes on past the dialog only with a database; the error of the stand-in opening follows then.
    QCOMPARE(prompter.Count() - refusals, created ? 1 : 0);
    if (created) {
        // A separate named connection opens the created file directly. The inner block destroys
        // the QSqlDatabase handle before removeDatabase, which Qt needs so the connection is no
        // longer in use when it is removed.
        const QString connection = QStringLiteral("firstRunCheck");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("select PasswordHash from Users where LoginName = 'Admin'")));
            QVERIFY(query.next());
            QVERIFY(TPasswordHash::Verify(query.value(0).toString(), QStringLiteral("uj-jelszo")));
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

// The server password is asked only when no other source reaches libpq, and kept in memory only.
void tst_TKalvoApplication::ServerPassword_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("environmentPassword");
    QTest::addColumn<bool>("passwordFile");
    QTest::addColumn<QString>("typed"); // empty: the dialog is cancelled
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("cancelled");

    // Only the postgresql engine asks, regardless of case, as the PostgreSQL row shows; PGPASSWORD
    // or an existing password file keeps the prompt away.
    QTest::newRow("embedded engine") << QStringLiteral("sqlite") << QString() << false << QString() << false << false;
    QTest::newRow("server, PGPASSWORD") << QStringLiteral("postgresql") << QStringLiteral("titok") << false << QString()
                                        << false << false;
    QTest::newRow("server, password file")
        << QStringLiteral("postgresql") << QString() << true << QString() << false << false;
    QTest::newRow("server, typed") << QStringLiteral("PostgreSQL") << QString() << false << QStringLiteral("gépelt")
                                   << true << false;
    QTest::newRow("server, cancelled") << QStringLiteral("postgresql") << QString() << false << QString() << true
                                       << true;
}

void tst_TKalvoApplication::ServerPassword() {
    QFETCH(QString, engine);
    QFETCH(QString, environmentPassword);
    QFETCH(bool, passwordFile);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(bool, cancelled);
    QTemporaryDir root;
    const QString ini = root.filePath(QStringLiteral("Kalvo.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Application]\nData=" + root.filePath(QStringLiteral("Data")).toUtf8() +
               "\n[Database]\nEngine=" + engine.toUtf8() + "\nHost=db.example\nName=kalvo\nUser=kalvo_app\n");
    file.close();
    const QString passFile = root.filePath(QStringLiteral("pgpass"));
    if (passwordFile) {
        QFile pass(passFile);
        QVERIFY(pass.open(QIODevice::WriteOnly));
        // A pgpass line for this host on port 5432, with this database and user.
        pass.write("db.example:5432:kalvo:kalvo_app:titok\n");
    }
    // Both variables are saved and restored around the call, since qputenv changes the process
    // environment for later tests. PGPASSFILE is always set to this path, so a pgpass file from
    // outside the test is never read, and the file exists only in the password-file row.
    const QByteArray savedPassword = qgetenv("PGPASSWORD");
    const QByteArray savedPassFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSWORD", environmentPassword.toUtf8());
    qputenv("PGPASSFILE", passFile.toUtf8());
    TSettings settings(ini, root.path() + QLatin1Char('/'));
    TRecordingPrompter prompter;
    // With no secret queued, the prompter answers as if the dialog was cancelled.
    if (!typed.isEmpty())
        prompter.AddSecret(typed);
    bool stopped = false;
    try {
        // A cancel throws EStartCancelled; otherwise the typed password ends up in the settings.
        TKalvoApplication::AskServerPassword(settings);
    } catch (const EStartCancelled&) {
        stopped = true;
    }
    qputenv("PGPASSWORD", savedPassword);
    qputenv("PGPASSFILE", savedPassFile);

    QCOMPARE(prompter.Count(), asked ? 1 : 0);
    QCOMPARE(stopped, cancelled);
    // The password is kept only in the settings object; it stays empty when nothing was asked or
    // the dialog was cancelled.
    QCOMPARE(settings.Database().Password, cancelled ? QString() : typed);
    if (asked) {
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::Secret);
        for (const char* part : {"db.example", "kalvo", "kalvo_app"})
            QVERIFY2(prompter.Last().Text.contains(QLatin1String(part)), qPrintable(prompter.Last().Text));
    }
}

void tst_TKalvoApplication::Notify_showsUnhandledException_data() {
    QTest::addColumn<bool>("withMainWindow");
    QTest::addColumn<bool>("standardException");
    QTest::addColumn<QString>("ownerClass");

    // ownerClass is the log line's prefix: TfrmMain once the main window exists, TKalvoApplication
    // before that.
    QTest::newRow("program's own, main window") << true << false << "TfrmMain";
    QTest::newRow("standard, main window") << true << true << "TfrmMain";
    QTest::newRow("before the main window") << false << false << "TKalvoApplication";
}

void tst_TKalvoApplication::Notify_showsUnhandledException() {
    QFETCH(bool, withMainWindow);
    QFETCH(bool, standardException);
    QFETCH(QString, ownerClass);
    TRecordingPrompter prompter;
    std::unique_ptr<TTestDatabase> db;
    if (withMainWindow) {
        db = std::make_unique<TTestDatabase>(true);
        StoreSettings();
        // An expiry far in the future avoids the password dialog, so only the login dialog opens.
        db->DataAccess().SetUserPassword(1, TPasswordHash::HashForStorage(QLatin1String(TTestDatabase::AdminPassword)),
                                         TDateTime::FromYmd(2099, 1, 1));
        TModalDriver::WhenModal([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("edUserName"))->setText(QStringLiteral("Admin"));
            dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"))
                ->setText(QLatin1String(TTestDatabase::AdminPassword));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbOk")), Qt::LeftButton);
        });
        // Starting with the login answered brings up the main window, which becomes the error
        // dialog's parent.
        QVERIFY(App().Start([] {}));
    }
    TLogCapture log;
    TThrowingObject object;
    object.Throw = [standardException] {
        if (standardException)
            throw std::logic_error("index out of range");
        throw EKalvoError(QStringLiteral("A rekord zárolt!"));
    };
    const QString message =
        standardException ? QStringLiteral("index out of range") : QStringLiteral("A rekord zárolt!");

    QEvent event(QEvent::User);
    // sendEvent returns false: the exception is caught during delivery, reported, and the event
    // counts as not handled.
    QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);

    QCOMPARE(
        log.Messages(QStringLiteral("ERROR")),
        QStringList{ownerClass + QStringLiteral(": Kezeletlen hiba az alkalmazásban!(") + message + QLatin1Char(')')});
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Kezeletlen hiba az alkalmazásban!"));
    QCOMPARE(prompter.Last().LongDescription, message);
    // The error dialog's parent is the main window, or null before one exists.
    QCOMPARE(prompter.Last().Parent, static_cast<QWidget*>(App().MainWindow()));
}

void tst_TKalvoApplication::Notify_postedEventKeepsLoopRunning() {
    TRecordingPrompter prompter;
    TThrowingObject object;
    object.Throw = [] { throw EKalvoError(QStringLiteral("Első")); };
    bool after = false;

    // Posted rather than sent, so the exception happens inside the event loop that QTRY_VERIFY
    // runs.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Queued after the throwing event; after turning true shows that the loop kept running past
    // the exception.
    QTimer::singleShot(0, [&] { after = true; });

    QTRY_VERIFY(after);
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().LongDescription, QStringLiteral("Első"));
}

int main(int argc, char** argv) {
    // The application object must exist before qExec and for App()'s cast, and it is a
    // TKalvoApplication so that its own event delivery handles the exceptions the tests throw.
    TKalvoApplication app(argc, argv);
    tst_TKalvoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TKalvoApplication.moc"
