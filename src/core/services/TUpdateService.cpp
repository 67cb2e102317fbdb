/*
 * Fetches the announcement file over HTTP with a blocking request that is bounded by a timer and a
 * byte limit, then reads the version and checksum from it. CheckNewVersionExists compares that
 * version with the one it is given. Other functions look through the network interfaces for a
 * usable address, and swap a staged updater into place before starting it detached. In
 * GetUpdateInfo, a local event loop runs handlers that share the body buffer and the timedOut and
 * tooLarge flags. Only after the loop ends are those flags turned into errors, checked in a fixed
 * order.
 */
#include "core/services/TUpdateService.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/base/TUiUtils.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <memory>

namespace {
constexpr const char* TraceClass = "TUpdateService";

// The reply's own buffer stays small: the size limit is checked as the body arrives.
constexpr qint64 ReadBufferSize = 64 * 1024;

// The reply is declared before the other locals of GetUpdateInfo, so it is destroyed after them.
// Disconnecting first means the abort's signals reach no handler.
struct TReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply != nullptr) {
            reply->disconnect();
            reply->abort();
            delete reply;
        }
    }
};

} // namespace

// Example: with <r><md5>a</md5><md5>b</md5></r>, Md5 is "a". An element that does not match is
// skipped whole, so an element of the same name nested deeper does not count.
TUpdateInfo TUpdateService::ParseUpdateInfo(const QByteArray& body, const QString& url) {
    TUpdateInfo info;
    QXmlStreamReader xml(body);
    bool versionRead = false;
    bool md5Read = false;
    // With no root element, the result stays zero and empty, unless the drain below reports an
    // error.
    if (xml.readNextStartElement()) {
        // Only the root's own children count; the first of each name wins.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("struktura_verzio") && !versionRead) {
                info.Version = TBreloVerInfo::TextToVersion(xml.readElementText());
                versionRead = true;
            } else if (xml.name() == QLatin1String("md5") && !md5Read) {
                info.Md5 = xml.readElementText();
                md5Read = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // The rest of the document must be well formed too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        throw EKalvoError(QStringLiteral("A frissítési információ hibás (%1, %2. sor): %3")
                              .arg(url)
                              .arg(xml.lineNumber())
                              .arg(xml.errorString()));
    return info;
}

TUpdateService::TUpdateService(QString updateUrl, int32_t proxyServerPort, QString proxyServerAddress)
    : m_updateUrl(std::move(updateUrl)), m_proxyServerAddress(std::move(proxyServerAddress)),
      m_proxyServerPort(proxyServerPort) {}

TUpdateService::TUpdateService(const TSettings& settings)
    : TUpdateService(settings.UpdateUrl(), settings.ProxyServerPort(), settings.ProxyServerAddress()) {}

