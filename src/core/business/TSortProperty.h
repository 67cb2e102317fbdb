#pragma once

#include <QString>

// Which property a list is sorted by, and in which direction.
struct TSortProperty {
    QString PropertyName;
    bool Descending = false;
};
