/*
 * Makes, verifies, restores and rotates backups on top of the backup engine, the archive and the
 * manifest. Backup has the engine write an image into a work folder beside the target, inspects
 * it, records its facts in a manifest, zips both into a temporary target and commits only after
 * Verify reads the written file back with the same hash and row counts. Verify is the common check
 * behind Backup, Inspect and Restore: the manifest, engine name, extracted image hash, engine
 * inspection, schema step and row counts. Restore verifies first, saves the current database under
 * a free name and only then lets the engine replace it; AutoBackup adds the once-a-day rule and
 * rotation.
 */
#include "core/services/TBackupService.h"

#include "core/base/EKalvoError.h"
#include "core/base/KalvoVersion.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseSchema.h"
#include "core/persistence/TSqliteBackupEngine.h"
#include "core/reporting/TTemporaryTarget.h"
#include "core/services/TBackupArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
constexpr const char* TraceClass = "TBackupService";
// Digits of the date and time: "Kalvo-" 8 digits "-" 6 digits ".zip".
const QLatin1String ArchivePattern("Kalvo-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].zip");
// The bare name plus suffixes -2 to -9 give nine candidate names for the kept database within one
// second.
constexpr int KeptNameAttempts = 9;

QString FileSha256(const QString& fileName) {
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData with a device reads the file to its end; a failed open and a failed read raise the
    // same error with the device's reason.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw EFileError(QStringLiteral("A fájl nem olvasható: %1 (%2)").arg(fileName, file.errorString()));
    return QString::fromLatin1(hash.result().toHex());
}

QString ProgramVersion() {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(KALVO_VERSION_MAJOR)
        .arg(KALVO_VERSION_MINOR)
        .arg(KALVO_VERSION_RELEASE)
        .arg(KALVO_VERSION_BUILD);
}

QString Refused(const QString& file, const QString& reason) {
    return QStringLiteral("A(z) %1 mentés nem használható: %2").arg(file, reason);
}

// A work folder beside the files it serves, so that nothing large lands on a small system temporary folder.
std::unique_ptr<QTemporaryDir> WorkFolder(const QString& folder, const char* prefix) {
    // QTemporaryDir replaces the trailing XXXXXX with random characters and, when destroyed,
    // removes the folder with its contents, so each work folder lasts exactly as long as its
    // unique_ptr.
    auto work = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QLatin1String(prefix) + "XXXXXX"));
    if (!work->isValid())
        throw EFileError(QStringLiteral("A(z) %1 mappa nem írható: %2").arg(folder, work->errorString()));
    return work;
}
} // namespace

