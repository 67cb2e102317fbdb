#pragma once

#include "core/reporting/TOfficeHelper.h"

#include <QString>

// A document made from an OpenDocument template: the template's fields filled with the placeholders'
// values, written as a document (a text template gives a text document), optionally password-protected.
class TTemplateDocument {
public:
    TTemplateDocument() = delete;

    // The error text of a template file that does not exist.
    static QString TemplateNotFoundText(const QString& templateFileName);

    // Fills the template and writes the document, creating its folder when missing; an empty password writes
    // it unprotected. Returns the number of fields filled. Throws EKalvoError when the template is missing or
    // unusable (nothing is written then) and EFileError when the document cannot be written (no broken file is
    // left under its name; an earlier document of that name stays as it was).
    static int Create(const QString& templateFileName, const TPlaceholders& placeholders,
                      const QString& documentFileName, const QString& password = QString());
};
