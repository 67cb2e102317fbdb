// kalvoctl check-duplicates: the repair of duplicated medicine records, headless.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/business/TUser.h"
#include "core/persistence/TCheckerDataAccess.h"

#include <QCommandLineParser>

namespace {
// Joins the ids with commas: 12 and 15 give "12,15", and an empty list gives an empty string.
QString JoinIds(const QList<int32_t>& ids) {
    QStringList texts;
    for (const int32_t id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A Kalvo adatbázis ellenőrzése: az azonos termékkódú gyógyszerrekordok közül a legnagyobb azonosítójút "
        "megtartja, a többire hivatkozó készletsorokat átirányítja rá, a többit törli.\nSoronként kiírja, mit "
        "vont össze: QAV_TTT<TAB>megtartott ID<TAB>törölt ID-k (vesszővel). Törzsadat-kezelési jog kell hozzá."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("check-duplicates"), arguments); exitCode >= 0)
        return exitCode;

    context.Login(QStringLiteral("check-duplicates"));
    TCheckerDataAccess checker(context.DataAccess());
    QTextStream& err = context.Err();
    // Each update starts with a carriage return so the percentage overwrites the same line, and
    // the flush shows it at once. err refers to the context's stream, which outlives the checker.
    checker.OnProgress = [&err](const TCheckerDataAccess&, int position) {
        err << QStringLiteral("\rEllenőrzés: %1%").arg(position);
        err.flush();
    };
    checker.CheckDuplicateMedicines();
    if (!checker.Merges().isEmpty())
        err << '\n';
    // The header line is written even when nothing was merged. Each merge then gives its code, its
    // kept id and its removed ids.
    context.Out() << QStringLiteral("QAV_TTT\tMegtartott ID\tTörölt ID-k\n");
    for (const TDuplicateMedicineMerge& merge : checker.Merges())
        context.Out() << merge.Code << '\t' << merge.KeptId << '\t' << JoinIds(merge.RemovedIds) << '\n';
    err << QStringLiteral("A Kalvo adatbázis ellenőrzése sikeresen lefutott!\n");
    return 0;
}

const TCtlRegistration registration({"check-duplicates", "check-duplicates",
                                     "az ismétlődő gyógyszerrekordok összevonása (a Kestro javítása)", &Run});
} // namespace
