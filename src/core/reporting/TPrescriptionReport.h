#pragma once

#include "core/base/TDateTime.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"

#include <QString>

class TClock;
class TKalvoSettings;

// One run of the monthly report to the insurer: its period, where its files go and, after the run, what it
// wrote. The Id is not used.
class TPrescriptionReport : public TBaseIdentifiedBusinessItem {
public:
    // The period of the month of the year: from its first day plus 7 x (weekCount - weekCount / divisor) days,
    // 7 x (weekCount / divisor) days long, stretched to the month's last day when fewer than 7 days would be
    // left (with 4 and 1: the whole month). The folder and file names are made here, once: the county,
    // partner and workstation identity come from the settings, the run's folder from the clock's now.
    // A divisor below 1 or a month outside 1 to 12 raises EKalvoError.
    TPrescriptionReport(int year, int month, int weekCount, int divisor, const QString& outputFolder,
                        const TKalvoSettings& settings, const TClock& clock);

    QString ToString() const override;

    int ReportYear() const;
    // The first day at 00:00:00.000 and the last day at 23:59:59.999.
    TDateTime PeriodStart() const;
    TDateTime PeriodEnd() const;
    // Whole days from the first of the end's month to the end, divided by 7: 4 for a whole month, 3 for a
    // 28-day February.
    int PeriodPart() const;
    // The folder of the period under the base folder ("2009034/" for March 2009), with a trailing "/".
    QString PeriodFolder() const;

    // The days a report month may be chosen from on the given day: from the first day of the previous month to
    // the last day of the current one.
    static QDate FirstReportableDay(const QDate& today);
    static QDate LastReportableDay(const QDate& today);

    // The name of a period's folder: year, two-digit month and the part run together.
    static QString PeriodFolderName(int year, int month, int part);

    TDateTime StartDate;
    TDateTime EndDate;
    TDateTime CreationDate;
    int MediaCount = 0;
    int RecordCount = 0;
    int SerialNumber = 0;
    QString BaseFolder;
    QString ReportPath;
    QString HeaderFileName;
    QString BodyFileName;
    QString ExportFileName;
    QString ReportHeader;
    bool IsMerged = false;
    bool IsExport = false;

private:
    // The year and month the report was made for; they name the period folder.
    int m_year = 0;
    int m_month = 0;
};
