// The insurer's error list, a dBase table.
#include "TFuzzFile.h"
#include "core/base/EKalvoError.h"
#include "core/reporting/TReportErrorFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto list = TReportErrorFile::Read(TFuzzFile::Write(bytes, QStringLiteral(".dbf")));
        volatile int sink = list->Count();
        (void)sink;
    } catch (const EKalvoError&) {
        // A refused file is the reader's answer to bad bytes, not a fault.
    }
    return 0;
}
