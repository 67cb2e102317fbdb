#pragma once

#include "core/base/TVersionNumber.h"

#include <QString>

// The program's own version and certification number, set by the build, and the version helpers of the
// update check and the report header.
class TBreloVerInfo {
public:
    TBreloVerInfo() = delete;

    // The version of the running program (project VERSION of the build).
    static TVersionNumber ApplicationVersion();
    // The insurer's certification number of this build (KALVO_QAV_CERT_NUMBER).
    static QString QAVCertNumber();

    // "major.minor.release.build".
    static QString VersionToText(TVersionNumber version);
    // Reads up to four parts separated by "." (or "," where no "." follows); a part that is not a decimal
    // number reads as 0, every part is kept modulo 65536 and missing parts are 0: "2.1" is 2.1.0.0.
    static TVersionNumber TextToVersion(const QString& text);
    // 1 when a is newer, -1 when b is newer, 0 when they are equal.
    static int CompareVersions(TVersionNumber a, TVersionNumber b);
};
