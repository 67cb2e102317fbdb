/*
 * Tests the version handling of TBreloVerInfo and the update check of TUpdateService against a
 * local TTestHttpServer. The version tests parse text into four 16-bit parts, print them back and
 * compare them. The update tests serve a setup XML, or a broken, silent, endless or oversized
 * answer, and check either the parsed version and MD5 or the start of the error message. IsOnline
 * receives lists of host addresses, and the launcher tests put small shell scripts named
 * KalvoUpdate into a temporary folder and read what the started script writes.
 */
#include "TLogCapture.h"
#include "TTestHttpServer.h"
#include "core/base/EKalvoError.h"
#include "core/base/KalvoVersion.h"
#include "core/base/TBreloVerInfo.h"
#include "core/services/TUpdateService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets TVersionNumber be used as a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(TVersionNumber)

namespace {
// Builds a version from its four parts, major first.
TVersionNumber V(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
    return TVersionNumber::FromParts(major, minor, release, build);
}

// The update description the service reads: a root element whose children give the version and the
// MD5; the MD5 defaults to a fixed hex text for tests that ignore it.
QByteArray SetupXml(const QByteArray& version, const QByteArray& md5 = "0123456789abcdef") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kalvo_frissites>\n  <leiras>Kalvo</leiras>\n"
           "  <struktura_verzio>" +
           version + "</struktura_verzio>\n  <md5>" + md5 + "</md5>\n</kalvo_frissites>\n";
}

// Runs the action and returns the message of the EKalvoError it throws, or an empty string when it
// returns normally; other exceptions are not caught here.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EKalvoError& e) {
        return e.Message();
    }
    return QString();
}

// The script writes its marker and its arguments into launched.txt in its working directory, so
// the file's presence in the temporary folder also shows that the updater was started in that
// folder; it is made executable for the owner only.
void WriteScript(const QString& path, const QByteArray& marker) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho \"" + marker + " $*\" > \"$PWD/launched.txt\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QByteArray ReadWhenThere(const QString& path) {
    QFile file(path);
    // The launched process runs asynchronously, so the file is polled for up to five seconds while
    // events are processed; an empty result means it never appeared or stayed empty.
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 5000))
        return QByteArray();
    file.open(QIODevice::ReadOnly);
    return file.readAll().trimmed();
}
} // namespace

class tst_updateservice : public QObject {
    Q_OBJECT

private slots:
    void TextToVersion_data();
    void TextToVersion();
    void VersionToText();
    void CompareVersions_data();
    void CompareVersions();
    void ApplicationVersion_fromBuild();

    void CheckNewVersionExists_data();
    void CheckNewVersionExists();
    void GetUpdateInfo_readsRootChildren();
    void GetUpdateInfo_emptyBody_zero();
    void GetUpdateInfo_urlGluedWithoutSeparator();
    void GetUpdateInfo_throughProxy();
    void GetUpdateInfo_proxyPortWithoutHost_direct();
    void GetUpdateInfo_failures_data();
    void GetUpdateInfo_failures();
    void GetUpdateInfo_silentServer_timesOut();
    void GetUpdateInfo_endlessBody_stopsAtLimit();
    void GetUpdateInfo_hugeDeclaredBody_refused();
    void GetUpdateInfo_noServer_fails();

    void IsOnline_data();
    void IsOnline();

    void LaunchKalvoUpdate_startsUpdaterInFolder();
    void LaunchKalvoUpdate_stagedReplacesUpdater();
    void LaunchKalvoUpdate_stagedWithoutUpdater();
    void LaunchKalvoUpdate_missingUpdater_logged();
};

