#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One of the code tables the administrator maintains (the insurer's and the state's codes): the table, its
// columns, the caption shown, the longest code the report files take, and the codes the program itself relies on,
// which cannot be disabled.
class TCodeTable {
public:
    QString TableName;
    QString Caption;
    QString CodeColumn;
    QString NameColumn;
    int CodeLength = 0;
    QStringList ProgramCodes;

    static constexpr int NameLength = 100;

    // Transaction types, identity types, nationalities and counties, in that order.
    static const QList<TCodeTable>& All();
    // The table of that name (letter case ignored); null when there is none.
    static const TCodeTable* Find(const QString& tableName);
};
