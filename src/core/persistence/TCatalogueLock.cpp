/*
 * Takes an exclusive, non-blocking flock on a lock file beside the database for the lifetime of a
 * TCatalogueLock object. The constructor opens or creates the file and then tries the lock once.
 * If the lock is held elsewhere it throws, and if opening or locking fails for another reason it
 * throws a file error. The destructor closes the descriptor, which releases the lock.
 */
#include "core/persistence/TCatalogueLock.h"

#include "core/base/EKalvoError.h"
#include "core/base/TSystemError.h"
#include "core/persistence/TDataAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TCatalogueLock::TCatalogueLock(const TDataAccess& dataAccess) {
    // The lock file sits in the folder of the database file, so every program that opens the same
    // database contends for the same file.
    const QString fileName = QFileInfo(dataAccess.DatabasePath()).dir().filePath(QLatin1String(FileName));
    // O_CREAT lets the first user create the file. O_NOFOLLOW refuses a symbolic link as the file
    // itself. O_CLOEXEC keeps programs started from here from inheriting the descriptor and, with
    // it, the lock. The mode 0666 is still reduced by the umask.
    m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_fd < 0)
        throw EFileError(QStringLiteral("A gyógyszertörzs zárolófájlja (%1) nem nyitható meg: %2")
                             .arg(QDir::toNativeSeparators(fileName), TSystemError::Text(errno)));
    int result = 0;
    // LOCK_NB makes a held lock fail at once instead of waiting. Only an interrupted call is
    // retried.
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        // Only a lock held by someone else gives the user-facing message; any other failure is
        // reported as a file error with the system text.
        if (error == EWOULDBLOCK)
            throw EKalvoError(QStringLiteral(
                "A gyógyszertörzset most egy másik folyamat módosítja (gyógyszertörzs-importálás vagy az "
                "ismétlődő rekordok ellenőrzése). Várja meg, amíg befejeződik, majd próbálja újra!"));
        throw EFileError(QStringLiteral("A gyógyszertörzs zárolófájlja (%1) nem zárolható: %2")
                             .arg(QDir::toNativeSeparators(fileName), TSystemError::Text(error)));
    }
}

// Closing the descriptor releases the lock; the lock file itself stays in the folder for the next
// holder.
TCatalogueLock::~TCatalogueLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}
