#include "core/reporting/TReportFormat.h"

#include <cmath>

namespace {
// Halves away from zero, as the printouts always rounded; the number formatting of the library rounds the
// binary value, which puts some halves below.
double RoundedWhole(double value) {
    const double rounded = std::round(value);
    return rounded == 0.0 ? 0.0 : rounded; // no "-0"
}
} // namespace

QString TReportFormat::GroupedQuantity(double value, const QLocale& locale) {
    QLocale grouping = locale;
    // The C locale leaves the groups out unless asked.
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(RoundedWhole(value), 'f', 0);
}

QString TReportFormat::Quantity(double value) {
    return QString::number(RoundedWhole(value), 'f', 0);
}

QString TReportFormat::Date(TDateTime value) {
    return value.ToDate().toString(QStringLiteral("yyyy.MM.dd"));
}
