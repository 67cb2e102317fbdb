#pragma once

#include <QString>

// The reason of a failed system call in Hungarian, for the messages that tell the user why a file could not be
// read or written (the texts of the C library are English, and Qt gives "Unknown error" for a failure it did
// not see itself, such as a full disk found only when the data is flushed).
class TSystemError {
public:
    TSystemError() = delete;

    // The reason named by an errno value.
    static QString Text(int error);
};
