#pragma once

#include "core/base/TBreloVerInfo.h"
#include "core/services/TUpdateInfo.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstdint>

class TSettings;

// The update check: reads the announcement of the newest version from the update folder on the HTTP server
// (through the optional proxy) and hands over to the separate updater program. The request blocks the
// caller, but never longer than the time limit, and the answer is never read past the size limit: a slow,
// huge or malformed answer raises EKalvoError like any other failure of the server.
class TUpdateService {
public:
    // The announcement file in the update folder and the updater program beside the executable.
    static constexpr const char* UpdateInfoFileName = "setup.xml";
    static constexpr const char* UpdaterFileName = "KalvoUpdate";
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr qint64 DefaultMaxResponseSize = 1024 * 1024;

    TUpdateService(QString updateUrl, int32_t proxyServerPort, QString proxyServerAddress);
    // Update URL and proxy from the settings file.
    explicit TUpdateService(const TSettings& settings);

    const QString& UpdateUrl() const { return m_updateUrl; }
    const QString& ProxyServerAddress() const { return m_proxyServerAddress; }
    int32_t ProxyServerPort() const { return m_proxyServerPort; }

    // Limits of one request: the whole exchange, and the body's size in bytes.
    void SetTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    void SetMaxResponseSize(qint64 bytes) { m_maxResponseSize = bytes; }

    // Fetches the file from the update folder (its name appended to the URL as it stands) and reads the
    // published version (element struktura_verzio) and checksum (md5) under the root element. An empty answer
    // gives the zero result.
    TUpdateInfo GetUpdateInfo(const QString& fileName);

    // The published version and checksum of an announcement the server sent from the given address; a document
    // that is not well-formed XML raises EKalvoError naming the address and the line.
    static TUpdateInfo ParseUpdateInfo(const QByteArray& body, const QString& url);

    // True when the server publishes a version newer than the given one (the running program's by default).
    // Failures of the request are raised.
    bool CheckNewVersionExists(TVersionNumber ownVersion = TBreloVerInfo::ApplicationVersion());

    // True when the machine has a network address other than a loopback or link-local one. Never raises: a
    // failure is logged and counts as offline.
    static bool CheckIsOnline();
    // The rule of CheckIsOnline over a list of addresses.
    static bool IsOnline(const QList<QHostAddress>& addresses);

    // Puts a staged updater ("KalvoUpdate.new") in place of the updater in the folder (the executable's by
    // default) and starts the updater detached with "silent launchKalvoApp" in that folder. False when it could
    // not be started (logged); the caller ends the program either way.
    static bool LaunchKalvoUpdate(const QString& folder = QString());

private:
    QString m_updateUrl;
    QString m_proxyServerAddress;
    int32_t m_proxyServerPort;
    int m_timeoutMs = DefaultTimeoutMs;
    qint64 m_maxResponseSize = DefaultMaxResponseSize;
};
