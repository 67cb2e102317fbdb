#pragma once

#include <QByteArray>
#include <QString>

// One file of the fuzzer's process that holds the current input, for the readers that take a file name. It lies
// in a private temporary folder (in memory where the machine has /dev/shm) that goes away with the process.
class TFuzzFile {
public:
    // The file's name after the input is written to it (the whole input, replacing the previous one).
    static QString Write(const QByteArray& bytes, const QString& suffix);
};
