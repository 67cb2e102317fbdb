/*
 * Collects SQL text and its named parameter values; Bind and AddContainsFilter return the
 * statement so calls chain, and AddContainsFilter appends its like clause and binds its escaped
 * pattern together.
 */
#include "core/persistence/TSqlStatement.h"

TSqlStatement& TSqlStatement::Bind(const QString& name, const QVariant& value) {
    // A null text becomes an empty one; any other value, a non-null empty text too, is kept as
    // given.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        m_bindings.append({name, QVariant(QString::fromLatin1(""))});
    else
        m_bindings.append({name, value});
    return *this;
}

TSqlStatement& TSqlStatement::AddContainsFilter(const QString& column, const QString& parameter, const QString& filter,
                                                bool upperCase) {
    if (filter.isEmpty())
        return *this;
    const QString operand = upperCase ? QStringLiteral("upper(%1)").arg(column) : column;
    m_text += QStringLiteral("\n  and %1 like :%2 escape '\\'").arg(operand, parameter);
    return Bind(QLatin1Char(':') + parameter, ContainsPattern(filter, upperCase));
}

TSqlStatement& TSqlStatement::Append(const QString& text) {
    m_text += text;
    return *this;
}

// For "5%_a" with upperCase the result is %5\%\_A%: the filter is upper-cased first, then '%', '_'
// and '\' get the escape and wildcards go at both ends.
QString TSqlStatement::ContainsPattern(const QString& filter, bool upperCase) {
    const QString text = upperCase ? filter.toUpper() : filter;
    QString pattern;
    pattern.reserve(text.size() + 8);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QChar(EscapeChar) || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QChar(EscapeChar);
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}
