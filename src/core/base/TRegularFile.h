#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole outside file that must be a regular file of bounded size: a device such as /dev/zero would be
// read until memory runs out, and a named pipe would block forever. Nothing but a regular file is read (a pipe
// is opened without waiting, then refused), and never more than the limit, even when the file grows meanwhile.
class TRegularFile {
public:
    TRegularFile() = delete;

    enum class TLinks { Follow, Refuse };

    // The file's bytes; returns why it was not read (Hungarian, such as "mappa, nem szabályos állomány"), or an
    // empty text on success. With TLinks::Refuse a symbolic link is refused, whatever it points to.
    static QString Read(const QString& fileName, qint64 maxSize, TLinks links, QByteArray& bytes);
};
