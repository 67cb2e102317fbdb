#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Placeholder names and their values, in the order they are filled.
using TPlaceholders = QList<QPair<QString, QString>>;

// The template field search and filling over the XML of an OpenDocument text (content.xml, styles.xml).
// A field (text input, placeholder, user field, variable) whose shown text is a placeholder's name stands
// for that placeholder; names compare without regard to letter case.
class TOfficeHelper {
public:
    TOfficeHelper() = delete;

    // Position (from 1, in document order) of the first field that shows the name; 0 when none does.
    // Throws EKalvoError when the XML is not well-formed.
    static int FindField(const QByteArray& xml, const QString& name);
    // Replaces every field that shows a placeholder's name with the placeholder's value as plain text:
    // line breaks, tabs and runs of spaces kept, an empty value typed as a single blank. Fields showing no
    // placeholder name and placeholders missing from the XML are left alone. Returns the new XML; the number
    // of fields replaced goes to filled when given. Throws EKalvoError when the XML is not well-formed.
    static QByteArray FillFields(const QByteArray& xml, const TPlaceholders& placeholders, int* filled = nullptr);

    // True for the elements of the text namespace that the filling treats as fields.
    static bool IsField(QStringView namespaceUri, QStringView name);

    static constexpr const char* TextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
};
