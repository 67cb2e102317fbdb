#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The program's date-time value: days counted from 1899-12-30, the time of day as the fraction.
// 0 means "no date". Held in local time, as the users see it.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : m_days(days) {}

    static TDateTime FromDate(const QDate& date);
    static TDateTime FromDateTime(const QDateTime& dateTime);
    static TDateTime FromYmd(int year, int month, int day);
    // Parses the database's storage text; an empty or unreadable text is the zero date.
    static TDateTime FromStorageText(const QString& text);

    constexpr double Days() const { return m_days; }
    constexpr bool IsZero() const { return m_days == 0.0; }
    // The calendar day without time of day.
    TDateTime DateOnly() const;

    QDate ToDate() const;
    QDateTime ToDateTime() const;
    // ISO-8601 text "YYYY-MM-DDTHH:MM:SS.zzz" in local time: the data folder's storage format.
    QString ToStorageText() const;

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.m_days <=> b.m_days; }

private:
    double m_days = 0.0;
};
