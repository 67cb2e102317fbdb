/*
 * Fills the fields of an OpenDocument template with placeholder values and saves the result as a
 * finished document. Create checks that the template file exists and loads it as a package. It
 * turns the template MIME type into the document type, drops the thumbnails, and fills content.xml
 * and then styles.xml through TOfficeHelper::FillFields. It then creates the target folder and
 * saves, with the password when one is given. The returned count is the sum of the fields filled
 * in both streams.
 */
#include "core/reporting/TTemplateDocument.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TOdfPackage.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The streams that can hold fields: the body, and the headers and footers of the page styles.
const QStringList FieldStreams = {QStringLiteral("content.xml"), QStringLiteral("styles.xml")};
const QString TemplateSuffix = QStringLiteral("-template");
} // namespace

QString TTemplateDocument::TemplateNotFoundText(const QString& templateFileName) {
    return QStringLiteral("A sablon-fájl (%1) nem található!").arg(templateFileName);
}

int TTemplateDocument::Create(const QString& templateFileName, const TPlaceholders& placeholders,
                              const QString& documentFileName, const QString& password) {
    // The password is left out of the trace on purpose.
    TTraceScope trace("TTemplateDocument", "Create",
                      {templateFileName, documentFileName, password.isEmpty() ? TLogArg(false) : TLogArg::Secret()});
    if (!QFileInfo(templateFileName).isFile())
        throw EKalvoError(TemplateNotFoundText(templateFileName));
    TOdfPackage package = TOdfPackage::Load(templateFileName);
    // A type ending in "-template" loses exactly that suffix, so a text template becomes a text
    // document; a type without the suffix is kept as it is.
    if (package.MimeType().endsWith(TemplateSuffix))
        package.SetMimeType(package.MimeType().chopped(TemplateSuffix.size()));
    // The preview picture shows the empty template.
    package.RemoveEntries(QStringLiteral("Thumbnails/"));

    int filled = 0;
    for (const QString& stream : FieldStreams) {
        // A stream the package lacks is skipped, not refused, and adds nothing to the count.
        if (!package.HasEntry(stream))
            continue;
        int count = 0;
        try {
            package.SetEntry(stream, TOfficeHelper::FillFields(package.Entry(stream), placeholders, &count));
        } catch (const EKalvoError& e) {
            // The rethrown error keeps the original message and adds the template and stream
            // names, so a broken field can be traced to its file and part.
            throw EKalvoError(QStringLiteral("%1 (%2, %3)").arg(e.Message(), templateFileName, stream));
        }
        filled += count;
    }

    const QString folder = QFileInfo(documentFileName).absolutePath();
    // mkpath also succeeds when the folder already exists, so only a failed creation throws, and
    // nothing has been written at that point.
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(folder));
    package.Save(documentFileName, password);
    return trace.Result(filled);
}
