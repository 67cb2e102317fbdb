/*
 * Collects log4cxx events by attaching an in-memory appender to the root logger for as long as a
 * TLogCapture lives. The root level is saved and set to ALL so that the root filters nothing, and
 * the destructor detaches the appender and restores that level. Each event is stored as one "LEVEL
 * message" string; Lines returns them as they are and Messages filters them by level.
 */
#include "TLogCapture.h"

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggingevent.h>

using namespace log4cxx;

namespace {
class CapturingAppender : public AppenderSkeleton {
public:
    DECLARE_LOG4CXX_OBJECT(CapturingAppender)
    BEGIN_LOG4CXX_CAST_MAP()
    LOG4CXX_CAST_ENTRY(CapturingAppender)
    LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
    END_LOG4CXX_CAST_MAP()

    QStringList lines;

    void close() override {}
    // No layout is needed, since append formats each line itself.
    bool requiresLayout() const override { return false; }

protected:
    void append(const spi::LoggingEventPtr& event, helpers::Pool&) override {
        LogString level;
        event->getLevel()->toString(level);
        // For example, an ERROR event with message "disk full" is stored as "ERROR disk full".
        lines << QString::fromStdString(level) + QLatin1Char(' ') + QString::fromStdString(event->getMessage());
    }
};
IMPLEMENT_LOG4CXX_OBJECT(CapturingAppender)
} // namespace

struct TLogCapture::Impl {
    std::shared_ptr<CapturingAppender> appender = std::make_shared<CapturingAppender>();
    LevelPtr previousLevel;
};

TLogCapture::TLogCapture() : m_impl(std::make_unique<Impl>()) {
    LoggerPtr root = LogManager::getRootLogger();
    // The level is saved before it is changed, so the destructor can restore it.
    m_impl->previousLevel = root->getLevel();
    root->setLevel(Level::getAll());
    root->addAppender(m_impl->appender);
}

TLogCapture::~TLogCapture() {
    LoggerPtr root = LogManager::getRootLogger();
    root->removeAppender(m_impl->appender);
    root->setLevel(m_impl->previousLevel);
}

QStringList TLogCapture::Lines() const {
    return m_impl->appender->lines;
}

QStringList TLogCapture::Messages(const QString& level) const {
    QStringList result;
    // The trailing space stops the match at the whole level word; with level "ERROR", "ERROR disk
    // full" gives "disk full". The match is case-sensitive.
    const QString prefix = level + QLatin1Char(' ');
    for (const QString& line : m_impl->appender->lines)
        if (line.startsWith(prefix))
            result << line.mid(prefix.size());
    return result;
}

void TLogCapture::Clear() {
    m_impl->appender->lines.clear();
}
