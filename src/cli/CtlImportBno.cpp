// kalvoctl import-bno FILE: the disease code list into table BNO.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/services/TBNOImportService.h"

#include <QCommandLineParser>

namespace {
// Requires exactly one positional file name, logs in, runs TBNOImportService::Import on it and
// prints the three counts as Name<TAB>count lines, for example "Felvett\t12", "Módosított\t3" and
// "Változatlan\t900". The success text goes to Err.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A BNO betegségkód-lista betöltése a BNO táblába: CSV vagy TSV szövegfájl (UTF-8 vagy Windows-1250), "
        "amelynek fejléce megnevezi a KOD10, NEV és ERV_VEGE oszlopot. Az új kódokat felveszi, a megváltozott "
        "nevű vagy érvényességű kódokat módosítja, egy tranzakcióban; törlés nincs. Hiányzó oszlop, kód nélküli "
        "sor vagy hibás dátum esetén semmit sem ír. A végén a felvett, módosított és változatlan kódok számát a "
        "szabványos kimenetre írja, Név<TAB>darab alakban."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a BNO-lista fájlja"));
    if (const int exitCode = context.Parse(parser, QStringLiteral("import-bno"), arguments, 1); exitCode >= 0)
        return exitCode;
    // A missing or extra file name throws here, after Parse has let the call through.
    if (parser.positionalArguments().size() != 1)
        throw EKalvoError(QStringLiteral("Adja meg a betöltendő BNO-lista fájl nevét!"));

    // Login follows both argument checks, so a wrong command line never needs a login.
    context.Login(QStringLiteral("import-bno"));
    const TBNOImportService::TCounts counts =
        TBNOImportService::Import(context.DataAccess(), parser.positionalArguments().first());
    context.Out() << QStringLiteral("Felvett\t%1\nMódosított\t%2\nVáltozatlan\t%3\n")
                         .arg(counts.Inserted)
                         .arg(counts.Updated)
                         .arg(counts.Unchanged);
    context.Err() << QStringLiteral("A BNO-lista importálása sikeresen megtörtént!\n");
    return 0;
}

// The usage line names FILE, the single argument checked above.
const TCtlRegistration registration({"import-bno", "import-bno FILE",
                                     "a BNO betegségkód-lista (CSV/TSV: KOD10, NEV, ERV_VEGE) betöltése", &Run});
} // namespace
