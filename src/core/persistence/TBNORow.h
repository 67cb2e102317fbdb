#pragma once

#include <QString>

// One row of table BNO as stored: code, name and last day of validity ("YYYYMMDD").
struct TBNORow {
    QString Code10;
    QString Name;
    QString ValidTo;
};
