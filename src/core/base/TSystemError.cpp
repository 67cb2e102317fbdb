/*
 * Turns an errno value into the Hungarian reason shown to the user. Common disk, permission, path
 * and file-limit errors get fixed texts. Any other value falls back to the number plus the C
 * library's own text.
 */
#include "core/base/TSystemError.h"

#include <cerrno>
#include <cstring>

QString TSystemError::Text(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("nincs elég szabad hely a lemezen");
    case EDQUOT:
        return QStringLiteral("elfogyott a felhasználó lemezkvótája");
    case EFBIG:
        return QStringLiteral("az állomány mérete túllépi a megengedett határt");
    case EACCES:
    // EACCES and EPERM give the same text, as do EEXIST and ENOTEMPTY, and EMFILE and ENFILE.
    case EPERM:
        return QStringLiteral("nincs hozzá jogosultság");
    case EROFS:
        return QStringLiteral("a lemez csak olvasható");
    case EIO:
        return QStringLiteral("lemezhiba (írási vagy olvasási hiba)");
    case ENOENT:
        return QStringLiteral("nem található");
    case ENOTDIR:
        return QStringLiteral("az útvonal egy része nem mappa");
    case EISDIR:
        return QStringLiteral("mappa, nem állomány");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("már létezik");
    case ELOOP:
        return QStringLiteral("szimbolikus hivatkozás");
    case ENAMETOOLONG:
        return QStringLiteral("túl hosszú név");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("túl sok megnyitott állomány");
    default:
        // The C library text is read with the local 8-bit encoding. For example, an unlisted value
        // 5000 gives "rendszerhiba 5000 (" followed by that text and ")".
        return QStringLiteral("rendszerhiba %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}
