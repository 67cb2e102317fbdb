/*
 * Steps an open query into a business list through the take callback, a portion at a time, then
 * tells the portion callback whether the rows ran out; ReadAll repeats portions until the end.
 */
#include "core/persistence/TListReader.h"

#include "core/base/EKalvoError.h"
#include "core/persistence/TSqliteSupport.h"

#include <QSqlError>
#include <limits>

TListReader::TListReader(QSqlQuery query, const TBaseBusinessList& list, TTakeRow take, TPortionDone portionDone)
    : m_query(std::move(query)), m_list(list), m_take(std::move(take)), m_portionDone(std::move(portionDone)) {}

bool TListReader::ReadMore(int count) {
    if (m_atEnd)
        return false;
    // The target counts list items, not rows, so a take that keeps rows back makes the loop read
    // further rows.
    const int target = m_list.Count() + count;
    while (m_list.Count() < target) {
        if (!m_query.next()) {
            m_atEnd = true;
            const QSqlError error = m_query.lastError();
            m_query.finish();
            if (error.isValid())
                throw EDatabaseError(
                    QStringLiteral("Az adatbázis-művelet nem sikerült: %1").arg(TSqliteSupport::EngineText(error)));
            break;
        }
        m_take(m_query);
    }
    if (m_portionDone)
        m_portionDone(m_atEnd);
    return !m_atEnd;
}

void TListReader::ReadAll() {
    // The count is shrunk by the current size so that Count() + count stays within int.
    while (ReadMore(std::numeric_limits<int>::max() - m_list.Count()))
        ;
}
