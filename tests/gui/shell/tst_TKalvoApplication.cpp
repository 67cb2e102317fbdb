#include "TLogCapture.h"
#include "TRecordingPrompter.h"
#include "core/base/EKalvoError.h"
#include "core/base/TSettings.h"
#include "core/services/TAppContext.h"
#include "gui/shell/TKalvoApplication.h"
#include "gui/shell/TfrmMain.h"

#include <QtTest>
#include <stdexcept>

namespace {
// Throws from its event handler what the test asks for.
class TThrowingObject : public QObject {
public:
    std::function<void()> Throw;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            Throw();
            return true;
        }
        return QObject::event(event);
    }
};

TKalvoApplication& App() {
    return *static_cast<TKalvoApplication*>(QCoreApplication::instance());
}
} // namespace

class tst_TKalvoApplication : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void Start_showsMainWindowMaximised();
    void Start_failure_data();
    void Start_failure();
    void Finish_freesServices();
    void Notify_showsUnhandledException_data();
    void Notify_showsUnhandledException();
    void Notify_postedEventKeepsLoopRunning();
};

void tst_TKalvoApplication::cleanup() {
    App().Finish();
}

void tst_TKalvoApplication::Start_showsMainWindowMaximised() {
    TRecordingPrompter prompter;
    bool initialised = false;

    QVERIFY(App().Start([&] { initialised = true; }));

    QVERIFY(initialised);
    QVERIFY(App().MainWindow() != nullptr);
    QVERIFY(App().MainWindow()->isVisible());
    QVERIFY(App().MainWindow()->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(prompter.Count(), 0);
}

void tst_TKalvoApplication::Start_failure_data() {
    QTest::addColumn<bool>("standardException");
    QTest::addColumn<QString>("message");

    QTest::newRow("program's own") << false << "Az adatbázis nem található: /nincs/Kalvo.db";
    QTest::newRow("standard") << true << "disk full";
}

void tst_TKalvoApplication::Start_failure() {
    QFETCH(bool, standardException);
    QFETCH(QString, message);
    TRecordingPrompter prompter;
    TLogCapture log;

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
    QVERIFY(App().Start([] {
        TAppContext::SetSettings(
            std::make_unique<TSettings>(QStringLiteral("/nincs/Kalvo.ini"), QStringLiteral("/nincs/")));
    }));
    QVERIFY(TAppContext::HasSettings());

    App().Finish();

    QCOMPARE(App().MainWindow(), nullptr);
    QVERIFY(!TAppContext::HasSettings());
}

void tst_TKalvoApplication::Notify_showsUnhandledException_data() {
    QTest::addColumn<bool>("withMainWindow");
    QTest::addColumn<bool>("standardException");
    QTest::addColumn<QString>("ownerClass");

    QTest::newRow("program's own, main window") << true << false << "TfrmMain";
    QTest::newRow("standard, main window") << true << true << "TfrmMain";
    QTest::newRow("before the main window") << false << false << "TKalvoApplication";
}

void tst_TKalvoApplication::Notify_showsUnhandledException() {
    QFETCH(bool, withMainWindow);
    QFETCH(bool, standardException);
    QFETCH(QString, ownerClass);
    TRecordingPrompter prompter;
    if (withMainWindow)
        QVERIFY(App().Start([] {}));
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
    QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);

    QCOMPARE(
        log.Messages(QStringLiteral("ERROR")),
        QStringList{ownerClass + QStringLiteral(": Kezeletlen hiba az alkalmazásban!(") + message + QLatin1Char(')')});
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Kezeletlen hiba az alkalmazásban!"));
    QCOMPARE(prompter.Last().LongDescription, message);
    QCOMPARE(prompter.Last().Parent, static_cast<QWidget*>(App().MainWindow()));
}

void tst_TKalvoApplication::Notify_postedEventKeepsLoopRunning() {
    TRecordingPrompter prompter;
    TThrowingObject object;
    object.Throw = [] { throw EKalvoError(QStringLiteral("Első")); };
    bool after = false;

    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QTimer::singleShot(0, [&] { after = true; });

    QTRY_VERIFY(after);
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().LongDescription, QStringLiteral("Első"));
}

int main(int argc, char** argv) {
    TKalvoApplication app(argc, argv);
    tst_TKalvoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TKalvoApplication.moc"
