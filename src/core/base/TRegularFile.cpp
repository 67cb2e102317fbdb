/*
 * Opens the named file with POSIX calls and checks the open descriptor's type and size before
 * reading. It then reads into a buffer that may hold at most one byte more than the limit. Each
 * refusal returns a Hungarian reason; on success it returns empty text and fills bytes.
 */
#include "core/base/TRegularFile.h"

#include "core/base/TSystemError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString TRegularFile::Read(const QString& fileName, qint64 maxSize, TLinks links, QByteArray& bytes) {
    bytes.clear();
    // O_NONBLOCK keeps the open call from waiting on a named pipe with no writer. O_CLOEXEC keeps
    // the descriptor out of child processes.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == TLinks::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(fileName).constData(), flags);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP && links == TLinks::Refuse)
            return QStringLiteral("szimbolikus hivatkozás, nem szabályos állomány");
        return QStringLiteral("nem olvasható: %1").arg(TSystemError::Text(error));
    }
    // The descriptor is closed on every return below.
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat status {};
    // fstat inspects the file that was actually opened, not whatever the path names by now.
    if (::fstat(fd, &status) != 0)
        return QStringLiteral("nem olvasható: %1").arg(TSystemError::Text(errno));
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("mappa, nem szabályos állomány");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("nem szabályos állomány (eszköz, csővezeték vagy foglalat)");
    const QString tooLarge = QStringLiteral("túl nagy (legfeljebb %1 bájt lehet)").arg(maxSize);
    if (status.st_size > maxSize)
        return tooLarge;
    // One byte over the limit tells a file that grew past it.
    QByteArray buffer(static_cast<qsizetype>(std::min<qint64>(status.st_size, maxSize)) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data() + done, static_cast<size_t>(buffer.size() - done));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QStringLiteral("nem olvasható: %1").arg(TSystemError::Text(errno));
        if (got == 0)
            break;
        done += got;
        if (done > maxSize)
            return tooLarge;
        // The buffer doubles, capped at maxSize + 1. In the example, 101 grows to 202, then 404
        // and 808, then 1001; filling that gives done = 1001 > 1000, so the file is refused.
        if (done == buffer.size())
            buffer.resize(
                static_cast<qsizetype>(std::min<qint64>(2 * static_cast<qint64>(buffer.size()), maxSize + 1)));
    }
    // The buffer is trimmed to the bytes actually read.
    buffer.resize(done);
    bytes = buffer;
    return QString();
}
