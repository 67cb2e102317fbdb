#pragma once

#include "core/base/TLogArg.h"

#include <QString>
#include <exception>

// The program's trace lines and the application logger (the logging library's root logger).
class TLogHelper {
public:
    TLogHelper() = delete;

    // Resets the logging library and configures it from the given properties file (relative paths are
    // taken from the working directory). A missing or unreadable file leaves the logger without
    // destinations: the program runs on and writes nothing.
    static void ConfigureLogging(const QString& fileName);
    // Switches the application logger off without configuring the library (no diagnostics either).
    static void DisableLogging();
    // Shuts the library's logger registry down; called once at process end.
    static void ShutdownLogging();

    static void Enter(const char* className, const char* methodName);
    static void Enter(const char* className, const char* methodName, const TLogArgs& args);
    static void Return(const char* className, const char* methodName);
    static void Return(const char* className, const char* methodName, const TLogArgs& args);
    // A line of 70 minus signs, "Application startup (<file name> [<version>])", 70 minus signs.
    static void LogApplicationStartup();
    // The same banner with the given version text (a program without a version of its own shows "0.0.0.0").
    static void LogApplicationStartup(const QString& version);

    static bool IsTraceEnabled();
    static void Trace(const QString& text);
    static void Info(const QString& text);
    static void Error(const QString& text);
};

// Writes ENTER when created and RETURN when it goes out of scope, with the result set by Result().
// When an exception leaves the method, RETURN is not written.
class TTraceScope {
public:
    TTraceScope(const char* className, const char* methodName);
    TTraceScope(const char* className, const char* methodName, const TLogArgs& args);
    ~TTraceScope();
    TTraceScope(const TTraceScope&) = delete;
    TTraceScope& operator=(const TTraceScope&) = delete;

    // Records the method's result for the RETURN line and hands the value back.
    template <class T> T&& Result(T&& value) {
        if (TLogHelper::IsTraceEnabled()) {
            m_hasResult = true;
            m_result = TLogArg(value).Format();
        }
        return std::forward<T>(value);
    }

private:
    const char* m_className;
    const char* m_methodName;
    int m_uncaught;
    bool m_hasResult = false;
    QString m_result;
};