QString TBackupService::ArchiveName(const QDateTime& moment) {
    return QStringLiteral("Kalvo-%1.zip").arg(moment.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

TBackupService::TBackupService(TDataAccess& dataAccess, const TSettings& settings)
    : TBackupService(dataAccess, settings, std::make_unique<TSqliteBackupEngine>(dataAccess)) {}

TBackupService::TBackupService(TDataAccess& dataAccess, const TSettings& settings,
                               std::unique_ptr<IBackupEngine> engine)
    : m_dataAccess(dataAccess), m_settings(settings), m_engine(std::move(engine)) {}

TBackupService::~TBackupService() = default;

QString TBackupService::BackupFolder() const {
    return m_settings.BackupFolder();
}

QString TBackupService::DefaultTarget() {
    const QString folder = BackupFolder();
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("A mentések mappája nem hozható létre: %1").arg(folder));
    return QDir(folder).filePath(ArchiveName(Now()));
}

QDateTime TBackupService::Now() const {
    // Taken from the data access clock, so archive names, manifest times and AutoBackup's check
    // for today all follow the same source.
    return m_dataAccess.Clock().Now().ToDateTime();
}

TBackupResult TBackupService::Backup(const QString& targetFile) {
    TTraceScope trace(TraceClass, "Backup", {targetFile});
    const QFileInfo target(targetFile);
    // QFileInfo does not report a dangling symlink as existing, so it is tested on its own; either
    // way the target must be new.
    if (target.exists() || target.isSymLink())
        throw EFileError(QStringLiteral("A mentés célfájlja már létezik: %1").arg(targetFile));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw EFileError(QStringLiteral("A mentés mappája nem létezik: %1").arg(folder));
    const std::unique_ptr<QTemporaryDir> work = WorkFolder(folder, ".kalvo-mentes-");

    const QString image = work->filePath(m_engine->ImageName());
    m_engine->WriteImage(image);
    // The image is checked before anything is zipped, so a damaged copy never becomes an archive;
    // at most five problems go into the message.
    const TDatabaseImageFacts facts = m_engine->InspectImage(image);
    if (!facts.IsSound())
        throw EDatabaseError(QStringLiteral("Az adatbázis másolata hibás, ezért nem készült mentés: %1\nFuttassa az "
                                            "adatbázis ellenőrzését!")
                                 .arg(facts.Problems.mid(0, 5).join(QStringLiteral("; "))));
    TBackupManifest manifest;
    manifest.ProgramVersion = ProgramVersion();
    manifest.SchemaVersion = facts.SchemaVersion;
    manifest.Created = Now();
    manifest.Engine = m_engine->EngineName();
    manifest.ImageName = m_engine->ImageName();
    // Hash of the image exactly as the engine wrote it; the read-back check compares
    // ExtractImage's digest of the archived copy with this.
    manifest.ImageSha256 = FileSha256(image);
    manifest.RowCounts = facts.RowCounts;

    // The archive is written under output's temporary name and only Commit, reached after
    // verification, gives it its final name.
    TTemporaryTarget output(QFileInfo(targetFile).absoluteFilePath());
    TBackupArchive::Write(output.TemporaryFileName(), manifest.ToJson(), QLatin1String(TBackupManifest::EntryName),
                          manifest.ImageName, image);
    // The source image is deleted before verification, so the read-back check extracts its own
    // copy into the same work folder.
    QFile::remove(image);
    // Done only when the written file reads back as a sound backup of the same content.
    QString verifiedImage;
    // Verify repeats every check on the file as written; the extra comparison with the in-memory
    // manifest catches an archive that is sound in itself but holds different content.
    const TBackupManifest written = Verify(output.TemporaryFileName(), work->path(), &verifiedImage);
    if (written.ImageSha256 != manifest.ImageSha256 || written.RowCounts != manifest.RowCounts)
        throw EFileError(
            QStringLiteral("A mentés fájlja visszaolvasva eltér a mentett adatbázistól: %1").arg(targetFile));
    output.Commit();
    return {target.absoluteFilePath(), manifest};
}

TBackupManifest TBackupService::Verify(const QString& backupFile, const QString& workFolder, QString* imageFile) {
    TTraceScope trace(TraceClass, "Verify", {backupFile});
    if (!QFileInfo(backupFile).isFile())
        throw EFileError(QStringLiteral("A mentés fájlja nem található: %1").arg(backupFile));
    TBackupManifest manifest;
    QString error;
    // ReadEntry refuses a manifest over 1 MiB before it is parsed.
    if (!TBackupManifest::FromJson(TBackupArchive::ReadEntry(backupFile, QLatin1String(TBackupManifest::EntryName)),
                                   manifest, error))
        throw EFileError(Refused(backupFile, error));
    if (manifest.Engine != m_engine->EngineName())
        throw EFileError(Refused(backupFile, QStringLiteral("más adatbázismotor (%1) mentése").arg(manifest.Engine)));
    // A fixed name in the work folder; any leftover from an earlier Verify in the same folder is
    // removed first, because ExtractImage refuses an existing file.
    const QString image = QDir(workFolder).filePath(QStringLiteral("ellenorzes-") + m_engine->ImageName());
    QFile::remove(image);
    const QString sha256 = TBackupArchive::ExtractImage(backupFile, manifest.ImageName, image);
    if (sha256 != manifest.ImageSha256)
        throw EFileError(Refused(backupFile, QStringLiteral("az adatbázis nem egyezik a mentés leírásával (eltér az "
                                                            "SHA-256 ellenőrzőösszeg)")));
    const TDatabaseImageFacts facts = m_engine->InspectImage(image);
    // Here any listed problem refuses the archive, and at most five are named.
    if (!facts.Problems.isEmpty())
        throw EFileError(Refused(
            backupFile,
            QStringLiteral("a mentett adatbázis sérült: %1").arg(facts.Problems.mid(0, 5).join(QStringLiteral("; ")))));
    // Checked before the manifest comparison, so an image without a schema step gets its own
    // reason.
    if (facts.SchemaVersion < 1)
        throw EFileError(Refused(backupFile, QStringLiteral("a mentett adatbázis nem Kalvo adatbázis")));
    if (facts.SchemaVersion != manifest.SchemaVersion || facts.RowCounts != manifest.RowCounts)
        throw EFileError(Refused(backupFile, QStringLiteral("a mentett adatbázis nem egyezik a mentés leírásával "
                                                            "(adatbázis-verzió vagy a táblák sorainak száma)")));
    // A newer schema is refused last, once the archive is known to be intact, so the reason given
    // is the version and not damage.
    if (facts.SchemaVersion > TDatabaseSchema::LatestVersion())
        throw EFileError(Refused(backupFile, QStringLiteral("a program egy újabb változata készítette (adatbázis-"
                                                            "verzió: %1, a program ismerete: %2)")
                                                 .arg(facts.SchemaVersion)
                                                 .arg(TDatabaseSchema::LatestVersion())));
    // The extracted image stays in workFolder for Restore's use; with a null pointer, as Inspect
    // passes, it disappears along with its folder.
    if (imageFile != nullptr)
        *imageFile = image;
    return manifest;
}

TBackupManifest TBackupService::Inspect(const QString& backupFile) {
    TTraceScope trace(TraceClass, "Inspect", {backupFile});
    // A system temporary folder is enough here because nothing is kept; the folder and the
    // extracted image are removed on return.
    QTemporaryDir work;
    if (!work.isValid())
        throw EFileError(QStringLiteral("Nem hozható létre átmeneti mappa: %1").arg(work.errorString()));
    return Verify(backupFile, work.path(), nullptr);
}

QString TBackupService::Restore(const QString& backupFile) {
    TTraceScope trace(TraceClass, "Restore", {backupFile});
    const QString dataFolder = QFileInfo(m_dataAccess.DatabasePath()).absolutePath();
    // The work folder sits in the database's own folder, so the extracted image and the kept copy
    // are in the same place as the database they replace.
    const std::unique_ptr<QTemporaryDir> work = WorkFolder(dataFolder, ".kalvo-visszaallitas-");
    QString image;
    Verify(backupFile, work->path(), &image);

    // Two restores within a second keep both replaced databases.
    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept;
    // Example: for stamp S the names tried are Kalvo-visszaallitas-elott-S.db, then ...-S-2.db up
    // to ...-S-9.db; the loop stops at the first name that does not exist.
    for (int attempt = 1; attempt <= KeptNameAttempts; ++attempt) {
        kept = QDir(dataFolder)
                   .filePath(QStringLiteral("Kalvo-visszaallitas-elott-%1%2.db")
                                 .arg(stamp, attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)));
        if (!QFileInfo::exists(kept))
            break;
    }
    // After the loop, kept is either a free name or the ninth name, already taken; a dangling
    // symlink under the name is refused as well.
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
        throw EFileError(QStringLiteral("A lecserélt adatbázis nem menthető el, a fájl már létezik: %1").arg(kept));
    // Written beside the extracted image and moved under its name only when complete: a restore stopped midway
    // (a crash, a killed program) never leaves a cut copy that looks like the kept database.
    const QString keptImage = QDir(work->path()).filePath(QStringLiteral("elozo.db"));
    // The engine copies the live database as in Backup, so the kept file is a consistent copy of
    // what is about to be replaced.
    m_engine->WriteImage(keptImage);
    if (!QFile::rename(keptImage, kept))
        throw EFileError(QStringLiteral("A lecserélt adatbázis nem menthető el: %1").arg(kept));
    // Runs last, once the backup is verified and the current database is saved under kept.
    m_engine->ReplaceWith(image);
    return kept;
}

