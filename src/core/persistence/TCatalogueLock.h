#pragma once

#include <QString>

class TDataAccess;

// Keeps a second writer of the medicine catalogue out while a long write that spans several transactions runs
// (the medicine database import, the repair of duplicated records): each of them reads the catalogue once and
// writes on from what it read, so two at once would insert the same codes twice. An advisory lock on a file in
// the data folder, shared by every program that opens the folder; the system releases it when the holder ends,
// even when it is killed.
class TCatalogueLock {
public:
    // The lock file in the data folder.
    static constexpr const char* FileName = "Kalvo.catalogue.lock";

    // Takes the lock; throws EKalvoError with a Hungarian message when another program holds it.
    explicit TCatalogueLock(const TDataAccess& dataAccess);
    ~TCatalogueLock();
    TCatalogueLock(const TCatalogueLock&) = delete;
    TCatalogueLock& operator=(const TCatalogueLock&) = delete;

private:
    int m_fd = -1;
};
