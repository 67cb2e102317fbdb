#pragma once

#include <QString>

// A row of the medicine database file that the catalogue import left out: its product code as read (may be
// empty) and why (Hungarian).
struct TSkippedSourceRow {
    QString Code;
    QString Reason;
};
