// An export file of another workstation, as the report merge reads it.
#include "TFuzzFile.h"
#include "core/reporting/TExportFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The network and period of the seed files (county 13, partner 0123, March 2009).
    const TExportFileReader reader(QByteArrayLiteral("130123"), QByteArrayLiteral("20090331"));
    QByteArray header;
    TReportRecordList records;
    const QString fault = reader.Read(TFuzzFile::Write(bytes, QStringLiteral(".txt")), header, records);
    if (fault.isEmpty()) {
        for (const auto& record : records) {
            (void)TExportFileReader::PrescriptionKey(record.Text);
            (void)TExportFileReader::PrescriptionId(record.Text);
        }
    }
    // A single line as a record on its own, whatever its length.
    (void)reader.RecordFault(bytes.left(bytes.indexOf('\n')));
    return 0;
}
