/*
 * Builds a delivery note's protocol document and opens it, or reopens it later. PrepareAndPreview
 * resolves the note's template and checks that it is a file. It then removes any earlier document
 * of the note, fills the template through TOfficeDocument with the settings' protection password,
 * and opens the result. Each failure is shown to the owner and ends the chain with false.
 * OpenOrRecreate opens the saved file when it exists; otherwise, after the user says yes, it runs
 * PrepareAndPreview again.
 */
#include "gui/reporting/TDeliveryReport.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/reporting/TDeliveryDocument.h"
#include "core/reporting/TTemplateDocument.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/stock/TDeliveryNote.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/reporting/TOfficeDocument.h"

#include <QFileInfo>
#include <QWidget>

namespace {
constexpr const char* TraceClass = "TDeliveryReport";
} // namespace

bool TDeliveryReport::PrepareAndPreview(QWidget* owner, TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "PrepareAndPreview", {owner, &note});
    const QString templateFileName = TDeliveryDocument::TemplateFileName(note);
    // An empty template name means the note's operation has no protocol, so this returns false
    // without any message.
    if (templateFileName.isEmpty())
        return trace.Result(false);
    // The template is checked before the old document is removed, so a missing template leaves an
    // earlier document of the note in place.
    if (!QFileInfo(templateFileName).isFile()) {
        DisplayError(owner, Translate(QStringLiteral("Hiba!")),
                     TTemplateDocument::TemplateNotFoundText(templateFileName));
        return trace.Result(false);
    }
    const QString documentFileName = TDeliveryDocument::DocumentFileName(note);
    try {
        // An EKalvoError from the removal is shown, and the run stops before anything new is
        // written.
        TDeliveryDocument::RemoveOldDocument(documentFileName);
    } catch (const EKalvoError& e) {
        DisplayError(owner, Translate(QStringLiteral("Hiba!")), e.Message());
        return trace.Result(false);
    }
    if (!TOfficeDocument::CreateFromTemplate(owner, templateFileName, TDeliveryDocument::Placeholders(note),
                                             documentFileName, TAppContext::Settings().DocumentProtectionPassword()))
        return trace.Result(false);
    return trace.Result(TOfficeDocument::Open(owner, documentFileName));
}

bool TDeliveryReport::OpenOrRecreate(QWidget* owner, TDeliveryNote& note) {
    TTraceScope trace(TraceClass, "OpenOrRecreate", {owner, &note});
    const QString documentFileName = TDeliveryDocument::DocumentFileName(note);
    // An existing file is opened as it stands; it is not rebuilt from the note's current data.
    if (QFileInfo(documentFileName).isFile())
        return trace.Result(TOfficeDocument::Open(owner, documentFileName));
    // The question names the path as it stands: it is not passed through the translation.
    if (ShowMessageBox(owner != nullptr ? owner->window() : nullptr, mkConfirmation,
                       TDeliveryDocument::RecreateQuestion(documentFileName)) != mbYes)
        return trace.Result(false);
    // Only a yes answer gets here, and it runs the full preparation again, with the same checks
    // and messages as a first run.
    return trace.Result(PrepareAndPreview(owner, note));
}
