#include "TFuzzFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

QString TFuzzFile::Write(const QByteArray& bytes, const QString& suffix) {
    // A memory file system where there is one: a million writes to a disk-backed folder take the time of the run.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/kalvo-fuzz-XXXXXX")
                                    : QDir::temp().filePath(QStringLiteral("kalvo-fuzz-XXXXXX")));
    const QString fileName = folder.filePath(QStringLiteral("input") + suffix);
    QFile file(fileName);
    // The fuzzer cannot go on without its file: stopping loudly beats fuzzing a stale input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    file.close();
    return fileName;
}
