/*
 * Checks how the logging helpers turn arguments into text and which lines they write.
 * FormatLogArgs and TLogArg::Format render values, objects and secrets. TLogHelper::Enter and
 * Return, and the TTraceScope inside TracedSum, write TRACE lines that TLogCapture collects. The
 * last slots configure logging from a properties-style ini in the working directory and check the
 * file it writes, or that nothing is written when no ini is found.
 */
#include "TLogCapture.h"
#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/business/TUser.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// An identified item that keeps the inherited text form.
class TPlainItem : public TBaseIdentifiedBusinessItem {
public:
    using TBaseIdentifiedBusinessItem::TBaseIdentifiedBusinessItem;
};

// A QObject with no text form of its own, printed only by its class name.
class TfrmSample : public QObject {
    Q_OBJECT
};

namespace {
int TracedSum(int a, int b, bool fail) {
    // Construction writes the ENTER line with the arguments; Result writes RETURN with the value
    // and hands the value back.
    TTraceScope trace("TSample", "Sum", {a, b});
    if (fail)
        throw EKalvoError(QStringLiteral("hiba"));
    return trace.Result(a + b);
}
} // namespace

class tst_Logging : public QObject {
    Q_OBJECT

private slots:
    void argumentKinds_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hu") << "hu_HU"
                            << "5, True, False, 'Admin', nil, 'x', 45000,5, 12,5, 7, TUser, , '***'";
        QTest::newRow("C") << "C"
                           << "5, True, False, 'Admin', nil, 'x', 45000.5, 12.5, 7, TUser, , '***'";
    }
    void argumentKinds() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The default locale decides the decimal separator of the double and the currency: 45000,5
        // in hu_HU, 45000.5 in C.
        QLocale::setDefault(QLocale(locale));
        const TLogArgs args{5,
                            true,
                            false,
                            "Admin",
                            nullptr,
                            TLogArg::Char(QLatin1Char('x')),
                            45000.5,
                            TLogArg::Currency(12.5),
                            TLogArg::Variant(QVariant(7)),
                            TLogArg::ClassRef(QStringLiteral("TUser")),
                            TLogArg::Other(),
                            TLogArg::Secret()};
        QCOMPARE(FormatLogArgs(args), expected);
        // Back to C so later slots format numbers the same way.
        QLocale::setDefault(QLocale::c());
    }

    void objectsPrintByToStringWindowsByClassName() {
        TPlainItem item;
        // A new item prints its Id as -1 until one is set.
        QCOMPARE(TLogArg(&item).Format(), QStringLiteral("TPlainItem(-1)"));
        item.Id = 3;
        QCOMPARE(TLogArg(&item).Format(), QStringLiteral("TPlainItem(3)"));
        TfrmSample window;
        QCOMPARE(TLogArg(&window).Format(), QStringLiteral("TfrmSample"));
        const QObject* none = nullptr;
        QCOMPARE(TLogArg(none).Format(), QStringLiteral("nil"));
    }

    // The inner quote is kept as it is, so the quoting cannot be undone reliably.
    void quotesAreNotEscaped() { QCOMPARE(TLogArg("it's").Format(), QStringLiteral("'it's'")); }

    void enterAndReturnLines() {
        TLogCapture log;
        // Without an argument list the line has no parentheses; an empty list gives "()".
        TLogHelper::Enter("TfrmLogin", "Create");
        // A QObject argument prints as its class name, here tst_Logging.
        TLogHelper::Enter("TfrmLogin", "Create", {TLogArg(static_cast<const QObject*>(this))});
        TLogHelper::Enter("TDataAccess", "GetUserListFiltered", {});
        TLogHelper::Return("TfrmLogin", "LoginUser");
        TLogHelper::Return("TfrmLogin", "LoginUser", {true});
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 QStringList({"ENTER: TfrmLogin.Create", "ENTER: TfrmLogin.Create(tst_Logging)",
                              "ENTER: TDataAccess.GetUserListFiltered()", "RETURN: TfrmLogin.LoginUser",
                              "RETURN: TfrmLogin.LoginUser(True)"}));
    }

    void traceScopeWritesNoReturnWhenAnExceptionLeaves() {
        TLogCapture log;
        QCOMPARE(TracedSum(2, 3, false), 5);
        QVERIFY_THROWS_EXCEPTION(EKalvoError, TracedSum(1, 1, true));
        QCOMPARE(log.Messages(QStringLiteral("TRACE")),
                 QStringList({"ENTER: TSample.Sum(2, 3)", "RETURN: TSample.Sum(5)", "ENTER: TSample.Sum(1, 1)"}));
    }

    void userTraceNeverShowsTheDigest() {
        // The digest prints as '***'; the first date prints bare and the second quoted, and a
        // default TDateTime prints as 1899-12-30T00:00:00.
        TUser user(4, QStringLiteral("Kiss Éva"), QStringLiteral("eva"),
                   QStringLiteral("0123456789abcdef0123456789abcdef"), TDateTime::FromYmd(2027, 1, 31),
                   TDateTime::FromYmd(2026, 12, 1), TDateTime(), true, 9);
        QCOMPARE(TLogArg(&user).Format(), QStringLiteral("TUser(4, 'Kiss Éva', 'eva', '***', 2027-01-31T00:00:00, "
                                                         "'2026-12-01T00:00:00', 1899-12-30T00:00:00, True, 9)"));
    }

    void startupBanner() {
        TLogCapture log;
        TLogHelper::LogApplicationStartup();
        const QStringList info = log.Messages(QStringLiteral("INFO"));
        QCOMPARE(info.size(), 3);
        // The banner is a rule of 70 dashes, the startup line with the program name and a
        // four-part version, then the same rule.
        QCOMPARE(info[0], QString(70, QLatin1Char('-')));
        QCOMPARE(info[2], info[0]);
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Application startup \\(tst_logging \\[\\d+\\.\\d+\\.\\d+\\.\\d+\\]\\)$"))
                     .match(info[1])
                     .hasMatch(),
                 qPrintable(info[1]));
    }

    void configuredFromThePropertiesFileOfTheWorkingDirectory() {
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("Kalvo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Application]\nSystemLanguage=HUN\n"
                  "log4j.rootLogger=INFO, file\n"
                  "log4j.appender.file=org.apache.log4j.FileAppender\n"
                  "log4j.appender.file.File=" +
                  dir.filePath(QStringLiteral("out.log")).toUtf8() +
                  "\n"
                  "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                  "log4j.appender.file.layout.ConversionPattern=%p %m%n\n");
        ini.close();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The relative name is resolved while the temporary folder is current; the old directory
        // is restored before anything is logged.
        TLogHelper::ConfigureLogging(QStringLiteral("Kalvo.ini"));
        QDir::setCurrent(previous);
        // The root level is INFO, so this TRACE line must not reach the file.
        TLogHelper::Enter("TSample", "Hidden");
        TLogHelper::Error(QStringLiteral("TfrmMain.FormCreate: hiba"));
        // Logging is shut down before the file is read.
        TLogHelper::ShutdownLogging();
        QFile out(dir.filePath(QStringLiteral("out.log")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // The pattern "%p %m%n" gives the level, a space, the message and a newline.
        QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("ERROR TfrmMain.FormCreate: hiba\n"));
    }

    void missingConfigurationLeavesTheLoggerSilent() {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        TLogHelper::ConfigureLogging(QStringLiteral("Kalvo.ini"));
        QDir::setCurrent(previous);
        // With no ini found, neither an error nor the startup banner may create a file.
        TLogHelper::Error(QStringLiteral("nobody hears this"));
        TLogHelper::LogApplicationStartup();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_Logging)
#include "tst_logging.moc"