TUpdateInfo TUpdateService::GetUpdateInfo(const QString& fileName) {
    TTraceScope trace(TraceClass, "GetUpdateInfo", {fileName});
    const QString urlText = m_updateUrl + fileName;
    const QUrl url(urlText, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw EKalvoError(QStringLiteral("A frissítési cím érvénytelen: %1").arg(urlText));

    QNetworkAccessManager manager;
    if (!m_proxyServerAddress.isEmpty()) {
        // The port is checked only when a proxy address is set; otherwise it is ignored.
        if (m_proxyServerPort < 1 || m_proxyServerPort > 65535)
            throw EKalvoError(QStringLiteral("A proxy kiszolgáló portja érvénytelen: %1").arg(m_proxyServerPort));
        // Set on the manager: unlike the application-wide proxy, it is used for every host.
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_proxyServerAddress, quint16(m_proxyServerPort)));
    } else {
        // An explicit NoProxy keeps any application-wide proxy away from this request.
        manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    std::unique_ptr<QNetworkReply, TReplyDeleter> reply(manager.get(QNetworkRequest(url)));
    // This caps what Qt buffers between readyRead handlings, so the body grows in steps that
    // takeBody can check.
    reply->setReadBufferSize(ReadBufferSize);
    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);

    // With the 1 MiB limit and 64 KiB chunks, the 17th chunk brings the body to 1,114,112 bytes,
    // which is over 1,048,576, so the reply is aborted. The abort emits finished, which ends the
    // loop.
    auto takeBody = [&] {
        body += reply->readAll();
        if (body.size() > m_maxResponseSize) {
            tooLarge = true;
            reply->abort();
        }
    };
    // The flag is set before the abort, so the error below names the timeout rather than the
    // cancelled operation.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // This refuses a reply early from its announced Content-Length, before any body is read.
    // Without that header, only takeBody enforces the limit.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxResponseSize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    // The user cannot act on the windows meanwhile: the check blocks as a plain request would.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    // This collects bytes that arrived after the last readyRead was handled. It can still set
    // tooLarge.
    if (!tooLarge && !timedOut && reply->error() == QNetworkReply::NoError)
        takeBody();

    // An abort also leaves the reply in error, so the flags are checked first to report the real
    // cause.
    if (timedOut)
        throw EKalvoError(QStringLiteral("A frissítési kiszolgáló nem válaszolt %1 másodpercen belül (%2)!")
                              .arg(QLocale(QLocale::Hungarian).toString(m_timeoutMs / 1000.0, 'g', 3), urlText));
    if (tooLarge)
        throw EKalvoError(QStringLiteral("A frissítési kiszolgáló válasza túl nagy, %1 bájtnál hosszabb (%2)!")
                              .arg(m_maxResponseSize)
                              .arg(urlText));
    if (reply->error() != QNetworkReply::NoError)
        throw EKalvoError(
            QStringLiteral("A frissítési információ nem tölthető le (%1): %2").arg(urlText, reply->errorString()));

    // An empty body gives the zero result without parsing.
    if (body.isEmpty())
        return TUpdateInfo();
    return ParseUpdateInfo(body, urlText);
}

bool TUpdateService::CheckNewVersionExists(TVersionNumber ownVersion) {
    TTraceScope trace(TraceClass, "CheckNewVersionExists");
    const TUpdateInfo info = GetUpdateInfo(QLatin1String(UpdateInfoFileName));
    return trace.Result(TBreloVerInfo::CompareVersions(info.Version, ownVersion) > 0);
}

bool TUpdateService::IsOnline(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& address : addresses) {
        if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
            return true;
    }
    return false;
}

bool TUpdateService::CheckIsOnline() {
    TTraceScope trace(TraceClass, "CheckIsOnline");
    try {
        QList<QHostAddress> addresses;
        for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
            const auto flags = networkInterface.flags();
            // Only interfaces that are both up and running contribute addresses.
            if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
                continue;
            for (const QNetworkAddressEntry& entry : networkInterface.addressEntries())
                addresses.append(entry.ip());
        }
        return trace.Result(IsOnline(addresses));
    } catch (...) {
        TLogHelper::Error(QStringLiteral("TfrmMain.CheckIsOnline: ") + ExceptionMessage(std::current_exception()));
        return trace.Result(false);
    }
}

bool TUpdateService::LaunchKalvoUpdate(const QString& folder) {
    TTraceScope trace(TraceClass, "LaunchKalvoUpdate");
    QString dir = folder.isEmpty() ? TSettings::ExeFolder() : folder;
    // The slash lets the file names below be appended directly.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString updater = dir + QLatin1String(UpdaterFileName);
    const QString staged = updater + QStringLiteral(".new");

    if (QFileInfo::exists(staged)) {
        // Without an old updater the staged one simply takes its place.
        const bool oldGone = !QFileInfo::exists(updater) || QFile::remove(updater);
        if (!oldGone)
            TLogHelper::Error(QStringLiteral("A ") + QDir::toNativeSeparators(updater) +
                              QStringLiteral(" fájl nem törölhető!"));
        else if (!QFile::rename(staged, updater))
            TLogHelper::Error(QStringLiteral("A ") + QDir::toNativeSeparators(staged) +
                              QStringLiteral(" fájl nem nevezhető át!"));
    }

    // The updater runs in the folder it was taken from and is not waited for.
    const bool started =
        QProcess::startDetached(updater, {QStringLiteral("silent"), QStringLiteral("launchKalvoApp")}, dir);
    if (!started)
        TLogHelper::Error(QStringLiteral("A ") + QDir::toNativeSeparators(updater) +
                          QStringLiteral(" frissítő program nem indítható!"));
    return trace.Result(started);
}
