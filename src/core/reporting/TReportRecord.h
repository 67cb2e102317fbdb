#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>

// One record (one line without its line break) of a report file in the file's own bytes (Windows-1250), with
// the prescription it reports. Records taken over from another workstation's export report none (0).
struct TReportRecord {
    QByteArray Text;
    int32_t PrescriptionRef = 0;
};

using TReportRecordList = QList<TReportRecord>;
