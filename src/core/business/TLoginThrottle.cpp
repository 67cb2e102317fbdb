#include "core/business/TLoginThrottle.h"

#include <algorithm>
#include <cmath>

int TLoginThrottle::WaitSeconds(int failedCount) {
    if (failedCount <= 0)
        return 0;
    int wait = FirstWaitSeconds;
    for (int i = 1; i < failedCount && wait < LongestWaitSeconds; ++i)
        wait *= 2;
    return std::min(wait, LongestWaitSeconds);
}

int TLoginThrottle::RemainingSeconds(const TLoginFailure& failure, TDateTime now) {
    const int wait = WaitSeconds(failure.FailedCount);
    if (wait == 0)
        return 0;
    const double elapsed = (now.Days() - failure.LastFailed.Days()) * 86400.0;
    // A clock set back since the failure does not stretch the wait beyond its length.
    const double remaining = std::min(static_cast<double>(wait), wait - elapsed);
    // Milliseconds are what the stored moments keep; a rest below one is over.
    return remaining < 0.001 ? 0 : static_cast<int>(std::ceil(remaining - 0.0005));
}
