#pragma once

#include <memory>

class TListReader;

// A window's list read a portion at a time: the rows of an open list statement taken into the business list
// the statement was opened for, the first portion at once and the rest when they are scrolled to, sorted or
// exported. Must not outlive the data access that opened the statement.
class TListPortionReader {
public:
    // The rows a window reads first and on each further scroll to the end of its list.
    static constexpr int PortionSize = 1000;

    explicit TListPortionReader(std::unique_ptr<TListReader> reader);
    ~TListPortionReader();
    TListPortionReader(const TListPortionReader&) = delete;
    TListPortionReader& operator=(const TListPortionReader&) = delete;

    // Reads rows until the list has grown by count items or the rows are done; returns whether rows remain.
    // A statement that fails on the way raises EDatabaseError and ends the reading.
    bool ReadMore(int count = PortionSize);
    void ReadAll();
    bool AtEnd() const;

private:
    std::unique_ptr<TListReader> m_reader;
};
