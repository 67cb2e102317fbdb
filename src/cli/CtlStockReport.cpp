// kalvoctl stock-report: the stock report of the "Készlet kimutatás" window, as a spreadsheet or a document.
#include "TCtlCommand.h"
#include "TCtlContext.h"
#include "TCtlStockOptions.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/business/TUser.h"
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/reporting/TStockReportContent.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TStockReportService.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Készletkimutatás, mint a „Készlet kimutatás” ablakban: gyógyszerenként a készlet a megadott napon "
        "(minden gyógyszer, amelynek addig volt készletmozgása, a nulla vagy negatív készletűek is). Az "
        "eredmény-fájl kiterjesztése dönti el a formátumát: .xlsx táblázat (a Készlet kimutatás munkalappal) "
        "vagy .odt dokumentum a program melletti Templates/StockReport.ott sablonból. A Vénybeváltás jog "
        "szükséges hozzá."));
    // Constructed with the parser before Parse; its date and medicine values are read from the
    // parser only after parsing.
    const TCtlStockOptions stockOptions(parser);
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("az eredmény-fájl (.xlsx vagy .odt); a meglévő fájlt felülírja"),
                                    QStringLiteral("FÁJL"));
    parser.addOptions({output});
    if (const int exitCode = context.Parse(parser, QStringLiteral("stock-report"), arguments); exitCode >= 0)
        return exitCode;

    const TDateTime stockDate = stockOptions.StockDate(parser);
    const int32_t tttRef = stockOptions.MedicineId(parser);
    // Refuses both a missing --output and an empty value.
    if (!parser.isSet(output) || parser.value(output).isEmpty())
        throw EKalvoError(QStringLiteral("Adja meg az eredmény-fájlt: --output FÁJL.xlsx vagy --output FÁJL.odt"));
    // Made absolute here, so a relative name is resolved against the current directory and the
    // printed path can be used from anywhere.
    const QString fileName = QFileInfo(parser.value(output)).absoluteFilePath();
    // suffix() is the part after the last dot and is lowercased: "Report.XLSX" is accepted,
    // "report.tar.odt" counts as odt.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("odt"))
        throw EKalvoError(
            QStringLiteral("Az eredmény-fájl kiterjesztése .xlsx vagy .odt lehet: „%1”.").arg(parser.value(output)));

    // Done before the medicine check, because DataAccess() throws until a user has logged in.
    context.Login(QStringLiteral("stock-report"));
    // A medicine that is not in the catalogue would give an empty report that looks like a medicine without stock.
    if (tttRef > 0 && !context.DataAccess().GetMedicine(tttRef))
        throw EKalvoError(QStringLiteral("Nincs %1 azonosítójú gyógyszer a gyógyszertörzsben!").arg(tttRef));
    const std::unique_ptr<TMedicineReportList> list =
        TStockReportService::LoadList(context.DataAccess(), tttRef, stockDate);
    // Built once from the list and passed to whichever writer the suffix selects.
    const TStockReportContent::TEntries entries = TStockReportContent::Entries(*list);
    const TKalvoSettings& settings = TAppContext::KalvoSettingsService().GetSettings();
    const TDateTime today = TAppContext::Clock().Today();
    if (suffix == QLatin1String("xlsx"))
        TStockReportContent::WriteSpreadsheet(fileName, entries, settings, today);
    else
        TStockReportContent::WriteDocument(
            TOfficeFolders::TemplateFileName(QLatin1String(TStockReportContent::TemplateName)), fileName, entries,
            settings, today);
    // The written file, for the scripts that go on with it.
    context.Out() << fileName << '\n';
    return 0;
}

const TCtlRegistration registration({"stock-report",
                                     "stock-report [--date ÉÉÉÉ-HH-NN] [--medicine ID] --output FÁJL.xlsx|FÁJL.odt",
                                     "készletkimutatás táblázatként (.xlsx) vagy dokumentumként (.odt)", &Run});
} // namespace
