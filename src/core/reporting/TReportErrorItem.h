#pragma once

#include "core/business/TBaseBusinessItem.h"

#include <QString>

// One record of the insurer's error list: a prescription it rejected from a monthly report, and why.
// Fields are named after the columns of the insurer's file.
class TReportErrorItem : public TBaseBusinessItem {
public:
    TReportErrorItem() = default;
    TReportErrorItem(QString venyaz, QString hibakod, QString hibaszoveg)
        : VENYAZ(std::move(venyaz)), HIBAKOD(std::move(hibakod)), HIBASZOVEG(std::move(hibaszoveg)) {}

    QString ToString() const override {
        return QStringLiteral("%1('%2', '%3', '%4')").arg(ClassName(), VENYAZ, HIBAKOD, HIBASZOVEG);
    }

    // The prescription identifier of the rejected body record.
    QString VENYAZ;
    // The insurer's error code.
    QString HIBAKOD;
    // The insurer's error text.
    QString HIBASZOVEG;
};
