#include "core/base/TDateTime.h"

#include <cmath>
#include <utility>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;
} // namespace

TDateTime TDateTime::FromDate(const QDate& date) {
    if (!date.isValid())
        return TDateTime();
    return TDateTime(static_cast<double>(kEpoch.daysTo(date)));
}

TDateTime TDateTime::FromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return TDateTime();
    const QDateTime local = dateTime.toLocalTime();
    const double days = static_cast<double>(kEpoch.daysTo(local.date()));
    const double fraction = static_cast<double>(local.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    return TDateTime(days + fraction);
}

TDateTime TDateTime::FromYmd(int year, int month, int day) {
    return FromDate(QDate(year, month, day));
}

TDateTime TDateTime::FromStorageText(const QString& text) {
    if (text.isEmpty())
        return TDateTime();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? FromDate(d) : TDateTime();
    }
    return FromDateTime(dt);
}

TDateTime TDateTime::DateOnly() const {
    return TDateTime(std::floor(m_days));
}

namespace {
// The whole days since the epoch and the milliseconds into the last one.
std::pair<qint64, qint64> DaysAndMsecs(double days) {
    const qint64 totalMsecs = std::llround(days * kMsecsPerDay);
    const qint64 wholeDays =
        totalMsecs >= 0 ? totalMsecs / kMsecsPerDay : -((-totalMsecs + kMsecsPerDay - 1) / kMsecsPerDay);
    return {wholeDays, totalMsecs - wholeDays * kMsecsPerDay};
}
} // namespace

// The day without a QDateTime, which would ask the time zone rules (and the zone file) for every value: lists of
// tens of thousands of rows show two days a row.
QDate TDateTime::ToDate() const {
    return kEpoch.addDays(DaysAndMsecs(m_days).first);
}

QDateTime TDateTime::ToDateTime() const {
    const auto [wholeDays, msecs] = DaysAndMsecs(m_days);
    return QDateTime(kEpoch.addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

QString TDateTime::ToStorageText() const {
    return ToDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
