#pragma once

#include "core/reporting/TOfficeHelper.h"

#include <QString>
#include <functional>

class QObject;

// The word-processor documents the printouts share: a document made from a template, and opening it in the
// desktop's default program, with the messages the user gets when either fails.
class TOfficeDocument {
public:
    TOfficeDocument() = delete;

    // Opens a document file; true when the program for it was started.
    using TOpener = std::function<bool(const QString& fileName)>;

    // Fills the template into the document, protected with the password when one is given. True when the
    // document was written; otherwise the error has been shown (owner: the error dialog's owner).
    static bool CreateFromTemplate(QObject* owner, const QString& templateFileName, const TPlaceholders& placeholders,
                                   const QString& documentFileName, const QString& password = QString());
    // Opens the document in the desktop's default program; true when it was started, the error shown otherwise.
    static bool Open(QObject* owner, const QString& documentFileName);

    // Replaces the way documents are opened (tests); an empty opener restores the desktop's. Returns the
    // opener it replaces.
    static TOpener SetOpener(TOpener opener);
};
