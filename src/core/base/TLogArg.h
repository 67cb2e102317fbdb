#pragma once

#include "core/base/TDateTime.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class TExtendedObject;
class QObject;

// One argument or result of a trace line, tagged with its kind so that it prints the way the
// trace format prescribes: 5, True, 'Admin', nil, TUser(3, ...), 45000,5.
class TLogArg {
public:
    enum class Kind { Integer, Boolean, Char, Float, String, Currency, Variant, Object, Class, Secret, Other };

    TLogArg(int value) : m_kind(Kind::Integer), m_int(value) {}
    TLogArg(long value) : m_kind(Kind::Integer), m_int(value) {}
    TLogArg(long long value) : m_kind(Kind::Integer), m_int(value) {}
    TLogArg(bool value) : m_kind(Kind::Boolean), m_int(value ? 1 : 0) {}
    TLogArg(double value) : m_kind(Kind::Float), m_float(value) {}
    TLogArg(TDateTime value) : m_kind(Kind::Float), m_float(value.Days()) {}
    TLogArg(const char* text) : m_kind(Kind::String), m_text(QString::fromUtf8(text)) {}
    TLogArg(const QString& text) : m_kind(Kind::String), m_text(text) {}
    TLogArg(std::nullptr_t) : m_kind(Kind::Object) {}
    // Business objects print by their ToString, null as nil.
    TLogArg(const TExtendedObject* object);
    template <class T>
    TLogArg(const std::unique_ptr<T>& object) : TLogArg(static_cast<const TExtendedObject*>(object.get())) {}
    // Windows and other toolkit objects print by their class name.
    TLogArg(const QObject* object);

    static TLogArg Char(QChar c);
    static TLogArg Currency(double amount);
    static TLogArg Variant(const QVariant& value);
    static TLogArg ClassRef(const QString& className);
    // A password or password digest: never written, printed as '***'.
    static TLogArg Secret();
    // A kind the trace format does not print (raw pointers, interfaces): empty text.
    static TLogArg Other();

    Kind GetKind() const { return m_kind; }
    QString Format() const;

private:
    explicit TLogArg(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    int64_t m_int = 0;
    double m_float = 0.0;
    QString m_text;
};

using TLogArgs = QList<TLogArg>;

// Joins the formatted arguments with ", ".
QString FormatLogArgs(const TLogArgs& args);