void tst_updateservice::TextToVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TVersionNumber>("expected");
    QTest::newRow("four parts") << "2.1.0.43" << V(2, 1, 0, 43);
    QTest::newRow("two parts") << "2.1" << V(2, 1, 0, 0);
    QTest::newRow("commas") << "2,1,0,7" << V(2, 1, 0, 7);
    // A comma counts only when no dot follows anywhere; before a dot it is part of the piece.
    QTest::newRow("comma before a dot") << "2,1.3.4" << V(0, 3, 4, 0);
    QTest::newRow("comma after the last dot") << "2.1.5,3" << V(2, 1, 5, 3);
    // The pieces are "2", "1,5" and "3", so the middle one reads as 0 and the result is 2.0.3.0.
    QTest::newRow("comma between dots") << "2.1,5.3" << V(2, 0, 3, 0);
    // A piece that is not a number reads as 0, and the later pieces keep their positions.
    QTest::newRow("not a number") << "2.x.3.4" << V(2, 0, 3, 4);
    QTest::newRow("empty") << "" << V(0, 0, 0, 0);
    // 65537 is 65536 + 1, so only the low 16 bits survive and the major part is 1.
    QTest::newRow("modulo 65536") << "65537.1.2.3" << V(1, 1, 2, 3);
    // Pieces after the fourth are ignored.
    QTest::newRow("more than four parts") << "1.2.3.4.5" << V(1, 2, 3, 4);
    QTest::newRow("surrounding blanks") << "\n  3.2.1.0\n" << V(3, 2, 1, 0);
    // A piece too large for any integer reads as 0 instead of wrapping like 65537 does.
    QTest::newRow("beyond any integer") << "99999999999999999999999.1" << V(0, 1, 0, 0);
}

void tst_updateservice::TextToVersion() {
    QFETCH(QString, text);
    QFETCH(TVersionNumber, expected);
    const TVersionNumber actual = TBreloVerInfo::TextToVersion(text);
    // Both versions are compared as text, so a failure shows them in readable form.
    QCOMPARE(TBreloVerInfo::VersionToText(actual), TBreloVerInfo::VersionToText(expected));
}

void tst_updateservice::VersionToText() {
    // 65535, the largest value a 16-bit part holds, is printed in full.
    QCOMPARE(TBreloVerInfo::VersionToText(V(65535, 0, 12, 7)), QStringLiteral("65535.0.12.7"));
    const TVersionNumber v = V(2, 1, 0, 43);
    QCOMPARE(v.Ms, (2u << 16) | 1u);
    QCOMPARE(v.Ls, 43u);
}

void tst_updateservice::CompareVersions_data() {
    QTest::addColumn<TVersionNumber>("a");
    QTest::addColumn<TVersionNumber>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("build newer") << V(2, 1, 0, 43) << V(2, 1, 0, 42) << 1;
    QTest::newRow("equal") << V(2, 1, 0, 42) << V(2, 1, 0, 42) << 0;
    // Parts are compared from major down, so one step in an earlier part outweighs any value of
    // the later parts.
    QTest::newRow("minor outweighs build") << V(2, 0, 9, 99) << V(2, 1, 0, 0) << -1;
    QTest::newRow("major outweighs all") << V(3, 0, 0, 0) << V(2, 65535, 65535, 65535) << 1;
    QTest::newRow("release outweighs build") << V(1, 0, 1, 0) << V(1, 0, 0, 65535) << 1;
}

void tst_updateservice::CompareVersions() {
    QFETCH(TVersionNumber, a);
    QFETCH(TVersionNumber, b);
    QFETCH(int, expected);
    QCOMPARE(TBreloVerInfo::CompareVersions(a, b), expected);
    // Swapping the operands must flip the sign, which also requires 0 for equal versions.
    QCOMPARE(TBreloVerInfo::CompareVersions(b, a), -expected);
}

void tst_updateservice::ApplicationVersion_fromBuild() {
    const TVersionNumber v = TBreloVerInfo::ApplicationVersion();
    // The version parts and the certificate number come from build-time macros, so this test
    // follows any change to them.
    QCOMPARE(int(v.Major()), KALVO_VERSION_MAJOR);
    QCOMPARE(int(v.Minor()), KALVO_VERSION_MINOR);
    QCOMPARE(int(v.Release()), KALVO_VERSION_RELEASE);
    QCOMPARE(int(v.Build()), KALVO_VERSION_BUILD);
    QCOMPARE(TBreloVerInfo::QAVCertNumber(), QStringLiteral(KALVO_QAV_CERT_NUMBER));
    QVERIFY(!TBreloVerInfo::QAVCertNumber().isEmpty());
}

