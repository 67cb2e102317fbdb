#pragma once

#include "core/base/TDateTime.h"

// The failed logins of one login name since its last successful one.
struct TLoginFailure {
    int FailedCount = 0;
    // The moment of the last failure; zero when there was none.
    TDateTime LastFailed;
};
