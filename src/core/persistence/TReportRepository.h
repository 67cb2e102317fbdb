#pragma once

#include "core/persistence/TRepository.h"
#include "core/reporting/TNotReportable.h"
#include "core/reporting/TReportRowValues.h"

#include <QList>
#include <QString>
#include <cstdint>

class TPrescriptionReport;

// The monthly report's bookkeeping: the prescriptions' IsReported and type, and table PrescriptionReport.
class TReportRepository : public TRepository {
public:
    explicit TReportRepository(TDatabase& database) : TRepository(database) {}

    // The body of the monthly report: the values of one record per prescription, with the prescription's Id. A
    // prescription enters when it is not yet reported and its day of care is not after end (late ones are caught up),
    // or when it is reported and its day of care lies from start to end (a month reported again); only its lines of the
    // prescription operations count, and one without such lines does not enter. Values of several lines are aggregated
    // by their maximum, quantities summed. Rows in Id order. A prescription whose patient or doctor seal row is missing
    // gets no record: it is appended to notReportable.
    TReportRowValuesList GetStockItemListForPrescriptionReport(TDateTime start, TDateTime end,
                                                               TNotReportableList& notReportable);
    // Marks the prescription reported.
    void UpdateReportedPrescription(int32_t id);
    // The same for every Id of the list, through one prepared statement.
    void UpdateReportedPrescriptions(const QList<int32_t>& ids);
    // Late reporting: every prescription not yet reported, of type "T0" and cared for before the start day
    // becomes "T5".
    void UpdateUnReportedPrescriptions(TDateTime startDate);
    // The serial number the next report of the day's year gets: the largest stored one of that year plus 1, or 1.
    int32_t GetNextPrescriptionReportSerial(TDateTime day);
    // Inserts the bookkeeping row of a finished run; file names without their folder (an export has only the
    // export file, as its body file).
    void PutPrescriptionReport(const class TPrescriptionReport& report);
    // Whether a bookkeeping row names the folder (ReportPath as stored).
    bool IsPrescriptionReportRecorded(const QString& reportPath);
};
