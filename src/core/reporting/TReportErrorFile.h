#pragma once

#include "core/reporting/TReportErrorList.h"

#include <QString>
#include <memory>

// Reads the insurer's error list, a dBase table (.dbf) with at least the columns VENYAZ, HIBAKOD and
// HIBASZOVEG; other columns are ignored. Texts are stored in the Windows-1250 code page.
class TReportErrorFile {
public:
    TReportErrorFile() = delete;

    static constexpr const char* PrescriptionIdColumn = "VENYAZ";
    static constexpr const char* ErrorCodeColumn = "HIBAKOD";
    static constexpr const char* ErrorTextColumn = "HIBASZOVEG";

    // Every record of the file that is not marked deleted, in file order. A file that is not a dBase table,
    // or lacks one of the three columns, raises EFileError with a Hungarian message.
    static std::unique_ptr<TReportErrorList> Read(const QString& fileName);
};
