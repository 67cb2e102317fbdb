// The settings file (Kalvo.ini) as the program reads it at start-up.
#include "TFuzzFile.h"
#include "core/base/TSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TSettings settings(TFuzzFile::Write(bytes, QStringLiteral(".ini")), QStringLiteral("/opt/kalvo"));
    // Every value is read once, so a fault in building one cannot hide behind laziness.
    volatile qsizetype sink = settings.DataPath().size() + settings.LogPath().size() + settings.UpdateUrl().size() +
                              settings.ProxyServerAddress().size() + settings.SystemLanguage().size();
    sink = sink + settings.PasswordExpirationInterval() + settings.ProxyServerPort();
    (void)TSettings::ParseInteger(QString::fromUtf8(bytes.left(64)), 7);
    return 0;
}
