#pragma once

#include "core/base/TVersionNumber.h"

#include <QString>

// What the update server announces: the published version and its checksum text; zero and empty when its
// file says nothing.
struct TUpdateInfo {
    TVersionNumber Version;
    QString Md5;
};
