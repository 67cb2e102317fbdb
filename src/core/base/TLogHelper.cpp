/*
 * Sends trace, info and error text to one application logger held in a function-local static.
 * ConfigureLogging and DisableLogging point it at the root logger, and ShutdownLogging clears it;
 * AppLogger falls back to the root logger whenever it is empty. Enter and Return build "ENTER:
 * Class.Method(args)" lines only after IsTraceEnabled succeeds, so arguments are not formatted
 * while tracing is off. TTraceScope pairs the two: it compares the uncaught-exception count at
 * construction and at destruction, and skips RETURN while the stack unwinds.
 */
#include "core/base/TLogHelper.h"

#include "core/base/KalvoVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

using namespace log4cxx;

namespace {
// A function-local static is initialised on first use, so the shared handle exists before any
// other static needs it.
LoggerPtr& ApplicationLogger() {
    static LoggerPtr logger;
    return logger;
}

// The handle is empty before any configuration and after ShutdownLogging; either way the root
// logger is looked up and kept.
LoggerPtr AppLogger() {
    LoggerPtr& logger = ApplicationLogger();
    if (!logger)
        logger = LogManager::getRootLogger();
    return logger;
}

// forcedLog writes without checking the level itself, so the isEnabledFor test is what filters by
// level. Every exception from the library is swallowed here.
void Write(const LevelPtr& level, const QString& text) {
    try {
        const LoggerPtr logger = AppLogger();
        if (logger->isEnabledFor(level))
            logger->forcedLog(level, text.toStdString(), LOG4CXX_LOCATION);
    } catch (...) {
        // Logging never disturbs the program's own work.
    }
}

// For example, Line("ENTER", "TUser", "Load") gives "ENTER: TUser.Load".
QString Line(const char* kind, const char* className, const char* methodName) {
    return QStringLiteral("%1: %2.%3").arg(QLatin1String(kind), QLatin1String(className), QLatin1String(methodName));
}
} // namespace

void TLogHelper::ConfigureLogging(const QString& fileName) {
    try {
        LogManager::resetConfiguration();
        PropertyConfigurator::configure(File(fileName.toStdString()));
    } catch (...) {
        // An unreadable configuration leaves the root logger without destinations.
    }
    // This runs after the try block, so even a failed configuration leaves the handle on the
    // freshly reset root logger.
    ApplicationLogger() = LogManager::getRootLogger();
}

void TLogHelper::DisableLogging() {
    ApplicationLogger() = LogManager::getRootLogger();
    // With the root logger's level off, every isEnabledFor and isTraceEnabled check fails, so
    // nothing is written.
    ApplicationLogger()->setLevel(Level::getOff());
}

void TLogHelper::ShutdownLogging() {
    // The handle is released before shutdown so that the registry is not kept alive by it.
    ApplicationLogger() = nullptr;
    LogManager::shutdown();
}

// Any exception from the library counts as trace being off.
bool TLogHelper::IsTraceEnabled() {
    try {
        return AppLogger()->isTraceEnabled();
    } catch (...) {
        return false;
    }
}

void TLogHelper::Enter(const char* className, const char* methodName) {
    if (IsTraceEnabled())
        Trace(Line("ENTER", className, methodName));
}

// For example, "ENTER: TUser.Load(5, 'Admin')", with the arguments joined by FormatLogArgs.
void TLogHelper::Enter(const char* className, const char* methodName, const TLogArgs& args) {
    if (IsTraceEnabled())
        Trace(Line("ENTER", className, methodName) + QLatin1Char('(') + FormatLogArgs(args) + QLatin1Char(')'));
}

void TLogHelper::Return(const char* className, const char* methodName) {
    if (IsTraceEnabled())
        Trace(Line("RETURN", className, methodName));
}

void TLogHelper::Return(const char* className, const char* methodName, const TLogArgs& args) {
    if (IsTraceEnabled())
        Trace(Line("RETURN", className, methodName) + QLatin1Char('(') + FormatLogArgs(args) + QLatin1Char(')'));
}

void TLogHelper::LogApplicationStartup() {
    LogApplicationStartup(QStringLiteral("%1.%2.%3.%4")
                              .arg(KALVO_VERSION_MAJOR)
                              .arg(KALVO_VERSION_MINOR)
                              .arg(KALVO_VERSION_RELEASE)
                              .arg(KALVO_VERSION_BUILD));
}

void TLogHelper::LogApplicationStartup(const QString& version) {
    const QString dashes(70, QLatin1Char('-'));
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    Info(dashes);
    Info(QStringLiteral("Application startup (%1 [%2])").arg(fileName, version));
    Info(dashes);
}

void TLogHelper::Trace(const QString& text) {
    Write(Level::getTrace(), text);
}
void TLogHelper::Info(const QString& text) {
    Write(Level::getInfo(), text);
}
void TLogHelper::Error(const QString& text) {
    Write(Level::getError(), text);
}

// The exception count at entry lets the destructor tell a normal exit from stack unwinding.
TTraceScope::TTraceScope(const char* className, const char* methodName)
    : m_className(className), m_methodName(methodName), m_uncaught(std::uncaught_exceptions()) {
    TLogHelper::Enter(className, methodName);
}

TTraceScope::TTraceScope(const char* className, const char* methodName, const TLogArgs& args)
    : m_className(className), m_methodName(methodName), m_uncaught(std::uncaught_exceptions()) {
    TLogHelper::Enter(className, methodName, args);
}

TTraceScope::~TTraceScope() {
    // A higher count means an exception thrown inside the scope is unwinding through it.
    // m_hasResult is set only if tracing was on when Result was called.
    if (std::uncaught_exceptions() > m_uncaught || !TLogHelper::IsTraceEnabled())
        return;
    if (m_hasResult)
        TLogHelper::Trace(Line("RETURN", m_className, m_methodName) + QLatin1Char('(') + m_result + QLatin1Char(')'));
    else
        TLogHelper::Return(m_className, m_methodName);
}
