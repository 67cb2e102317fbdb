#pragma once

#include "core/business/TBaseBusinessList.h"

#include <QSqlQuery>
#include <functional>

// Reads the rows of a list statement into a business list a portion at a time, so a window shows the first
// rows at once and reads the rest when they are scrolled to, sorted or exported. The statement stays open
// between portions; the reader must not outlive the data access module that opened it.
class TListReader {
public:
    // Takes one result row into the list (it may keep rows back, e.g. the lines of one document, until the
    // rows of the next begin).
    using TTakeRow = std::function<void(const QSqlQuery& row)>;
    // Runs after each portion read; atEnd tells that the rows are done, so what was kept back is due.
    using TPortionDone = std::function<void(bool atEnd)>;

    // The rows a window reads first and on each further scroll to the end of its list.
    static constexpr int PortionSize = 1000;

    TListReader(QSqlQuery query, const TBaseBusinessList& list, TTakeRow take, TPortionDone portionDone = nullptr);

    // Reads rows until the list has grown by count items or the rows are done; returns whether rows remain.
    // A statement that fails on the way raises EDatabaseError and ends the reading.
    bool ReadMore(int count = PortionSize);
    void ReadAll();
    bool AtEnd() const { return m_atEnd; }

private:
    QSqlQuery m_query;
    const TBaseBusinessList& m_list;
    TTakeRow m_take;
    TPortionDone m_portionDone;
    bool m_atEnd = false;
};
