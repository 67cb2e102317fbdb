#pragma once

#include "core/base/TDateTime.h"

#include <QLocale>
#include <QString>

// The number and date texts the printed protocols and the stock report show.
class TReportFormat {
public:
    TReportFormat() = delete;

    // Rounded to a whole number, thousands grouped with the locale's separator ("1 235"): the users read the
    // printouts in their own number format. The default locale when none is given.
    static QString GroupedQuantity(double value, const QLocale& locale = QLocale());
    // Rounded to a whole number without grouping, as the lists show quantities ("1235").
    static QString Quantity(double value);
    // "yyyy.mm.dd"; the zero date prints as its day, 1899.12.30, as on the printouts of old.
    static QString Date(TDateTime value);
};
