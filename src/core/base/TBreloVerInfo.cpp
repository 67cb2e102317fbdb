/*
 * Builds the running program's version and certification number from the build's constants, and
 * converts versions to and from dotted text. Comparison works on the single Value of each version.
 */
#include "core/base/TBreloVerInfo.h"

#include "core/base/KalvoVersion.h"

TVersionNumber TBreloVerInfo::ApplicationVersion() {
    return TVersionNumber::FromParts(KALVO_VERSION_MAJOR, KALVO_VERSION_MINOR, KALVO_VERSION_RELEASE,
                                     KALVO_VERSION_BUILD);
}

QString TBreloVerInfo::QAVCertNumber() {
    return QStringLiteral(KALVO_QAV_CERT_NUMBER);
}

QString TBreloVerInfo::VersionToText(TVersionNumber version) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.Major())
        .arg(version.Minor())
        .arg(version.Release())
        .arg(version.Build());
}

TVersionNumber TBreloVerInfo::TextToVersion(const QString& text) {
    uint16_t parts[4] = {0, 0, 0, 0};
    QString rest = text;
    // Each of the four parts takes one piece from the front of the rest. Once the text runs out,
    // the pieces are empty and fail to parse as 0, so "2.1" gives 2.1.0.0.
    for (uint16_t& part : parts) {
        qsizetype separator = rest.indexOf(QLatin1Char('.'));
        if (separator < 0)
            separator = rest.indexOf(QLatin1Char(','));
        const QString piece = separator < 0 ? rest : rest.left(separator);
        rest = separator < 0 ? QString() : rest.mid(separator + 1);
        // A number too large for the parser is no number either; what fits is kept modulo 65536.
        bool ok = false;
        const qlonglong value = piece.toLongLong(&ok, 10);
        // The value wraps through unsigned 64 bits and keeps its low 16: "65537" gives 1 and "-1"
        // gives 65535.
        part = ok ? uint16_t(uint64_t(value) & 0xFFFF) : 0;
    }
    return TVersionNumber::FromParts(parts[0], parts[1], parts[2], parts[3]);
}

int TBreloVerInfo::CompareVersions(TVersionNumber a, TVersionNumber b) {
    if (a.Value() > b.Value())
        return 1;
    if (a.Value() < b.Value())
        return -1;
    return 0;
}
