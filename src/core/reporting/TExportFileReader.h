#pragma once

#include "core/reporting/TReportRecord.h"

#include <QByteArray>
#include <QString>

// Reads an export file of another workstation for a merge and checks it against the layout of the report
// records, so that nothing but complete, well-formed records of the merged period enters a report. Only a
// regular file is read (a link, a folder, a device or a pipe is refused without being opened for reading),
// and never more than MaxFileSize bytes.
class TExportFileReader {
public:
    // An export file of a month holds one line per prescription: tens of megabytes at most.
    static constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

    // countyAndPartner: the six characters of body field 8 of this network; periodEnd: "yyyyMMdd" of the last
    // day of the merged period (body field 4).
    TExportFileReader(QByteArray countyAndPartner, QByteArray periodEnd);

    // The file's header line and records. Returns why the file is refused (Hungarian), or an empty text when it
    // is a complete, well-formed export file.
    QString Read(const QString& fileName, QByteArray& header, TReportRecordList& records) const;
    // The first field of a body record that does not fit its layout, as a Hungarian text; empty when none.
    QString RecordFault(const QByteArray& record) const;

    // The prescription a body record reports, as the merge tells two records apart: the dispensing institution
    // (county, partner and dealer code, fields 8 and 9) and the prescription identifier (field 10).
    static QByteArray PrescriptionKey(const QByteArray& record);
    // The prescription identifier of a body record as it stands in the file (field 10, without its padding).
    static QString PrescriptionId(const QByteArray& record);

private:
    QByteArray m_countyAndPartner;
    QByteArray m_periodEnd;
};