void tst_updateservice::CheckNewVersionExists_data() {
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<TVersionNumber>("own");
    QTest::addColumn<bool>("expected");
    QTest::newRow("newer build offered") << QByteArray("2.1.0.43") << V(2, 1, 0, 42) << true;
    QTest::newRow("same version") << QByteArray("2.1.0.42") << V(2, 1, 0, 42) << false;
    QTest::newRow("older minor") << QByteArray("2.0.9.99") << V(2, 1, 0, 0) << false;
    QTest::newRow("short text newer") << QByteArray("2.2") << V(2, 1, 0, 42) << true;
    QTest::newRow("commas") << QByteArray("2,1,0,43") << V(2, 1, 0, 42) << true;
    // An unreadable version parses to zero, which is never newer than an own version of 0.0.0.1.
    QTest::newRow("unreadable version") << QByteArray("új") << V(0, 0, 0, 1) << false;
    // An own version of zero is older than any nonzero published version.
    QTest::newRow("own version unknown") << QByteArray("0.0.0.1") << V(0, 0, 0, 0) << true;
}

void tst_updateservice::CheckNewVersionExists() {
    QFETCH(QByteArray, published);
    QFETCH(TVersionNumber, own);
    QFETCH(bool, expected);
    TTestHttpServer server;
    server.SetAnswer(200, SetupXml(published));
    // An empty proxy host means a direct request to the base URL, as
    // GetUpdateInfo_proxyPortWithoutHost_direct shows.
    TUpdateService service(server.Url(QStringLiteral("/kalvo/aktualis/")), 80, QString());

    QCOMPARE(service.CheckNewVersionExists(own), expected);
    // Each check makes exactly one request, for setup.xml appended to the base path.
    QCOMPARE(server.RequestLines().size(), 1);
    QCOMPARE(server.LastTarget(), QByteArray("/kalvo/aktualis/setup.xml"));
}

void tst_updateservice::GetUpdateInfo_readsRootChildren() {
    TTestHttpServer server;
    // Nested elements of the same name do not count; the root's first child of each name does.
    server.SetAnswer(200, "<?xml version=\"1.0\"?><root><info><struktura_verzio>9.9.9.9</struktura_verzio></info>"
                          "<md5>abc</md5><struktura_verzio>1.2.3.4</struktura_verzio>"
                          "<struktura_verzio>5.5.5.5</struktura_verzio></root>");
    TUpdateService service(server.Url(QStringLiteral("/")), 80, QString());

    const TUpdateInfo info = service.GetUpdateInfo(QStringLiteral("setup.xml"));
    QCOMPARE(TBreloVerInfo::VersionToText(info.Version), QStringLiteral("1.2.3.4"));
    QCOMPARE(info.Md5, QStringLiteral("abc"));

    // Missing elements give a zero version and an empty MD5 rather than an error.
    server.SetAnswer(200, "<root><other/></root>");
    const TUpdateInfo missing = service.GetUpdateInfo(QStringLiteral("setup.xml"));
    QVERIFY(missing.Version.IsZero());
    QVERIFY(missing.Md5.isEmpty());
}

void tst_updateservice::GetUpdateInfo_emptyBody_zero() {
    TTestHttpServer server;
    server.SetAnswer(200, QByteArray());
    TUpdateService service(server.Url(QStringLiteral("/kalvo/")), 80, QString());

    const TUpdateInfo info = service.GetUpdateInfo(QStringLiteral("setup.xml"));
    QVERIFY(info.Version.IsZero());
    QVERIFY(info.Md5.isEmpty());
    // A zero published version is never newer, not even than a zero own version.
    QVERIFY(!service.CheckNewVersionExists(V(0, 0, 0, 0)));
}

void tst_updateservice::GetUpdateInfo_urlGluedWithoutSeparator() {
    TTestHttpServer server;
    server.SetAnswer(200, SetupXml("1.0.0.0"));
    // The file name is appended to the base URL as plain text, so a base without a trailing slash
    // merges into the last path segment.
    TUpdateService service(server.Url(QStringLiteral("/kalvo/aktualis")), 80, QString());

    service.GetUpdateInfo(QStringLiteral("setup.xml"));
    QCOMPARE(server.LastTarget(), QByteArray("/kalvo/aktualissetup.xml"));
}

