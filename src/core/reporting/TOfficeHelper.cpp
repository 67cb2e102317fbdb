/*
 * Streams an OpenDocument XML part through QXmlStreamReader. ReadField consumes each element that
 * IsField accepts, keeping its tokens and the text it shows, and Match looks that text up among
 * the placeholders. FillFields writes either the value through WriteValue or the kept tokens
 * through WriteTokens, and copies every other token as read. FindField only counts fields in
 * document order. Malformed XML ends both through ThrowXmlError.
 */
#include "core/reporting/TOfficeHelper.h"

#include "core/base/EKalvoError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <array>

namespace {
// One token of a field's element, kept so that a field that is not filled can be written back unchanged.
struct TToken {
    QXmlStreamReader::TokenType Type;
    QString NamespaceUri;
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
};

// Reads the field whose start element the reader stands on, up to its end element: its tokens and the text it shows.
QList<TToken> ReadField(QXmlStreamReader& reader, QString& shownText) {
    QList<TToken> tokens;
    // Depth is 1 after the field's own start element; each nested start raises it, each end lowers
    // it, and at 0 the field is complete.
    int depth = 0;
    do {
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Every start element is kept with its attributes. A text:s element also adds its
            // spaces to the shown text: one when c is missing or 0 (toInt gives 0 and qMax lifts
            // it), three for c="3".
            tokens.append({reader.tokenType(), reader.namespaceUri().toString(), reader.name().toString(),
                           reader.attributes(), QString()});
            // A space element inside the shown text stands for its count of spaces.
            if (reader.namespaceUri() == QLatin1String(TOfficeHelper::TextNamespace) &&
                reader.name() == QLatin1String("s"))
                shownText +=
                    QString(qMax(1, reader.attributes()
                                        .value(QLatin1String(TOfficeHelper::TextNamespace), QStringLiteral("c"))
                                        .toInt()),
                            QLatin1Char(' '));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            // End tokens carry no name because QXmlStreamWriter::writeEndElement closes whichever
            // element was opened last.
            tokens.append({reader.tokenType(), QString(), QString(), {}, QString()});
            break;
        case QXmlStreamReader::Characters:
            tokens.append({reader.tokenType(), QString(), QString(), {}, reader.text().toString()});
            // Text inside nested elements such as a span joins the shown text too, so a name split
            // across spans still matches.
            shownText += reader.text();
            break;
        default:
            break;
        }
        // Not reading past the field's end element leaves the reader on it, so the caller's next
        // readNext moves beyond the field instead of skipping the following token.
        if (depth > 0)
            reader.readNext();
    } while (depth > 0 && !reader.atEnd());
    return tokens;
}

void WriteTokens(QXmlStreamWriter& writer, const QList<TToken>& tokens) {
    for (const TToken& token : tokens) {
        switch (token.Type) {
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(token.NamespaceUri, token.Name);
            writer.writeAttributes(token.Attributes);
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            writer.writeCharacters(token.Text);
            break;
        default:
            break;
        }
    }
}

// The placeholder a field's shown text names (compared upper-cased); null when none.
const QPair<QString, QString>* Match(const TPlaceholders& placeholders, const QString& shownText) {
    // Example: the shown text " <StockName> " trims to "<StockName>", loses its brackets and
    // compares as "STOCKNAME"; "<>" keeps its brackets because it is only two characters long.
    QString name = shownText.trimmed();
    // Placeholder fields show their name between angle brackets.
    if (name.size() > 2 && name.startsWith(QLatin1Char('<')) && name.endsWith(QLatin1Char('>')))
        name = name.mid(1, name.size() - 2).trimmed();
    const QString upper = name.toUpper();
    // With duplicate names the first placeholder in list order wins; the returned pointer points
    // into the list and is valid only as long as the list is.
    for (const auto& placeholder : placeholders) {
        if (placeholder.first.toUpper() == upper)
            return &placeholder;
    }
    return nullptr;
}

