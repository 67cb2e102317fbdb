#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// A statement text with its named parameter values, built up by a data access operation before it runs.
// Every value a user typed travels as a parameter; the text only ever holds the program's own SQL.
class TSqlStatement {
public:
    explicit TSqlStatement(QString text) : m_text(std::move(text)) {}

    // Binds a named parameter (":Name"). A null text is bound as an empty text, so that "Column = :Value"
    // finds the empty texts the program stores.
    TSqlStatement& Bind(const QString& name, const QVariant& value);
    // Appends "\n  and <column> like :<parameter> escape '\'" (the column passed through upper() when
    // upperCase) and binds the filter as a pattern matching it anywhere in the column; an empty filter
    // adds nothing.
    TSqlStatement& AddContainsFilter(const QString& column, const QString& parameter, const QString& filter,
                                     bool upperCase);
    // Appends text of the program's own (never user input).
    TSqlStatement& Append(const QString& text);

    const QString& Text() const { return m_text; }
    const QList<QPair<QString, QVariant>>& Bindings() const { return m_bindings; }

    // The filter as a `like ... escape '\'` pattern that matches it anywhere: '%', '_' and '\' are taken
    // literally; upper-cased with the Unicode rules (á -> Á) when the column is compared through upper().
    static QString ContainsPattern(const QString& filter, bool upperCase);
    // The escape character of every pattern built here.
    static constexpr char16_t EscapeChar = u'\\';

private:
    QString m_text;
    QList<QPair<QString, QVariant>> m_bindings;
};
