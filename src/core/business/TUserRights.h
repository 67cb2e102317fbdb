#pragma once

#include "core/business/TUser.h"

#include <QList>
#include <QString>

// One right with the caption the user dialog shows for it.
struct TUserRightInfo {
    int32_t Right;
    QString Caption;
};

// Every right in the order of the user dialog.
const QList<TUserRightInfo>& UserRightTable();
// The caption of a right; its number for a right not in the table.
QString UserRightCaption(int32_t right);
