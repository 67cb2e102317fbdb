/*
 * Resolves the template file and the documents folder from one process-wide folder set by
 * SetProgramFolder; while that folder is empty, both come from TProgramLocations of the running
 * process.
 */
#include "core/reporting/TOfficeFolders.h"

#include "core/base/TProgramLocations.h"

#include <QDir>

namespace {
// A function-local static shared by all three methods; empty means no override.
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

void TOfficeFolders::SetProgramFolder(const QString& folder) {
    QString value = folder;
    // Only a non-empty folder gets a separator, so "/tmp/kalvo" becomes "/tmp/kalvo/" on Unix, and
    // clearing the folder leaves it empty.
    if (!value.isEmpty() && !value.endsWith(QLatin1Char('/')) && !value.endsWith(QDir::separator()))
        value += QDir::separator();
    ProgramFolderOverride() = value;
}

QString TOfficeFolders::TemplateFileName(const QString& templateName) {
    const QString& folder = ProgramFolderOverride();
    const QString templates = folder.isEmpty() ? TProgramLocations::OfProcess().TemplatesFolder()
                                               : folder + QLatin1String(TemplatesFolderName) + QDir::separator();
    return templates + templateName + QLatin1String(TemplateSuffix);
}

QString TOfficeFolders::DocumentsFolder() {
    const QString& folder = ProgramFolderOverride();
    return (folder.isEmpty() ? TProgramLocations::OfProcess().WorkFolder() : folder) +
           QLatin1String(DocumentsFolderName) + QDir::separator();
}
