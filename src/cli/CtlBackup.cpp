// kalvoctl backup and restore: a verified backup of the database, and the database replaced by one.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/persistence/TDataAccess.h"
#include "core/services/TBackupService.h"

#include <QCommandLineParser>

namespace {
// Sums every table's row count into a qint64 and puts the table count beside it. For example,
// RowCounts of 10 and 5 give "2 tábla, 15 sor", and an empty manifest gives "0 tábla, 0 sor".
QString CountsText(const TBackupManifest& manifest) {
    qint64 rows = 0;
    for (const qint64 count : manifest.RowCounts)
        rows += count;
    return QStringLiteral("%1 tábla, %2 sor").arg(manifest.RowCounts.size()).arg(rows);
}

int RunBackup(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Biztonsági mentés az adatbázisról: egy pillanat állapota akkor is, ha a program közben dolgozik, zip "
        "fájlba tömörítve, leírással (programverzió, adatbázis-verzió, időpont, táblánkénti sorszám, SHA-256). A "
        "kész fájlt visszaolvassa és ellenőrzi, csak ezután jelenti késznek; a fájl neve csak ekkor jelenik meg. "
        "Létező fájlt nem ír felül. Kiírja a mentés fájljának nevét. A felhasználók adminisztrálása jog szükséges "
        "hozzá."));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("A mentés fájlja (alapértelmezés: a mentések mappájában Kalvo-ÉÉÉÉHHNN-óópp mm.zip)."),
        QStringLiteral("FÁJL"));
    parser.addOption(output);
    // A non-negative result from Parse ends the command with that code, so a help request or a bad
    // command line returns before any login.
    if (const int exitCode = context.Parse(parser, QStringLiteral("backup"), arguments); exitCode >= 0)
        return exitCode;
    context.Login(QStringLiteral("backup"));
    TBackupService service(context.DataAccess(), context.Settings());
    // Without --output, the service's DefaultTarget supplies the file name.
    const TBackupResult result = service.Backup(parser.isSet(output) ? parser.value(output) : service.DefaultTarget());
    // The human-readable summary goes to Err and only the finished file's name goes to Out, so
    // standard output carries the name alone.
    context.Err() << QStringLiteral("A mentés elkészült és ellenőrizve (%1).\n").arg(CountsText(result.Manifest));
    context.Out() << result.FileName << '\n';
    return 0;
}

int RunRestore(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Az adatbázis visszaállítása egy biztonsági mentésből. Elutasítja a sérült fájlt, a program újabb "
        "változatával készült mentést és azt, amelynek adatbázisa nem egyezik a leírásával. A csere előtt "
        "megerősítést kér (vagy --yes), a lecserélt adatbázist az adatmappában "
        "Kalvo-visszaallitas-elott-ÉÉÉÉHHNN-óóppmm.db néven megőrzi. A csere egyetlen adatbázis-tranzakció: ha "
        "bármi közben meghiúsul, az adatbázis a régi marad. A futó Kalvo programot a visszaállítás után indítsa "
        "újra. A felhasználók adminisztrálása jog szükséges hozzá."));
    parser.addPositionalArgument(QStringLiteral("FÁJL"), QStringLiteral("A mentés fájlja."));
    const QCommandLineOption yes(QStringLiteral("yes"), QStringLiteral("Megerősítés kérése nélkül cserél."));
    parser.addOption(yes);
    if (const int exitCode = context.Parse(parser, QStringLiteral("restore"), arguments, 1); exitCode >= 0)
        return exitCode;
    // Parse lets the call through without the file, so its absence is checked here and ends with
    // code 2.
    if (parser.positionalArguments().isEmpty()) {
        context.Err() << QStringLiteral("Adja meg a mentés fájlját!\n");
        return 2;
    }
    const QString file = parser.positionalArguments().constFirst();
    context.Login(QStringLiteral("restore"));
    TBackupService service(context.DataAccess(), context.Settings());
    // Inspect reads the backup's manifest before anything is asked, so the user sees its counts,
    // creation time and versions when confirming.
    const TBackupManifest manifest = service.Inspect(file);
    context.Err() << QStringLiteral("A mentés ép: %1, készült %2 (programverzió %3, adatbázis-verzió %4).\n")
                         .arg(CountsText(manifest),
                              manifest.Created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              manifest.ProgramVersion)
                         .arg(manifest.SchemaVersion);
    // Without --yes the answer is trimmed and lowercased, so " Igen " or "I" confirms. An empty
    // answer or any other text leaves the database untouched and returns 1.
    if (!parser.isSet(yes)) {
        const QString answer = context
                                   .ReadLine(QStringLiteral("Lecseréli az adatbázist (%1) a mentés tartalmára? [i/N] ")
                                                 .arg(context.DataAccess().DatabasePath()))
                                   .trimmed()
                                   .toLower();
        if (answer != QLatin1String("i") && answer != QLatin1String("igen")) {
            context.Err() << QStringLiteral("A visszaállítás elmaradt; az adatbázis nem változott.\n");
            return 1;
        }
    }
    // Restore returns the path where the replaced database was kept. It goes to Err with a
    // sentence around it and alone to Out.
    const QString kept = service.Restore(file);
    context.Err() << QStringLiteral("Az adatbázis visszaállítva. A lecserélt adatbázis: %1\n").arg(kept);
    context.Out() << kept << '\n';
    return 0;
}

// Each registration binds a command name, its usage line and its one-line summary to its handler.
const TCtlRegistration backup({"backup", "backup [--output FÁJL]",
                               "biztonsági mentés az adatbázisról (ellenőrzött zip fájl)", &RunBackup});
const TCtlRegistration restore({"restore", "restore [--yes] FÁJL", "az adatbázis visszaállítása mentésből",
                                &RunRestore});
} // namespace
