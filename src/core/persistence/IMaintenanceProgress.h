#pragma once

// The progress interface lives with the base types, where the windows may reach it too; this name stays for
// the data access files that include it here.
#include "core/base/IMaintenanceProgress.h"
