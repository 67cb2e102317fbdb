#pragma once

#include "core/base/TDateTime.h"

// Where "now" and "today" come from; tests replace it with a fixed clock.
class TClock {
public:
    virtual ~TClock() = default;
    virtual TDateTime Now() const { return TDateTime::FromDateTime(QDateTime::currentDateTime()); }
    TDateTime Today() const { return Now().DateOnly(); }
};

// A clock standing still at a given moment.
class TFixedClock : public TClock {
public:
    explicit TFixedClock(TDateTime now) : m_now(now) {}
    TDateTime Now() const override { return m_now; }
    void SetNow(TDateTime now) { m_now = now; }

private:
    TDateTime m_now;
};