void tst_updateservice::GetUpdateInfo_throughProxy() {
    TTestHttpServer proxy;
    proxy.SetAnswer(200, SetupXml("7.0.0.1"));
    // The update host does not exist: only the proxy can answer for it.
    TUpdateService service(QStringLiteral("http://frissites.kalvo.invalid/kalvo/aktualis/"), proxy.Port(),
                           QStringLiteral("127.0.0.1"));

    const TUpdateInfo info = service.GetUpdateInfo(QStringLiteral("setup.xml"));
    QCOMPARE(TBreloVerInfo::VersionToText(info.Version), QStringLiteral("7.0.0.1"));
    QCOMPARE(proxy.RequestLines().size(), 1);
    // Through a proxy the request line carries the absolute URL, as HTTP requires for proxy
    // requests.
    QCOMPARE(proxy.LastTarget(), QByteArray("http://frissites.kalvo.invalid/kalvo/aktualis/setup.xml"));
}

void tst_updateservice::GetUpdateInfo_proxyPortWithoutHost_direct() {
    TTestHttpServer server;
    TTestHttpServer proxy;
    server.SetAnswer(200, SetupXml("1.2.0.0"));
    proxy.SetAnswer(500, QByteArray());
    // A proxy port without a host does not enable the proxy: the proxy, set to answer 500,
    // receives nothing.
    TUpdateService service(server.Url(QStringLiteral("/")), proxy.Port(), QString());

    QCOMPARE(TBreloVerInfo::VersionToText(service.GetUpdateInfo(QStringLiteral("setup.xml")).Version),
             QStringLiteral("1.2.0.0"));
    QCOMPARE(server.LastTarget(), QByteArray("/setup.xml"));
    QVERIFY(proxy.RequestLines().isEmpty());
}

void tst_updateservice::GetUpdateInfo_failures_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("messageStart");
    // Mode travels as an int column and is cast back to the enum in the test.
    const int answer = int(TTestHttpServer::Mode::Answer);
    // The messages fall into two groups: failures to download start with one text, and answers
    // that are not well-formed XML start with the other.
    QTest::newRow("not found") << answer << 404 << QByteArray("<html/>") << "A frissítési információ nem tölthető le";
    QTest::newRow("server error") << answer << 500 << QByteArray() << "A frissítési információ nem tölthető le";
    QTest::newRow("plain text") << answer << 200 << QByteArray("ez nem XML") << "A frissítési információ hibás";
    QTest::newRow("unclosed element") << answer << 200 << QByteArray("<root><struktura_verzio>9.0.0.0</root>")
                                      << "A frissítési információ hibás";
    // Anything after the root element makes the document invalid, even though the setup XML before
    // it is complete.
    QTest::newRow("junk after the root") << answer << 200 << SetupXml("9.0.0.0") + "<more/>"
                                         << "A frissítési információ hibás";
    // The explicit length keeps the embedded NUL bytes in the body.
    QTest::newRow("binary") << answer << 200 << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10)
                            << "A frissítési információ hibás";
    // Garbage mode answers with something that is not HTTP, which counts as a download failure,
    // not as bad XML.
    QTest::newRow("no HTTP at all") << int(TTestHttpServer::Mode::Garbage) << 0 << QByteArray()
                                    << "A frissítési információ nem tölthető le";
}

void tst_updateservice::GetUpdateInfo_failures() {
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, messageStart);
    TTestHttpServer server;
    server.SetAnswer(status, body);
    server.SetMode(TTestHttpServer::Mode(mode));
    TUpdateService service(server.Url(QStringLiteral("/kalvo/")), 80, QString());
    // A five-second limit keeps a hanging case from stalling the run.
    service.SetTimeoutMs(5000);

    bool newer = false;
    // The error must propagate out of CheckNewVersionExists, so newer stays false because the
    // assignment never runs.
    const QString message = ErrorOf([&] { newer = service.CheckNewVersionExists(V(0, 0, 0, 0)); });
    QVERIFY2(message.startsWith(messageStart), qPrintable(message));
    QVERIFY(!newer);
}

