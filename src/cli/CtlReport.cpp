// kalvoctl report create|export|merge: the monthly report operations of the report dialog, headless.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TProgramLocations.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TPerscriptionReportService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {
// Checks the operation and the month before logging in, then the month range and the institute
// data, creates the output folder and runs one of the three report operations. The result folder
// goes to standard output; every other line of the result goes to standard error.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A havi vényjelentés műveletei, mint a „Jelentés készítése” ablakban:\n"
        "  create  jelentés készítése (Fej.txt és törzsállomány)\n"
        "  export  exportállomány készítése a partneri hálózat számára\n"
        "  merge   a partneri hálózat jelentése: a saját tételek és az időszak mappájába importált "
        "exportállományok összefésülése\n"
        "A jelentett tételek lezárásra kerülnek. Az eredmény mappáját a szabványos kimenetre írja, a nem "
        "jelenthető vényeket és a kihagyott importállományokat a hibakimenetre. A jelentés készítése jog szükséges "
        "hozzá; a hónap az előző vagy a "
        "folyó hónap lehet."));
    parser.addPositionalArgument(QStringLiteral("create|export|merge"), QStringLiteral("a művelet"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("a jelentés hónapja"),
                                   QStringLiteral("YYYY-MM"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("a jelentések mappája (alapértelmezés: az Output mappa a program mellett)"),
        QStringLiteral("DIR"));
    parser.addOption(month);
    parser.addOption(output);
    // maxPositional 1 refuses a second word; a missing operation gives an empty value(0), which
    // fails the test below.
    if (const int exitCode = context.Parse(parser, QStringLiteral("report"), arguments, 1); exitCode >= 0)
        return exitCode;

    const QString operation = parser.positionalArguments().value(0);
    if (operation != QLatin1String("create") && operation != QLatin1String("export") &&
        operation != QLatin1String("merge"))
        throw EKalvoError(QStringLiteral("Adja meg a műveletet: create, export vagy merge!"));
    // Exactly four digits, a dash and two digits: "2024-3" does not match, while "2024-13" matches
    // and is refused by the month range check.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d{4})-(\\d{2})$")).match(parser.value(month));
    // The captures are read only after a match, and zero is used otherwise, so the error below
    // covers both cases.
    const int year = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int monthNumber = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (!match.hasMatch() || monthNumber < 1 || monthNumber > 12)
        throw EKalvoError(QStringLiteral("Adja meg a jelentés hónapját ÉÉÉÉ-HH alakban (--month)!"));

    // The command name includes the operation, e.g. "report merge", so the required right is
    // looked up per operation.
    context.Login(QStringLiteral("report ") + operation);
    TDataAccess& dataAccess = context.DataAccess();
    // The same months the report window offers.
    const QDate today = dataAccess.Clock().Today().ToDate();
    // The first day of the month is compared with the bounds, so any day of the previous or
    // current month is enough to allow it.
    const QDate first(year, monthNumber, 1);
    if (first < TPrescriptionReport::FirstReportableDay(today) || first > TPrescriptionReport::LastReportableDay(today))
        throw EKalvoError(QStringLiteral("Jelentés csak az előző vagy a folyó hónapról készíthető!"));
    if (!dataAccess.IsKalvoSettingExists())
        throw EKalvoError(QStringLiteral(
            "Az intézmény adatai még nincsenek megadva; a jelentéshez előbb a programban adja meg őket!"));

    QString folder = parser.isSet(output) ? parser.value(output)
                                          : TProgramLocations::OfProcess().WorkFolder() + QStringLiteral("Output");
    // A relative --output is resolved against the current directory before it is created and
    // passed on.
    folder = QDir(folder).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(folder));

    TPerscriptionReportService service(dataAccess, TAppContext::KalvoSettingsService().GetSettings(), folder, year,
                                       monthNumber, 4, 1);
    QTextStream& err = context.Err();
    if (operation == QLatin1String("create")) {
        service.CreateReport();
    } else if (operation == QLatin1String("export")) {
        service.CreateReportExport();
    } else {
        // Set by the first progress call, so a merge that fails before any progress adds no stray
        // newline.
        bool shown = false;
        service.OnProgress = [&err, &shown](int position) {
            err << QStringLiteral("\rÖsszefésülés: %1%").arg(position);
            err.flush();
            shown = true;
        };
        try {
            service.MergeReports();
        } catch (...) {
            if (shown)
                err << '\n';
            throw;
        }
        err << '\n';
    }
    // The folder stands on the first line; one line per prescription not reported and per file left out follows.
    for (const QString& line : service.ResultText.split(QLatin1Char('\n')).mid(1))
        err << line << '\n';
    const TPrescriptionReport& report = service.Report();
    // The path is normalised and written with the platform's separators as the only line on
    // standard output.
    context.Out() << QDir::toNativeSeparators(QDir::cleanPath(report.ReportPath)) << '\n';
    err << QStringLiteral("%1 tétel, sorszám: %2\n").arg(report.RecordCount).arg(report.SerialNumber);
    return 0;
}

const TCtlRegistration registration({"report", "report create|export|merge --month YYYY-MM [--output DIR]",
                                     "a havi vényjelentés készítése, exportja és összefésülése", &Run});
} // namespace