TAutoBackupResult TBackupService::AutoBackup() {
    TTraceScope trace(TraceClass, "AutoBackup");
    TAutoBackupResult result;
    // A server database is saved on the server (pg_dump), not by every workstation that closes the program.
    if (m_settings.Database().IsPostgres())
        return result;
    const QString target = DefaultTarget();
    const QString folder = QFileInfo(target).absolutePath();
    const QDateTime now = Now();
    // Prefix of today's archive names, Kalvo-yyyyMMdd-; any matching archive already in the folder
    // means no backup is made.
    const QString today = QStringLiteral("Kalvo-%1-").arg(now.toString(QStringLiteral("yyyyMMdd")));
    const QDir dir(folder);
    // DefaultTarget has already created the folder, so the listing works on a folder that exists.
    for (const QString& name : dir.entryList({ArchivePattern}, QDir::Files, QDir::Name)) {
        if (name.startsWith(today))
            return result;
    }
    result.Backup = Backup(target);
    result.Made = true;
    const QString made = QFileInfo(result.Backup.FileName).fileName();
    // Listed again after the backup so the new archive appears; name order is time order because
    // the stamp has a fixed width with the largest unit first.
    QStringList archives = dir.entryList({ArchivePattern}, QDir::Files, QDir::Name);
    // Oldest first by the moment in the name; the new archive is never among those removed.
    archives.removeAll(made);
    // Example: with a keep of 5, six old archives and the new one, 7 > 5 removes the two oldest,
    // leaving four old archives plus the new one; a keep of 1 removes every old archive.
    while (archives.size() + 1 > m_settings.BackupKeep()) {
        const QString oldest = archives.takeFirst();
        (QFile::remove(dir.filePath(oldest)) ? result.Removed : result.NotRemoved).append(dir.filePath(oldest));
    }
    return result;
}
