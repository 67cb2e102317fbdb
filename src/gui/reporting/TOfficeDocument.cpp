/*
 * Makes word-processor documents from templates and opens them through a replaceable opener.
 * CreateFromTemplate checks the template and fills it via TTemplateDocument under an hourglass. It
 * turns a file error, or any other exception, into an error dialog for the owner. Open hands the
 * file to the current opener and explains a failed start. The opener is a single function held in
 * a function-local static and shared by every caller. It starts as the desktop's default handler,
 * and SetOpener can swap it.
 */
#include "gui/reporting/TOfficeDocument.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/services/TClientMessage.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Asks the desktop to open the file's local URL in the program registered for its type; true when
// that start succeeded.
bool OpenWithDesktop(const QString& fileName) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// The static is initialised on first use and returned by reference, so SetOpener can assign it
// before or after any document has been opened.
TOfficeDocument::TOpener& CurrentOpener() {
    static TOfficeDocument::TOpener opener = OpenWithDesktop;
    return opener;
}

// Resolves a relative name against the current directory and uses the platform's separators, which
// is how the messages show paths.
QString NativePath(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}
} // namespace

bool TOfficeDocument::CreateFromTemplate(QObject* owner, const QString& templateFileName,
                                         const TPlaceholders& placeholders, const QString& documentFileName,
                                         const QString& password) {
    TTraceScope trace("TOfficeDocument", "CreateFromTemplate", {templateFileName, documentFileName});
    if (!QFileInfo(templateFileName).isFile()) {
        DisplayError(owner, Translate(QStringLiteral("Hiba!")),
                     TTemplateDocument::TemplateNotFoundText(templateFileName));
        return trace.Result(false);
    }
    try {
        // Scoped to the try block, so the hourglass is destroyed during unwinding, before any
        // catch handler shows a dialog.
        THourglass hourglass;
        TTemplateDocument::Create(templateFileName, placeholders, documentFileName, password);
    } catch (const EFileError& e) {
        const QFileInfo target(documentFileName);
        DisplayError(owner,
                     Translate(QStringLiteral("A(z) %1 dokumentum nem menthető a(z) %2 mappába!"))
                         .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath())),
                     e.Message());
        return trace.Result(false);
    } catch (...) {
        DisplayError(owner,
                     Translate(QStringLiteral("Hiba történt a(z) %1 dokumentum elkészítése közben!"))
                         .arg(NativePath(documentFileName)),
                     ExceptionMessage(std::current_exception()));
        return trace.Result(false);
    }
    return trace.Result(true);
}

bool TOfficeDocument::Open(QObject* owner, const QString& documentFileName) {
    TTraceScope trace("TOfficeDocument", "Open", {documentFileName});
    if (!CurrentOpener()(documentFileName)) {
        // The document is saved by now: only showing it failed.
        DisplayError(owner,
                     Translate(QStringLiteral("A(z) %1 dokumentum elkészült, de nem sikerült megnyitni!"))
                         .arg(NativePath(documentFileName)),
                     QStringLiteral("Nincs beállítva program az OpenDocument-dokumentumok (.odt) megnyitására, vagy "
                                    "az nem indult el. Nyissa meg a dokumentumot kézzel: %1")
                         .arg(NativePath(documentFileName)));
        return trace.Result(false);
    }
    return trace.Result(true);
}

// The replaced opener is returned so a caller can put it back. An empty function is replaced by
// the desktop opener, so CurrentOpener never holds an empty std::function when Open calls it.
TOfficeDocument::TOpener TOfficeDocument::SetOpener(TOpener opener) {
    TOpener previous = CurrentOpener();
    CurrentOpener() = opener ? std::move(opener) : TOpener(OpenWithDesktop);
    return previous;
}
