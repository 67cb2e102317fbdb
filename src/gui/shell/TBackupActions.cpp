/*
 * Runs the manual backup, the restore and the automatic backup on close through a TBackupService
 * that each call builds over the application context's data access and settings. Each long service
 * call runs under a THourglass confined to its own block, so the busy cursor ends before any
 * message box appears. Manual backup and restore show any exception in an error dialog and return
 * false. The close-time backup turns a failure, or old backups it could not delete, into a warning
 * that is logged and shown.
 */
#include "gui/shell/TBackupActions.h"

#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/services/TAppContext.h"
#include "core/services/TBackupService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QDir>

namespace {
constexpr const char* TraceClass = "TBackupActions";
const QString BackupFilter = QStringLiteral("Kalvo biztonsági mentés (*.zip)");

// Sums the row counts of every table in the manifest: counts 10, 5 and 0 give 3 tables and 15
// rows. The creation time is shown in local time.
QString Contents(const TBackupManifest& manifest) {
    qint64 rows = 0;
    for (const qint64 count : manifest.RowCounts)
        rows += count;
    // The two-argument arg fills %1 and %2; the chained calls then fill %3 and %4.
    return QStringLiteral("készült: %1, programverzió: %2, %3 tábla, %4 sor")
        .arg(manifest.Created.toLocalTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")), manifest.ProgramVersion)
        .arg(manifest.RowCounts.size())
        .arg(rows);
}
} // namespace

bool TBackupActions::Backup(QWidget* owner) {
    TTraceScope trace(TraceClass, "Backup", {owner});
    try {
        TBackupService service(TAppContext::DataAccess(), TAppContext::Settings());
        TBackupResult result;
        {
            THourglass hourglass;
            result = service.Backup(service.DefaultTarget());
        }
        ShowMessageBox(owner, mkInformation,
                       QStringLiteral("A biztonsági mentés elkészült és ellenőrizve:\n%1\n(%2)")
                           .arg(QDir::toNativeSeparators(result.FileName), Contents(result.Manifest)));
        return trace.Result(true);
    } catch (...) {
        DisplayError(owner, QStringLiteral("A biztonsági mentés nem sikerült!"),
                     ExceptionMessage(std::current_exception()));
    }
    return trace.Result(false);
}

bool TBackupActions::Restore(QWidget* owner) {
    TTraceScope trace(TraceClass, "Restore", {owner});
    const QString file = Prompter().OpenFileName(owner, QStringLiteral("Visszaállítás mentésből"), BackupFilter);
    // A cancelled prompt returns false without touching the database.
    if (file.isEmpty())
        return trace.Result(false);
    try {
        TBackupService service(TAppContext::DataAccess(), TAppContext::Settings());
        TBackupManifest manifest;
        {
            THourglass hourglass;
            // The manifest is read before the question, so an unreadable or unverifiable file
            // fails here and the database stays as it is.
            manifest = service.Inspect(file);
        }
        const QString question =
            QStringLiteral("Lecseréli az adatbázist a mentés tartalmára?\n\n%1\n(%2)\n\nA mostani adatbázis az "
                           "adatmappában megmarad (Kalvo-visszaallitas-elott-….db). A visszaállítás után a program "
                           "bezárul; indítsa el újra!")
                .arg(QDir::toNativeSeparators(file), Contents(manifest));
        // Any answer but Yes leaves the database unchanged and gives false.
        if (ShowMessageBox(owner, mkConfirmation, question) != mbYes)
            return trace.Result(false);
        QString kept;
        {
            THourglass hourglass;
            // Restore returns the path where the replaced database was kept, which the message
            // below shows.
            kept = service.Restore(file);
        }
        ShowMessageBox(owner, mkInformation,
                       QStringLiteral("Az adatbázis visszaállítása sikerült. A lecserélt adatbázis:\n%1\n\nA program "
                                      "most bezárul; indítsa el újra!")
                           .arg(QDir::toNativeSeparators(kept)));
        return trace.Result(true);
    } catch (...) {
        DisplayError(owner, QStringLiteral("Az adatbázis nem állítható vissza a mentésből!"),
                     ExceptionMessage(std::current_exception()));
    }
    return trace.Result(false);
}

void TBackupActions::AutoBackupOnClose(QWidget* owner) {
    TTraceScope trace(TraceClass, "AutoBackupOnClose", {owner});
    // Nothing is backed up when there is no data access or nobody is logged in, e.g. after a
    // failed start or a cancelled login.
    if (!TAppContext::HasDataAccess() || TAppContext::CurrentUser() == nullptr)
        return;
    QString warning;
    try {
        TBackupService service(TAppContext::DataAccess(), TAppContext::Settings());
        TAutoBackupResult result;
        {
            THourglass hourglass;
            result = service.AutoBackup();
        }
        // A partial success: the backup was made, but some old backups could not be deleted, and
        // those are listed one per line.
        if (!result.NotRemoved.isEmpty())
            warning = QStringLiteral("Az automatikus biztonsági mentés elkészült, de a régi mentések közül ezek nem "
                                     "törölhetők:\n%1")
                          .arg(result.NotRemoved.join(QLatin1Char('\n')));
    } catch (...) {
        warning = QStringLiteral("Az automatikus biztonsági mentés nem sikerült!\n%1\n\nKészítsen mentést kézzel "
                                 "(Adminisztráció / Biztonsági mentés), és ellenőrizze a mentések mappáját "
                                 "([Backup] Folder a beállítófájlban)!")
                      .arg(ExceptionMessage(std::current_exception()));
    }
    // When the service raised nothing and left no old backups behind, the close stays silent.
    if (warning.isEmpty())
        return;
    TLogHelper::Error(warning);
    ShowMessageBox(owner, mkWarning, warning);
}
