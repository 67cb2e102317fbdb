#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Copies files as the desktop's file manager does: an existing file of the same name is replaced only when the
// user agrees, and a failure is told to the user. Stateless.
class TSHFileOperationHelper {
public:
    TSHFileOperationHelper() = delete;

    // A list of paths given as one text with "|" between them.
    static QStringList MakePathList(const QString& paths);
    // Copies every source file ("|"-separated list) into the target folder, asking before replacing a file there.
    // True when every file was copied; false when one failed (the user was told) or the user kept an existing
    // file. A replaced file is swapped in one step, so a failed copy leaves the old one.
    static bool CopyFiles(QWidget* owner, const QString& sources, const QString& targetFolder);
};
