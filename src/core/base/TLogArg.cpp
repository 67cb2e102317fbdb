/*
 * Turns trace-line arguments into text. Each factory or constructor records a kind and its value,
 * Format renders it by kind, and FormatLogArgs joins the results with ", ". Numbers follow the
 * user's locale without group separators.
 */
#include "core/base/TLogArg.h"

#include "core/base/TExtendedObject.h"

#include <QLocale>
#include <QObject>

namespace {
QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
} // namespace

TLogArg::TLogArg(const TExtendedObject* object) : m_kind(Kind::Object) {
    // A null object leaves m_text null, which Format shows as "nil".
    if (object != nullptr)
        m_text = object->ToString();
}

TLogArg::TLogArg(const QObject* object) : m_kind(Kind::Object) {
    if (object != nullptr)
        m_text = QString::fromLatin1(object->metaObject()->className());
}

TLogArg TLogArg::Char(QChar c) {
    TLogArg arg(Kind::Char);
    arg.m_text = QString(c);
    return arg;
}

TLogArg TLogArg::Currency(double amount) {
    TLogArg arg(Kind::Currency);
    arg.m_float = amount;
    return arg;
}

TLogArg TLogArg::Variant(const QVariant& value) {
    TLogArg arg(Kind::Variant);
    // The variant is turned into text here, not when the line is formatted.
    arg.m_text = value.toString();
    return arg;
}

TLogArg TLogArg::ClassRef(const QString& className) {
    TLogArg arg(Kind::Class);
    arg.m_text = className;
    return arg;
}

TLogArg TLogArg::Secret() {
    return TLogArg(Kind::Secret);
}

TLogArg TLogArg::Other() {
    return TLogArg(Kind::Other);
}

QString TLogArg::Format() const {
    switch (m_kind) {
    case Kind::Integer:
        return QString::number(m_int);
    case Kind::Boolean:
        return m_int != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Char:
    case Kind::String:
        return QLatin1Char('\'') + m_text + QLatin1Char('\'');
    case Kind::Float:
        // Fifteen significant digits, in the locale's own notation.
        return UserLocale().toString(m_float, 'g', 15);
    case Kind::Currency: {
        // Up to four decimals, trailing zeros dropped, no currency symbol.
        const QLocale locale = UserLocale();
        // With four fixed decimals, 12.5 becomes "12.5000" and is cut to "12.5", while 3.0 becomes
        // "3.0000", then "3.", then "3". A comma locale gives "12,5" the same way.
        QString text = locale.toString(m_float, 'f', 4);
        const QString separator = locale.decimalPoint();
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
        return text;
    }
    case Kind::Variant:
    case Kind::Class:
        return m_text;
    case Kind::Object:
        return m_text.isNull() ? QStringLiteral("nil") : m_text;
    case Kind::Secret:
        // No value is stored for this kind, so only the placeholder can appear.
        return QStringLiteral("'***'");
    case Kind::Other:
        // An empty text still becomes a part of the joined line, leaving nothing between two
        // separators.
        return QString();
    }
    // Reached only for a kind outside the listed cases.
    return QString();
}

QString FormatLogArgs(const TLogArgs& args) {
    QStringList parts;
    parts.reserve(args.size());
    for (const TLogArg& arg : args)
        parts << arg.Format();
    return parts.join(QStringLiteral(", "));
}
