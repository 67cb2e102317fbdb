// kalvoctl reindex: the maintenance task, rebuilding the indexes of every table.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/IMaintenanceProgress.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"

#include <QCommandLineParser>

namespace {
// One line per table on standard error, so that standard output keeps only the result.
class TErrProgress : public IMaintenanceProgress {
public:
    explicit TErrProgress(QTextStream& err) : m_err(err) {}
    // Qt::endl flushes after each table, so progress shows while the rebuild runs rather than at
    // the end.
    void ShowProgress(int32_t count, int32_t position, const QString& text) override {
        m_err << position << '/' << count << '\t' << text << Qt::endl;
    }

private:
    QTextStream& m_err;
};

// Logs in, rebuilds the indexes of every table with one progress line per table on standard error,
// then prints the table count on standard output.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Táblaindexek karbantartása: újraépíti az adatbázis minden táblájának indexeit, táblánként kizárólagos "
        "használatban. A haladást a szabványos hibakimenetre írja (sorszám/összes<TAB>tábla). Ha egy táblát más "
        "program használ, a futás ott megáll; az előtte lévő táblák újraépítve maradnak. A felhasználók "
        "adminisztrálása jog szükséges hozzá."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("reindex"), arguments); exitCode >= 0)
        return exitCode;

    context.Login(QStringLiteral("reindex"));
    // The names are used only for the count in the final message; they are read before the
    // rebuild.
    QStringList names;
    context.DataAccess().GetTableNames(names);
    TErrProgress progress(context.Err());
    // An exception here propagates past the summary line, so standard output stays empty on a
    // failed run.
    context.DataAccess().ReindexTables(progress);
    context.Out() << QStringLiteral("A táblaindexek karbantartása befejeződött (%1 tábla).\n").arg(names.size());
    return 0;
}

const TCtlRegistration registration({"reindex", "reindex", "a táblaindexek karbantartása", &Run});
} // namespace
