#pragma once

#include <QByteArray>
#include <QString>

// The zip file of a backup: the manifest and the database image, the image compressed. Read entries are checked
// against their stated sizes, so a truncated or altered archive fails here with a Hungarian message (EFileError).
class TBackupArchive {
public:
    TBackupArchive() = delete;

    // Writes a new archive (the file is replaced) with the manifest and the image file under imageName.
    static void Write(const QString& archiveFile, const QByteArray& manifest, const QString& manifestName,
                      const QString& imageName, const QString& imageFile);
    // The manifest entry's bytes (at most 1 MB).
    static QByteArray ReadEntry(const QString& archiveFile, const QString& entryName);
    // Extracts the image entry into targetFile (a new file) and returns the SHA-256 of its bytes, lower-case hex.
    static QString ExtractImage(const QString& archiveFile, const QString& imageName, const QString& targetFile);
};
