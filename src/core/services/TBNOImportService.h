#pragma once

#include "core/persistence/TDataAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Brings the disease code table (BNO) up to date from the official code list: a CSV or TSV text file (UTF-8 or
// Windows-1250) whose header names the columns KOD10, NEV and ERV_VEGE. New codes are inserted, codes whose name
// or validity changed are updated, nothing is deleted; all in one transaction.
class TBNOImportService {
public:
    TBNOImportService() = delete;

    struct TCounts {
        int Inserted = 0;
        int Updated = 0;
        int Unchanged = 0;
    };

    // The longest code and name taken; the largest file read.
    static constexpr int MaxCodeLength = 10;
    static constexpr int MaxNameLength = 255;
    static constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;

    // The rows of the file, checked: a file that is not a regular file (a device, a pipe, a folder), is larger
    // than MaxFileSize, cannot be read, mixes UTF-8 and Windows-1250 lines, holds a NUL byte or a quote left
    // open, lacks one of the columns, or has a row with fewer cells than the header, without a code, with a code
    // or name too long or with control characters in them, or with a validity that is not a day raises EFileError
    // with a Hungarian message naming the line. An empty validity means no end ("29991231"); a day written with
    // one separator between its parts ("2010.12.31", "2010-12-31") is taken without them. A code listed twice
    // takes its last row.
    static QList<TDataAccess::TBNORow> ReadFile(const QString& fileName);
    static QList<TDataAccess::TBNORow> ParseText(const QByteArray& bytes);
    // Reads the whole file first, so a refused file writes nothing; then writes the changes in one transaction.
    static TCounts Import(TDataAccess& dataAccess, const QString& fileName);
};
