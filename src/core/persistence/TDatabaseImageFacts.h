#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// What a database image (a copy of the database in a file of its own) holds, read without changing it: the engine's
// complaints about it (empty when sound), its schema step (-1: not a Kalvo database) and the rows of each table.
struct TDatabaseImageFacts {
    QStringList Problems;
    int SchemaVersion = -1;
    QMap<QString, qint64> RowCounts;

    bool IsSound() const { return Problems.isEmpty() && SchemaVersion > 0; }
};