void tst_updateservice::GetUpdateInfo_silentServer_timesOut() {
    TTestHttpServer server;
    server.SetMode(TTestHttpServer::Mode::Silent);
    TUpdateService service(server.Url(QStringLiteral("/kalvo/")), 80, QString());
    // The message shows the 300 ms limit as 0,3 seconds, followed by the requested URL in
    // parentheses.
    service.SetTimeoutMs(300);

    QElapsedTimer clock;
    clock.start();
    const QString message = ErrorOf([&] { service.GetUpdateInfo(QStringLiteral("setup.xml")); });
    QCOMPARE(message, QStringLiteral("A frissítési kiszolgáló nem válaszolt 0,3 másodpercen belül (%1)!")
                          .arg(server.Url(QStringLiteral("/kalvo/setup.xml"))));
    // Well under three seconds, so the configured limit, not some longer default, ended the wait.
    QVERIFY(clock.elapsed() < 3000);
    // The request did reach the server; only the answer never came.
    QCOMPARE(server.RequestLines().size(), 1);
}

void tst_updateservice::GetUpdateInfo_endlessBody_stopsAtLimit() {
    TTestHttpServer server;
    server.SetMode(TTestHttpServer::Mode::Endless);
    TUpdateService service(server.Url(QStringLiteral("/kalvo/")), 80, QString());
    // 256 * 1024 is 262144 bytes, the number the message names.
    service.SetMaxResponseSize(256 * 1024);
    // The long time limit ensures that the size limit, not the clock, ends the transfer.
    service.SetTimeoutMs(20000);

    QElapsedTimer clock;
    clock.start();
    const QString message = ErrorOf([&] { service.GetUpdateInfo(QStringLiteral("setup.xml")); });
    QVERIFY2(message.startsWith(QStringLiteral("A frissítési kiszolgáló válasza túl nagy, 262144 bájtnál")),
             qPrintable(message));
    // Stopped by the size, long before the time limit, having taken little more than the limit.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(server.StreamedBytes() < 64 * 1024 * 1024);
}

void tst_updateservice::GetUpdateInfo_hugeDeclaredBody_refused() {
    TTestHttpServer server;
    // The declared body is larger than the limit, and the service refuses it long before the
    // 20-second limit could end the request.
    server.SetMode(TTestHttpServer::Mode::HugeDeclared);
    TUpdateService service(server.Url(QStringLiteral("/kalvo/")), 80, QString());
    service.SetTimeoutMs(20000);

    QElapsedTimer clock;
    clock.start();
    const QString message = ErrorOf([&] { service.GetUpdateInfo(QStringLiteral("setup.xml")); });
    QVERIFY2(message.startsWith(QStringLiteral("A frissítési kiszolgáló válasza túl nagy")), qPrintable(message));
    QVERIFY(clock.elapsed() < 10000);
}

void tst_updateservice::GetUpdateInfo_noServer_fails() {
    quint16 freePort = 0;
    {
        // Starting and destroying a server yields a port on which nothing listens any more.
        TTestHttpServer closed;
        freePort = closed.Port();
    }
    TUpdateService direct(QStringLiteral("http://127.0.0.1:%1/").arg(freePort), 80, QString());
    QVERIFY(ErrorOf([&] {
                direct.GetUpdateInfo(QStringLiteral("setup.xml"));
            }).startsWith(QStringLiteral("A frissítési információ nem tölthető le")));

    // A proxy on that dead port fails with the same download error as the direct request.
    TUpdateService throughDeadProxy(QStringLiteral("http://frissites.kalvo.invalid/"), freePort,
                                    QStringLiteral("127.0.0.1"));
    QVERIFY(ErrorOf([&] {
                throughDeadProxy.GetUpdateInfo(QStringLiteral("setup.xml"));
            }).startsWith(QStringLiteral("A frissítési információ nem tölthető le")));

    // 70000 is above 65535, the highest TCP port, and is rejected with its own message.
    TUpdateService badPort(QStringLiteral("http://frissites.kalvo.invalid/"), 70000, QStringLiteral("127.0.0.1"));
    QCOMPARE(ErrorOf([&] { badPort.GetUpdateInfo(QStringLiteral("setup.xml")); }),
             QStringLiteral("A proxy kiszolgáló portja érvénytelen: 70000"));

    // A base URL without a scheme and host gives an invalid-address error that names the joined
    // URL.
    TUpdateService badUrl(QStringLiteral("frissites/"), 80, QString());
    QCOMPARE(ErrorOf([&] { badUrl.GetUpdateInfo(QStringLiteral("setup.xml")); }),
             QStringLiteral("A frissítési cím érvénytelen: frissites/setup.xml"));
}

