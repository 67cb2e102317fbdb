#pragma once

#include "TCtlContext.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

// The options the stock commands share: the day the stock is counted on (--date) and the one medicine
// (--medicine). Made before the command's own options, so that every stock command's help lists them first.
class TCtlStockOptions {
public:
    explicit TCtlStockOptions(QCommandLineParser& parser) { parser.addOptions({m_date, m_medicine}); }

    // After parsing. An invalid value raises EKalvoError naming it; without the option: today's stock (zero day)
    // and every medicine (0).
    TDateTime StockDate(const QCommandLineParser& parser) const {
        return parser.isSet(m_date) ? TCtlContext::ParseDay(parser.value(m_date)) : TDateTime();
    }
    int32_t MedicineId(const QCommandLineParser& parser) const {
        return parser.isSet(m_medicine) ? TCtlContext::ParseMedicineId(parser.value(m_medicine)) : 0;
    }

private:
    const QCommandLineOption m_date{QStringLiteral("date"),
                                    QStringLiteral("a készlet ezen a napon (alapértelmezés: ma); a későbbi napra "
                                                   "rögzített mozgások nem számítanak"),
                                    QStringLiteral("ÉÉÉÉ-HH-NN")};
    const QCommandLineOption m_medicine{QStringLiteral("medicine"),
                                        QStringLiteral("csak ennek a gyógyszernek (TTT azonosító) a készlete"),
                                        QStringLiteral("ID")};
};
