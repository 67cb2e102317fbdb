#include "core/reporting/TOfficeFolders.h"

#include "core/base/TSettings.h"

#include <QDir>

namespace {
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString TOfficeFolders::ProgramFolder() {
    const QString& folder = ProgramFolderOverride();
    return folder.isEmpty() ? TSettings::ExeFolder() : folder;
}

void TOfficeFolders::SetProgramFolder(const QString& folder) {
    QString value = folder;
    if (!value.isEmpty() && !value.endsWith(QLatin1Char('/')) && !value.endsWith(QDir::separator()))
        value += QDir::separator();
    ProgramFolderOverride() = value;
}

QString TOfficeFolders::TemplateFileName(const QString& templateName) {
    return ProgramFolder() + QLatin1String(TemplatesFolderName) + QDir::separator() + templateName +
           QLatin1String(TemplateSuffix);
}

QString TOfficeFolders::DocumentsFolder() {
    return ProgramFolder() + QLatin1String(DocumentsFolderName) + QDir::separator();
}
