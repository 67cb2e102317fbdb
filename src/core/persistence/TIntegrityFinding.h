#pragma once

#include <QList>
#include <QString>

// One fault the integrity check found: the rule it breaks (a fixed key scripts can match), the rows it concerns
// ("Table.Column=value" pairs separated by ";"), and what is wrong in Hungarian.
struct TIntegrityFinding {
    QString Rule;
    QString Ids;
    QString Text;
};

using TIntegrityFindingList = QList<TIntegrityFinding>;
