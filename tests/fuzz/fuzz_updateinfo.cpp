// The update descriptor (setup.xml) as the update check reads the server's answer.
#include "core/base/EKalvoError.h"
#include "core/services/TUpdateService.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const TUpdateInfo info = TUpdateService::ParseUpdateInfo(bytes, QStringLiteral("http://localhost/setup.xml"));
        volatile qsizetype sink = info.Md5.size();
        (void)sink;
    } catch (const EKalvoError&) {
        // A refused answer is the reader's answer to bad bytes, not a fault.
    }
    return 0;
}
