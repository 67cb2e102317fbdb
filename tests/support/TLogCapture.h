#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Catches the lines written to the application logger while it lives (and sets the root level to ALL).
class TLogCapture {
public:
    TLogCapture();
    ~TLogCapture();
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // "LEVEL message" per line, in order, e.g. "TRACE ENTER: TDataAccess.Login".
    QStringList Lines() const;
    // Only the messages at the given level ("TRACE", "INFO", "ERROR").
    QStringList Messages(const QString& level) const;
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