void tst_updateservice::IsOnline_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none") << QStringList() << false;
    // Only addresses outside loopback and link-local count as being online; a private IPv4 or a
    // global IPv6 address is enough.
    QTest::newRow("loopback only") << QStringList{"127.0.0.1", "::1"} << false;
    QTest::newRow("link-local only") << QStringList{"127.0.0.1", "fe80::1", "169.254.10.1"} << false;
    QTest::newRow("private address") << QStringList{"127.0.0.1", "192.168.1.20"} << true;
    QTest::newRow("global IPv6") << QStringList{"::1", "2001:db8::5"} << true;
}

void tst_updateservice::IsOnline() {
    QFETCH(QStringList, addresses);
    QFETCH(bool, expected);
    QList<QHostAddress> list;
    for (const QString& text : addresses)
        list.append(QHostAddress(text));
    QCOMPARE(TUpdateService::IsOnline(list), expected);
}

void tst_updateservice::LaunchKalvoUpdate_startsUpdaterInFolder() {
    QTemporaryDir folder;
    WriteScript(QDir(folder.path()).filePath(QStringLiteral("KalvoUpdate")), "regi");

    // The updater is started in the given folder with the arguments silent and launchKalvoApp,
    // which the script writes after its marker.
    QVERIFY(TUpdateService::LaunchKalvoUpdate(folder.path()));
    QCOMPARE(ReadWhenThere(QDir(folder.path()).filePath(QStringLiteral("launched.txt"))),
             QByteArray("regi silent launchKalvoApp"));
}

void tst_updateservice::LaunchKalvoUpdate_stagedReplacesUpdater() {
    QTemporaryDir folder;
    const QString updater = QDir(folder.path()).filePath(QStringLiteral("KalvoUpdate"));
    WriteScript(updater, "regi");
    WriteScript(updater + QStringLiteral(".new"), "uj");

    // A trailing slash on the folder is accepted as well.
    QVERIFY(TUpdateService::LaunchKalvoUpdate(folder.path() + QLatin1Char('/')));
    QCOMPARE(ReadWhenThere(QDir(folder.path()).filePath(QStringLiteral("launched.txt"))),
             QByteArray("uj silent launchKalvoApp"));
    // The staged KalvoUpdate.new is moved over the old updater before it is started, so no .new
    // file remains.
    QVERIFY(!QFile::exists(updater + QStringLiteral(".new")));
}

// Without an old updater the staged one is put in place rather than left unused.
void tst_updateservice::LaunchKalvoUpdate_stagedWithoutUpdater() {
    QTemporaryDir folder;
    const QString updater = QDir(folder.path()).filePath(QStringLiteral("KalvoUpdate"));
    WriteScript(updater + QStringLiteral(".new"), "uj");

    QVERIFY(TUpdateService::LaunchKalvoUpdate(folder.path()));
    QCOMPARE(ReadWhenThere(QDir(folder.path()).filePath(QStringLiteral("launched.txt"))),
             QByteArray("uj silent launchKalvoApp"));
}

void tst_updateservice::LaunchKalvoUpdate_missingUpdater_logged() {
    QTemporaryDir folder;
    // TLogCapture collects log lines during the test so the error message can be checked.
    TLogCapture log;

    QVERIFY(!TUpdateService::LaunchKalvoUpdate(folder.path()));
    // The logged path uses the platform's native separators.
    const QString expected = QStringLiteral("A ") +
                             QDir::toNativeSeparators(QDir(folder.path()).filePath(QStringLiteral("KalvoUpdate"))) +
                             QStringLiteral(" frissítő program nem indítható!");
    QVERIFY2(log.Messages(QStringLiteral("ERROR")).contains(expected), qPrintable(log.Lines().join('\n')));
}

QTEST_GUILESS_MAIN(tst_updateservice)
#include "tst_updateservice.moc"
