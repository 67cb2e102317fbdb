#pragma once

#include <QApplication>

// Shows the hourglass while a long operation runs, for the lifetime of the object.
class THourglass {
public:
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // DisplayError may already have taken every hourglass away; restoring then does nothing.
    ~THourglass() { QApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};
