#include "gui/reporting/TOfficeDocument.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/services/TClientMessage.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
bool OpenWithDesktop(const QString& fileName) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

TOfficeDocument::TOpener& CurrentOpener() {
    static TOfficeDocument::TOpener opener = OpenWithDesktop;
    return opener;
}

// The word processor of old could not be started; now it is the document that cannot be written or opened.
QString CannotStartText() {
    return Translate(QStringLiteral("A Word alkalmazást nem sikerült elindítani!\n(nem érhető el/nincs telepítve)"));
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
        THourglass hourglass;
        TTemplateDocument::Create(templateFileName, placeholders, documentFileName, password);
    } catch (const EFileError& e) {
        DisplayError(owner, CannotStartText(), e.Message());
        return trace.Result(false);
    } catch (...) {
        DisplayError(
            owner, Translate(QStringLiteral("Hiba történt a jegyzőkönyv Word alkalmazásba való szerkesztése közben!")),
            ExceptionMessage(std::current_exception()));
        return trace.Result(false);
    }
    return trace.Result(true);
}

bool TOfficeDocument::Open(QObject* owner, const QString& documentFileName) {
    TTraceScope trace("TOfficeDocument", "Open", {documentFileName});
    if (!CurrentOpener()(documentFileName)) {
        DisplayError(owner, CannotStartText(),
                     QStringLiteral("A(z) %1 dokumentum nem nyitható meg.").arg(documentFileName));
        return trace.Result(false);
    }
    return trace.Result(true);
}

TOfficeDocument::TOpener TOfficeDocument::SetOpener(TOpener opener) {
    TOpener previous = CurrentOpener();
    CurrentOpener() = opener ? std::move(opener) : TOpener(OpenWithDesktop);
    return previous;
}
