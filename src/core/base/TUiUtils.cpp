/*
 * Text, number and date helpers for the dialogs. The exception helpers rethrow the stored
 * exception so they can catch it by type. The program's own EKalvoError gives its class name and
 * message, a standard exception gives its demangled type and what(), and anything else gives a
 * bare "Exception". The number checks all go through one locale-aware parser, so IsFloatText and
 * StrToFloatDefault accept exactly the same texts.
 */
#include "core/base/TUiUtils.h"

#include "core/base/EKalvoError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cxxabi.h>
#include <typeinfo>

namespace {
// If demangling fails (status is not 0), the raw mangled name is returned. Freeing the null result
// is harmless in that case.
QString Demangle(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// The program name is the file name of the running executable, without its folder.
QString Describe(const QString& className, const QString& message) {
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // A full stop is added only to a non-empty message that lacks one. For example, "x" becomes
    // "x.", while "x." and "" are left as they are.
    const QString fullStop =
        (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) ? QStringLiteral(".") : QString();
    // left(1023) cuts the whole text, trailing newline included, to 1023 characters at most.
    return QStringLiteral("Exception %1 in module %2.\n%3%4\n").arg(className, module, message, fullStop).left(1023);
}
} // namespace

QString GetExceptionText() {
    return GetExceptionText(std::current_exception());
}

// A null pointer gives an empty text. Rethrowing inside try is what lets the handlers below pick
// the exception's type.
QString GetExceptionText(const std::exception_ptr& exception) {
    if (!exception)
        return QString();
    try {
        std::rethrow_exception(exception);
    } catch (const EKalvoError& e) {
        return Describe(e.ClassName(), e.Message());
    } catch (const std::exception& e) {
        return Describe(Demangle(typeid(e).name()), QString::fromUtf8(e.what()));
    } catch (...) {
        return Describe(QStringLiteral("Exception"), QString());
    }
}

QString ExceptionMessage(const std::exception_ptr& exception) {
    if (!exception)
        return QString();
    try {
        std::rethrow_exception(exception);
    } catch (const EKalvoError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // A non-standard exception has no message of its own, so it gets the full description with
        // the class "Exception" and an empty message line.
        return GetExceptionText(exception);
    }
}

namespace {
// The user's locale, without thousands separators: "1 000,5" is not a number.
double ReadFloat(const QString& text, bool* ok) {
    // A default-constructed QLocale is the application's default locale, which is the system one
    // unless the program changes it.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    // Spaces around the text are allowed. With a Hungarian locale, "1,5" reads as 1.5, but "1
    // 000,5" fails because grouping is rejected.
    return locale.toDouble(text.trimmed(), ok);
}
} // namespace

double StrToFloatDefault(const QString& text, double defaultValue) {
    bool ok = false;
    const double value = ReadFloat(text, &ok);
    return ok ? value : defaultValue;
}

bool IsFloatText(const QString& text) {
    bool ok = false;
    ReadFloat(text, &ok);
    return ok;
}

// There is no emptiness check here, so the loop never runs for "" and the result is true.
bool IsAlphaNumericText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

bool IsDigitText(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

QString DateTimeToIsoText(TDateTime value) {
    return value.ToDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DateToTextOrDefault(const QString& defaultText, TDateTime value) {
    return value.IsZero() ? defaultText : value.ToDate().toString(QStringLiteral("yyyy.MM.dd"));
}

QString PadLeft(const QString& text, QChar c, int width) {
    // A width at or below the text's length returns the text unchanged. For example, PadLeft("7",
    // '0', 3) gives "007".
    return text.size() >= width ? text : QString(width - text.size(), c) + text;
}

QString PadRight(const QString& text, QChar c, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), c);
}

QString TextOrDefault(const QString& text, const QString& defaultText) {
    return text.isEmpty() ? defaultText : text;
}
