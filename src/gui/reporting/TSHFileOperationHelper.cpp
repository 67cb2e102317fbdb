/*
 * Copies a "|"-separated list of files into one folder, one source at a time. A file already at
 * the target is skipped when it is the source itself, and kept when the user refuses to replace
 * it. Otherwise it is written through a TTemporaryTarget that copies to a temporary file and
 * commits it. Failures are shown per file and the loop goes on; the result is false if any file
 * was kept or failed.
 */
#include "gui/reporting/TSHFileOperationHelper.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TTemporaryTarget.h"
#include "core/services/TClientMessage.h"
#include "gui/common/TMessageDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList TSHFileOperationHelper::MakePathList(const QString& paths) {
    QStringList list;
    // Empty pieces are dropped: "a||b|" gives two paths, and an empty text gives none.
    for (const QString& path : paths.split(QLatin1Char('|')))
        if (!path.isEmpty())
            list.append(path);
    return list;
}

bool TSHFileOperationHelper::CopyFiles(QWidget* owner, const QString& sources, const QString& targetFolder) {
    TTraceScope trace("TSHFileOperationHelper", "CopyFiles", {owner, sources, targetFolder});
    bool allCopied = true;
    for (const QString& source : MakePathList(sources)) {
        const QString target = QDir(targetFolder).filePath(QFileInfo(source).fileName());
        // A copy onto the same file is skipped and counts as copied. The exists check keeps two
        // missing files, whose canonical paths are both empty, from matching.
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && QFileInfo::exists(target))
            continue;
        if (QFileInfo::exists(target) &&
            ShowMessageBox(owner, mkConfirmation,
                           Translate(QStringLiteral("A célmappában már van ilyen nevű állomány:\n%1\nLecseréli?"))
                               .replace(QStringLiteral("%1"), target)) != mbYes) {
            allCopied = false;
            continue;
        }
        try {
            TTemporaryTarget copy(target);
            // QFile::copy does not overwrite an existing file, so a leftover temporary file is
            // removed first.
            QFile::remove(copy.TemporaryFileName());
            QFile file(source);
            if (!file.copy(copy.TemporaryFileName()))
                throw EFileError(QStringLiteral("A(z) %1 állomány nem másolható: %2").arg(source, file.errorString()));
            copy.Commit();
        } catch (const EKalvoError& e) {
            // The error is shown and the loop moves on to the next source; the uncommitted
            // temporary target leaves the existing file untouched.
            ShowMessageBox(owner, mkError, e.Message());
            allCopied = false;
        }
    }
    return trace.Result(allCopied);
}
