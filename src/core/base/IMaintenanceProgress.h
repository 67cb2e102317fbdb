#pragma once

#include <QString>
#include <cstdint>

// Where a maintenance run reports how far it got; the maintenance dialog shows it while the run blocks the
// user-interface thread.
class IMaintenanceProgress {
public:
    virtual ~IMaintenanceProgress() = default;

    // count steps in all, the one at position (from 1) starting now, described by text.
    virtual void ShowProgress(int32_t count, int32_t position, const QString& text) = 0;
};
