// kalvoctl demo: a new data folder filled with demo data.
#include "TCtlCommand.h"
#include "TCtlContext.h"
#include "TDemoFolder.h"

#include "core/base/EKalvoError.h"
#include "core/base/TSettings.h"

#include <QCommandLineParser>
#include <QDate>

namespace {
// Returns fallback when the option is absent and otherwise requires an integer from 1 to highest.
// For example, --months 30 with highest 24, or --months x, throws an EKalvoError that names the
// option and the given value.
int PositiveNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback, int highest) {
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < 1 || value > highest)
        throw EKalvoError(QStringLiteral("Érvénytelen érték: --%1 %2. 1 és %3 közötti egész számot adjon meg!")
                              .arg(option.names().constFirst(), parser.value(option))
                              .arg(highest));
    return value;
}

int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Új adatmappát hoz létre bemutató adatokkal, a program saját műveleteivel: intézményi adatok, "
        "gyógyszertörzs, BNO-kódok, betegek, orvospecsétek, felhasználók (Admin, ápoló jelentési jog nélkül, "
        "csak olvasó ellenőr), bevételezések, átadások és visszavételek, selejtezés, helyesbítés, valamint a "
        "mai nap előtti egész hónapok beváltott vényei. A legutóbbi egész hónap nincs lejelentve, a korábbiak "
        "jelentései az adatmappa Output mappájába kerülnek.\n"
        "Ugyanazzal a --seed értékkel ugyanazok az adatok készülnek, kivéve a jelszavakat: ezeket a parancs "
        "véletlenszerűen állítja elő, és a végén egyszer kiírja a felhasználónevekkel együtt.\n"
        "Létező adatbázist tartalmazó mappához nem nyúl. A haladást a hibakimenetre írja."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Az új adatmappa (alapértelmezés: a beállítások Data kulcsa)."),
                                  QStringLiteral("MAPPA"));
    const QCommandLineOption months(QStringLiteral("months"),
                                    QStringLiteral("A beváltott vények hónapjainak száma (alapértelmezés: 3)."),
                                    QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("A véletlen adatok kezdőértéke (alapértelmezés: 1)."),
                                  QStringLiteral("S"));
    const QCommandLineOption prescriptions(QStringLiteral("prescriptions"),
                                           QStringLiteral("A havonta beváltott vények száma (alapértelmezés: 40)."),
                                           QStringLiteral("N"));
    parser.addOption(data);
    parser.addOption(months);
    parser.addOption(seed);
    parser.addOption(prescriptions);
    if (const int exitCode = context.Parse(parser, QStringLiteral("demo"), arguments); exitCode >= 0)
        return exitCode;

    TDemoFolder::TOptions options;
    // --data wins over the settings' Data path; if both are empty, the command stops before
    // anything is created.
    options.DataPath = parser.isSet(data) ? parser.value(data) : context.Settings().DataPath();
    if (options.DataPath.isEmpty())
        throw EKalvoError(QStringLiteral("Nincs megadva adatmappa (--data vagy a beállítások Data kulcsa)!"));
    options.Months = PositiveNumber(parser, months, 3, 24);
    // The seed is capped at 1000000000, so the positive int always fits the uint32_t.
    options.Seed = static_cast<uint32_t>(PositiveNumber(parser, seed, 1, 1000000000));
    options.PrescriptionsPerMonth = PositiveNumber(parser, prescriptions, 40, 2000);
    // The date is taken once here, so the whole folder is built against the same day.
    options.Today = QDate::currentDate();

    TDemoFolder folder(options);
    QTextStream& err = context.Err();
    // Each progress line is flushed at once so it appears on Err while Create is still working.
    folder.OnProgress = [&err](const QString& line) { err << line << '\n' << Qt::flush; };
    try {
        folder.Create();
    } catch (const EKalvoError&) {
        if (!folder.Accounts().isEmpty())
            err << QStringLiteral("A bemutató adatmappa félbemaradt; törölje, mielőtt újra próbálja: %1\n")
                       .arg(options.DataPath);
        throw;
    }
    // The passwords are made here and shown only this once.
    context.Out() << QStringLiteral("Felhasználók és jelszavak (csak most jelennek meg):\n");
    for (const TDemoFolder::TAccount& account : folder.Accounts())
        context.Out() << account.LoginName << '\t' << account.Password << '\n';
    context.Out() << QStringLiteral("Még fel nem használt vényazonosítók kézi vénybeváltáshoz (orvospecsét: %1):\n")
                         .arg(folder.FirstSealText());
    // Asks the folder for 3 still unused prescription ids and prints them one per line for manual
    // redemption.
    for (const QString& id : folder.FreePrescriptionIds(3))
        context.Out() << id << '\n';
    return 0;
}

const TCtlRegistration registration({"demo", "demo [--data MAPPA] [--months N] [--seed S] [--prescriptions N]",
                                     "új adatmappa bemutató adatokkal", &Run});
} // namespace
