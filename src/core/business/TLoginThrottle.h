#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TLoginFailure.h"

// How long a login name rests after failed logins: guessing passwords one after the other gets slower with every
// miss, while a user who mistypes once waits a second. Every name is treated alike, known to the program or not,
// so the waiting tells nothing about which names exist.
class TLoginThrottle {
public:
    TLoginThrottle() = delete;

    static constexpr int FirstWaitSeconds = 1;
    static constexpr int LongestWaitSeconds = 30;

    // The wait after that many failures in a row: none after none, then 1 s, doubling up to 30 s.
    static int WaitSeconds(int failedCount);
    // The whole seconds still to wait at the moment (a started second counts); 0 when a login may be tried.
    static int RemainingSeconds(const TLoginFailure& failure, TDateTime now);
};
