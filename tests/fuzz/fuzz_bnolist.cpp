// The disease code list (CSV or TSV, UTF-8 or Windows-1250) of the BNO import.
#include "core/base/EKalvoError.h"
#include "core/services/TBNOImportService.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QList<TDataAccess::TBNORow> rows = TBNOImportService::ParseText(bytes);
        volatile qsizetype sink = rows.size();
        (void)sink;
    } catch (const EKalvoError&) {
        // A refused file is the reader's answer to bad bytes, not a fault.
    }
    return 0;
}
