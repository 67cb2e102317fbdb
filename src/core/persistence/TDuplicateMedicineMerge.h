#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// What the duplicate check did with one product code: the record kept and those merged into it.
struct TDuplicateMedicineMerge {
    QString Code;
    int32_t KeptId = 0;
    QList<int32_t> RemovedIds;
};
