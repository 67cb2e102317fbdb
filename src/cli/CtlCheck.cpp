// kalvoctl check: the read-only integrity check of the database.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/services/TMaintenanceService.h"

#include <QCommandLineParser>

namespace {
// Findings end the run with their own code, so that a script tells a damaged database from a check that could not
// start (1) or a wrong command line (2).
constexpr int FindingsExitCode = 3;

// Writes every finding to Out as rule, ids and text separated by tabs, and puts only the summary
// on Err. The exit code is 0 with no findings and FindingsExitCode otherwise; for example, two
// findings give two lines, "2 eltérést" and code 3.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Az adatbázis épségének ellenőrzése: az adatbázismotor saját ellenőrzése és idegen kulcsai, a tárolt "
        "készletösszesítők (StockItemGroup, StockLevel) a készletsorok összegéhez mérve, a nem létező műveletre, "
        "gyógyszerre, szállítólevélre vagy vényre hivatkozó készletsorok, a készletsor nélküli vények, a "
        "jelentettnek jelölt, de a jelentések nyilvántartásában nem szereplő vények, és a negatív készlet "
        "gyógyszerenként és lejárati naponként. Semmit sem javít és semmit sem ír az adatbázisba.\n"
        "Minden eltérést egy sorba ír: szabály<TAB>azonosítók<TAB>leírás. Kilépési kód: 0, ha az adatbázis ép; "
        "3, ha eltérést talált; 1, ha az ellenőrzés nem indulhatott el. A felhasználók adminisztrálása jog "
        "szükséges hozzá."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("check"), arguments); exitCode >= 0)
        return exitCode;

    // Login follows Parse, so a help request or a command-line error never needs a login.
    context.Login(QStringLiteral("check"));
    TMaintenanceService service(context.DataAccess());
    const TIntegrityFindingList findings = service.CheckIntegrity();
    for (const TIntegrityFinding& finding : findings)
        context.Out() << finding.Rule << '\t' << finding.Ids << '\t' << finding.Text << '\n';
    if (findings.isEmpty()) {
        context.Err() << QStringLiteral("Az adatbázis ép: az ellenőrzés nem talált eltérést.\n");
        return 0;
    }
    context.Err() << QStringLiteral("Az ellenőrzés %1 eltérést talált.\n").arg(findings.size());
    return FindingsExitCode;
}

// "check" is both the command name and its whole usage line, since the command takes no arguments.
const TCtlRegistration registration({"check", "check", "az adatbázis épségének ellenőrzése (semmit sem javít)", &Run});
} // namespace
