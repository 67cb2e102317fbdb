/*
 * Derives the program's folders from a TEnvironment value. The constructor normalises the
 * executable folder and decides installed versus build layout by looking for a share folder. The
 * other methods pick between the executable folder and the XDG user folders according to
 * IsInstalled.
 */
#include "core/base/TProgramLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// For example, "a" becomes "a/", while "a/" is returned unchanged, so later concatenations always
// join with one slash.
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

TProgramLocations::TProgramLocations(TEnvironment environment) : m_environment(std::move(environment)) {
    // cleanPath drops the trailing slash and resolves "..", so "/usr/bin/" first becomes
    // "/usr/bin" and then "/usr/bin/" again.
    m_exeFolder = WithSlash(QDir::cleanPath(m_environment.ExeFolder));
    const QDir exeDir(m_exeFolder);
    // Installed only when the folder is named "bin" and the share folder exists. For example,
    // "/usr/bin/" gives "/usr/share/kalvo/"; otherwise m_shareFolder stays empty.
    if (exeDir.dirName() == QLatin1String("bin")) {
        const QString share = QDir::cleanPath(m_exeFolder + QStringLiteral("../share/kalvo"));
        if (QFileInfo(share).isDir())
            m_shareFolder = WithSlash(share);
    }
}

TProgramLocations TProgramLocations::OfProcess() {
    // If no application directory is known, the current directory takes its place.
    QString exeFolder = QCoreApplication::applicationDirPath();
    if (exeFolder.isEmpty())
        exeFolder = QDir::currentPath();
    return TProgramLocations({exeFolder, QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME"),
                              qEnvironmentVariable("XDG_DATA_HOME"), QLatin1String(SystemConfigFolder)});
}

QString TProgramLocations::UserFolder(const QString& xdgValue, const QString& homeRelative) const {
    // The base directory specification ignores a relative value.
    const QString base = QDir::isAbsolutePath(xdgValue) ? xdgValue : WithSlash(m_environment.Home) + homeRelative;
    return WithSlash(QDir::cleanPath(WithSlash(base) + QLatin1String(UserFolderName)));
}

QStringList TProgramLocations::IniFileCandidates(const QString& baseName) const {
    const QString fileName = baseName + QStringLiteral(".ini");
    // A build layout has a single candidate, the settings file beside the executable.
    if (!IsInstalled())
        return {m_exeFolder + fileName};
    return {UserFolder(m_environment.XdgConfigHome, QStringLiteral(".config")) + fileName,
            WithSlash(m_environment.SystemConfigFolder) + fileName};
}

QString TProgramLocations::IniFileName(const QString& baseName) const {
    const QStringList candidates = IniFileCandidates(baseName);
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    // When no candidate exists, the first one is returned, so reading it yields every default.
    return candidates.first();
}

QString TProgramLocations::WorkFolder() const {
    return IsInstalled() ? UserFolder(m_environment.XdgDataHome, QStringLiteral(".local/share")) : m_exeFolder;
}

QString TProgramLocations::TemplatesFolder() const {
    return (IsInstalled() ? m_shareFolder : m_exeFolder) + QStringLiteral("Templates/");
}
