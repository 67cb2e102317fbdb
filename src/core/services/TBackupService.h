#pragma once

#include "core/services/TBackupManifest.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class IBackupEngine;
class TDataAccess;
class TSettings;

// What a backup wrote: the archive and its manifest.
struct TBackupResult {
    QString FileName;
    TBackupManifest Manifest;
};

// What the automatic backup did: nothing (one was made today already), or a new verified archive, with the old
// archives it removed and those it could not remove.
struct TAutoBackupResult {
    bool Made = false;
    TBackupResult Backup;
    QStringList Removed;
    QStringList NotRemoved;
};

// Backup and restore of the data folder's database: a consistent copy taken while the program works, compressed
// into a zip with a manifest, and checked again from the written file before it counts as done; a restore that
// refuses anything it cannot verify and keeps the replaced database beside it. The engine-specific copying lives
// behind IBackupEngine (SQLite's online backup by default).
class TBackupService {
public:
    // The name pattern of the archives: Kalvo-yyyyMMdd-HHmmss.zip; the automatic backup rotates only these.
    static QString ArchiveName(const QDateTime& moment);

    // On the engine of the data folder (SQLite), or on the engine given.
    TBackupService(TDataAccess& dataAccess, const TSettings& settings);
    TBackupService(TDataAccess& dataAccess, const TSettings& settings, std::unique_ptr<IBackupEngine> engine);
    ~TBackupService();
    TBackupService(const TBackupService&) = delete;
    TBackupService& operator=(const TBackupService&) = delete;

    // The folder of the automatic backups and the default folder of a backup by hand.
    QString BackupFolder() const;
    // A new archive's name in BackupFolder for this moment; the folder is made when missing (EFileError when it
    // cannot be).
    QString DefaultTarget();

    // Writes a backup into targetFile (a new file; its folder must exist). The file appears under its name only
    // after it has been read back and verified. Throws EKalvoError with a Hungarian message.
    TBackupResult Backup(const QString& targetFile);
    // Reads and verifies a backup without changing anything: the archive, the manifest, the image's SHA-256, its
    // engine check, its tables' row counts and its schema step (not newer than the program's). Throws EKalvoError
    // with the reason it would be refused.
    TBackupManifest Inspect(const QString& backupFile);
    // Replaces the database with the backup's, after verifying it as Inspect does. The database replaced is first
    // copied beside it (returned); a failure at any step leaves the database as it was.
    QString Restore(const QString& backupFile);
    // The backup on program close: at most one a day in BackupFolder, then the oldest archives beyond the number
    // to keep are removed (only after the new one is verified). Throws EKalvoError when no backup could be made.
    TAutoBackupResult AutoBackup();

private:
    // Verifies the archive, with its image extracted into workFolder (its path into imageFile unless null); returns
    // its manifest.
    TBackupManifest Verify(const QString& backupFile, const QString& workFolder, QString* imageFile);
    QDateTime Now() const;

    TDataAccess& m_dataAccess;
    const TSettings& m_settings;
    std::unique_ptr<IBackupEngine> m_engine;
};
