#include "core/reporting/TTemporaryTarget.h"

#include "core/base/EKalvoError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

TTemporaryTarget::TTemporaryTarget(const QString& targetFileName)
    : m_targetFileName(QFileInfo(targetFileName).absoluteFilePath()) {
    const QFileInfo target(m_targetFileName);
    if (target.isDir())
        throw EFileError(QStringLiteral("A(z) %1 egy mappa, nem lehet állományként menteni.").arg(m_targetFileName));
    // In the target's own folder: the final rename must not cross file systems.
    QTemporaryFile reserved(target.absolutePath() + QDir::separator() + QLatin1Char('.') + target.fileName() +
                            QStringLiteral(".XXXXXX"));
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw EFileError(
            QStringLiteral("A(z) %1 állomány nem írható: %2").arg(m_targetFileName, reserved.errorString()));
    m_temporaryFileName = reserved.fileName();
}

TTemporaryTarget::~TTemporaryTarget() {
    if (!m_committed)
        QFile::remove(m_temporaryFileName);
}

void TTemporaryTarget::Commit() {
    // The reserved name was created private to the user; the finished file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(m_temporaryFileName).constData(), 0666 & ~mask);
    // rename() replaces an existing target in one step; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(m_temporaryFileName).constData(),
                    QFile::encodeName(m_targetFileName).constData()) != 0)
        throw EFileError(QStringLiteral("A(z) %1 állomány nem írható: %2").arg(m_targetFileName, SystemError()));
    m_committed = true;
}
