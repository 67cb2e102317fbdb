// kalvoctl import-tessel FILE.mdb: the medicine catalogue import, headless.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/services/TMedicineService.h"
#include "core/services/TTesselImportService.h"

#include <QCommandLineParser>
#include <algorithm>

namespace {
// Parses the single FILE.mdb argument, logs in and runs the import with progress on standard
// error. After a successful run it prints the four counts to standard output and at most five
// skipped rows to standard error. Parse results other than -1 are returned unchanged; errors from
// the import are rethrown to the caller.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A TESSEL gyógyszertörzs (Access .mdb fájl) betöltése a gyógyszertörzsbe: új termékkód felvétele, "
        "megváltozott forrásrekord felülírása; törlés nincs.\nA haladást a szabványos hibakimenetre írja, a "
        "végén a felvett, módosított, változatlan és kihagyott sorok számát a szabványos kimenetre, Név<TAB>darab "
        "alakban; a kihagyott (hibás) sorok közül az első ötöt a hibakimenetre. Egyszerre csak egy "
        "gyógyszertörzs-importálás futhat."));
    parser.addPositionalArgument(QStringLiteral("FILE.mdb"), QStringLiteral("a TESSEL adatbázis fájlja"));
    // Parse returns -1 to go on, 0 after help and 2 on a parser error or surplus arguments;
    // maxPositional 1 refuses a second file there, while a missing file is caught by the check
    // below.
    if (const int exitCode = context.Parse(parser, QStringLiteral("import-tessel"), arguments, 1); exitCode >= 0)
        return exitCode;
    if (parser.positionalArguments().size() != 1)
        throw EKalvoError(QStringLiteral("Adja meg a betöltendő .mdb fájl nevét!"));

    context.Login(QStringLiteral("import-tessel"));
    TTesselImportService service(context.DataAccess(), parser.positionalArguments().first());
    QTextStream& err = context.Err();
    // -1 means nothing has been written yet; the catch block below relies on it to decide whether
    // the progress line needs ending.
    int shownPercent = -1;
    service.OnProgress = [&err, &shownPercent](int recordCount, bool&, int current) {
        // Example: 250 of 1000 rows gives 25; the qint64 product keeps current*100 from
        // overflowing int on a large file, and an empty source counts as 100%.
        const int percent = recordCount > 0 ? static_cast<int>(static_cast<qint64>(current) * 100 / recordCount) : 100;
        // The line is rewritten only when the whole percent changes, so a file of any size
        // rewrites the "\r" line at most 101 times.
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        err << QStringLiteral("\rFeldolgozva: %1 / %2 sor (%3%)").arg(current).arg(recordCount).arg(percent);
        err.flush();
    };
    try {
        service.Execute();
    } catch (...) {
        // The error line must not stand after the progress on the same line.
        if (shownPercent >= 0)
            err << '\n';
        throw;
    }
    err << '\n';
    // Reached only when Execute did not throw.
    TMedicineService::ReleaseMedicineList();
    const auto& skipped = service.SkippedRows();
    context.Out() << QStringLiteral("Felvett\t%1\nMódosított\t%2\nVáltozatlan\t%3\nKihagyott\t%4\n")
                         .arg(service.InsertedCount())
                         .arg(service.UpdatedCount())
                         .arg(service.UnchangedCount())
                         .arg(skipped.size());
    // The first few rows left out, so that the administrator can find them in the source.
    constexpr size_t Shown = 5;
    // Example: 8 skipped rows print rows 0 to 4 here, then "… és még 3 kihagyott sor" below.
    for (size_t i = 0; i < std::min(skipped.size(), Shown); ++i)
        err << QStringLiteral("Kihagyott sor: %1\n").arg(TTesselImportService::SkippedRowText(skipped[i]));
    if (skipped.size() > Shown)
        err << QStringLiteral("… és még %1 kihagyott sor\n").arg(skipped.size() - Shown);
    err << QStringLiteral("A gyógyszertörzs importálása sikeresen megtörtént!\n");
    return 0;
}

// A static object in the anonymous namespace, so the subcommand is added to the registry during
// static initialisation.
const TCtlRegistration registration({"import-tessel", "import-tessel FILE.mdb",
                                     "a TESSEL gyógyszertörzs betöltése, haladással a hibakimeneten", &Run});
} // namespace