// The value as the text of a paragraph: XML knows no line breaks, tabs or runs of spaces inside text.
void WriteValue(QXmlStreamWriter& writer, const QString& value) {
    const QString ns = QLatin1String(TOfficeHelper::TextNamespace);
    // An empty value becomes one space, which counts as following a space at the start and so is
    // written as a text:s element, not as text.
    const QString text = value.isEmpty() ? QStringLiteral(" ") : value;
    QString run;
    auto flush = [&]() {
        if (!run.isEmpty())
            writer.writeCharacters(run);
        run.clear();
    };
    bool afterSpace = true; // a space at the start of the value would be swallowed as well
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // "\r\n" gives one line break; a lone "\r" or "\n" gives one each.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            flush();
            writer.writeEmptyElement(ns, QStringLiteral("line-break"));
            afterSpace = true;
        } else if (c == QLatin1Char('\t')) {
            flush();
            writer.writeEmptyElement(ns, QStringLiteral("tab"));
            afterSpace = true;
        } else if (c == QLatin1Char(' ') && afterSpace) {
            // The first space after text stays in the run; each further space, and any space at
            // the start or after a break or tab, becomes its own text:s element, so "a  b" writes
            // "a ", <text:s/>, "b".
            flush();
            writer.writeEmptyElement(ns, QStringLiteral("s"));
        } else if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            // Not allowed in XML at all.
            continue;
        } else {
            run += c;
            afterSpace = c == QLatin1Char(' ');
        }
    }
    flush();
}

[[noreturn]] void ThrowXmlError(const QXmlStreamReader& reader) {
    throw EKalvoError(QStringLiteral("A sablon XML-tartalma hibás (%1. sor, %2. oszlop): %3")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber())
                          .arg(reader.errorString()));
}
} // namespace

bool TOfficeHelper::IsField(QStringView namespaceUri, QStringView name) {
    static const std::array<QLatin1String, 7> fields = {QLatin1String("text-input"),     QLatin1String("placeholder"),
                                                        QLatin1String("user-field-get"), QLatin1String("variable-get"),
                                                        QLatin1String("variable-set"),   QLatin1String("user-defined"),
                                                        QLatin1String("drop-down")};
    if (namespaceUri != QLatin1String(TextNamespace))
        return false;
    return std::any_of(fields.cbegin(), fields.cend(), [name](QLatin1String field) { return name == field; });
}

int TOfficeHelper::FindField(const QByteArray& xml, const QString& name) {
    // The name becomes a one-entry placeholder list so that FindField matches exactly as
    // FillFields does; its value is never used.
    const TPlaceholders placeholder = {{name, QString()}};
    QXmlStreamReader reader(xml);
    int position = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && IsField(reader.namespaceUri(), reader.name())) {
            // Fields nested inside a counted field are consumed by ReadField and are not counted
            // themselves.
            ++position;
            QString shownText;
            ReadField(reader, shownText);
            // A match returns at once, so errors later in the XML go unreported.
            if (Match(placeholder, shownText) != nullptr)
                return position;
        }
    }
    if (reader.hasError())
        ThrowXmlError(reader);
    return 0;
}

QByteArray TOfficeHelper::FillFields(const QByteArray& xml, const TPlaceholders& placeholders, int* filled) {
    QByteArray result;
    result.reserve(xml.size() + xml.size() / 4);
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&result);
    int count = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Stops before writeCurrentToken so the token in error is not copied; the error is thrown
        // after the loop.
        if (reader.hasError())
            break;
        if (reader.tokenType() == QXmlStreamReader::StartElement && IsField(reader.namespaceUri(), reader.name())) {
            QString shownText;
            const QList<TToken> tokens = ReadField(reader, shownText);
            if (const auto* placeholder = Match(placeholders, shownText)) {
                WriteValue(writer, placeholder->second);
                // Counts fields, not placeholders: one placeholder shown by three fields adds 3.
                ++count;
            } else {
                WriteTokens(writer, tokens);
            }
            // Skips writeCurrentToken because the reader stands on the field's end element, which
            // WriteTokens has already written or the value replaces.
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    if (reader.hasError())
        ThrowXmlError(reader);
    if (filled != nullptr)
        *filled = count;
    return result;
}
