#pragma once

#include <QByteArray>

class QSqlQuery;

// Turns the current row of the report's body query into one body record; the report service is one.
class TReportRowFormatter {
public:
    virtual ~TReportRowFormatter() = default;
    virtual QByteArray FormatReportRow(const QSqlQuery& query) = 0;

protected:
    TReportRowFormatter() = default;
    TReportRowFormatter(const TReportRowFormatter&) = default;
    TReportRowFormatter& operator=(const TReportRowFormatter&) = default;
};
