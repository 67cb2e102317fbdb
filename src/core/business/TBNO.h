#pragma once

#include "core/business/TBaseBusinessItem.h"

// A disease code of the BNO classification and its name.
class TBNO : public TBaseBusinessItem {
public:
    TBNO() = default;
    TBNO(QString code10, QString name) : Code10(std::move(code10)), Name(std::move(name)) {}

    QString ToString() const override { return QStringLiteral("%1('%2', '%3')").arg(ClassName(), Code10, Name); }

    QString Code10;
    QString Name;
};
