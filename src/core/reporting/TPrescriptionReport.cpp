/*
 * Builds one report run in its constructor: the period from year, month, week count and divisor,
 * then every path from the output folder, settings and clock. The other methods read only
 * StartDate, EndDate and the stored year and month. The paths are fixed at construction, while
 * PeriodFolder is recomputed on each call.
 */
#include "core/reporting/TPrescriptionReport.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/reporting/TReportRecordFormat.h"

namespace {
QString WithDelimiter(const QString& folder) {
    // Only "/" is checked, so a folder ending in a backslash still gets a "/" added.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString TwoDigits(int value) {
    // Zero-padded to at least two digits: 3 gives "03".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

TPrescriptionReport::TPrescriptionReport(int year, int month, int weekCount, int divisor, const QString& outputFolder,
                                         const TKalvoSettings& settings, const TClock& clock) {
    if (divisor < 1)
        throw EKalvoError(QStringLiteral("A jelentési időszak osztója legalább 1 kell legyen!"));
    const QDate first(year, month, 1);
    if (!first.isValid())
        throw EKalvoError(QStringLiteral("Érvénytelen jelentési időszak: %1. %2.").arg(year).arg(month));

    // Worked case with 4 and 1 for March 2009: weeks is 4, start March 1, end March 29, last March
    // 31; only 2 days remain, under 7, so end becomes March 31. For February 2009, end March 1
    // lies past the last day, February 28, a negative gap, so end becomes February 28.
    const int weeks = weekCount / divisor;
    const QDate start = first.addDays(7LL * (weekCount - weeks));
    QDate end = start.addDays(7LL * weeks);
    const QDate last = start.addMonths(1).addDays(-1);
    if (end.daysTo(last) < 7)
        end = last;
    m_year = year;
    m_month = month;
    StartDate = TDateTime::FromDate(start);
    EndDate = TDateTime::FromDate(end);
    CreationDate = clock.Now();
    BaseFolder = WithDelimiter(outputFolder);

    // A timestamp to the second names the run's own folder under the period folder.
    const QString runStamp = clock.Now().ToDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    ReportPath = PeriodFolder() + runStamp + QLatin1Char('/');
    HeaderFileName = ReportPath + QStringLiteral("Fej.txt");
    // For the whole of March 2009 PeriodPart is 4, giving "FRG03401.txt".
    BodyFileName =
        ReportPath + QStringLiteral("FRG%1%2%3.txt").arg(TwoDigits(month)).arg(PeriodPart()).arg(TwoDigits(1));
    QString workstation = settings.WorkStationIDText();
    // Drops the first and last character of the workstation text.
    workstation = workstation.mid(1, workstation.size() - 2);
    ExportFileName = ReportPath + QStringLiteral("Exp-%1%2-%3-%4-%5%6%7.txt")
                                      .arg(TReportRecordFormat::CountyCode(settings.CountryCode),
                                           TReportRecordFormat::PartnerCode(settings.PartnerCode), workstation,
                                           QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')), TwoDigits(month),
                                           QString::number(PeriodPart()), TwoDigits(1));
}

QString TPrescriptionReport::ToString() const {
    return QStringLiteral("%1(%2, %3, %4, %5, %6, '%7')")
        .arg(ClassName(), StartDate.ToStorageText(), EndDate.ToStorageText())
        .arg(MediaCount)
        .arg(RecordCount)
        .arg(SerialNumber)
        .arg(ReportPath);
}

int TPrescriptionReport::ReportYear() const {
    return StartDate.ToDate().year();
}

TDateTime TPrescriptionReport::PeriodStart() const {
    return StartDate.DateOnly();
}

TDateTime TPrescriptionReport::PeriodEnd() const {
    return TDateTime::FromDateTime(QDateTime(EndDate.ToDate(), QTime(23, 59, 59, 999)));
}

int TPrescriptionReport::PeriodPart() const {
    const QDate end = EndDate.ToDate();
    // For March 31, March 1 lies 30 days before it, and 30 / 7 = 4.
    return static_cast<int>(QDate(end.year(), end.month(), 1).daysTo(end) / 7);
}

QString TPrescriptionReport::PeriodFolder() const {
    return BaseFolder + PeriodFolderName(m_year, m_month, PeriodPart()) + QLatin1Char('/');
}

QString TPrescriptionReport::PeriodFolderName(int year, int month, int part) {
    return QStringLiteral("%1%2%3").arg(year, 4, 10, QLatin1Char('0')).arg(TwoDigits(month)).arg(part);
}

QDate TPrescriptionReport::FirstReportableDay(const QDate& today) {
    // addMonths rolls over the year: any day of January 2010 gives December 1, 2009.
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

QDate TPrescriptionReport::LastReportableDay(const QDate& today) {
    return QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
}
