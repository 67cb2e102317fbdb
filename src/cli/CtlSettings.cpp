// kalvoctl settings: the effective settings.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/TSettings.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
// An empty value stays empty, so an unset secret can be told from a set one without printing the
// secret itself.
QString Masked(const QString& secret) {
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

// Prints every setting as Key<TAB>value in a fixed order, with secrets masked; no login is needed.
int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kiírja a beállítások érvényes értékeit (a hiányzó kulcsok helyén az alapértelmezést), soronként "
        "Kulcs<TAB>érték alakban; az első sor (IniFile) a beolvasott beállítófájl. A jelszavak helyén *** áll.\n\n"
        "A beállítófájl (--ini nélkül): a fordítási mappából futtatva a program melletti Kalvo.ini; telepítve "
        "először a felhasználó ~/.config/Kalvo/Kalvo.ini fájlja ($XDG_CONFIG_HOME/Kalvo/Kalvo.ini), ha nincs, "
        "akkor a gép /etc/kalvo/Kalvo.ini fájlja. Az adatmappa, a napló, a Documents és az Output mappa "
        "alapértelmezése a fordítási mappában a program melletti mappa, telepítve a felhasználó "
        "~/.local/share/Kalvo mappája ($XDG_DATA_HOME/Kalvo), hacsak a beállítófájl mást nem ad meg."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("settings"), arguments); exitCode >= 0)
        return exitCode;
    // Settings() builds the settings on first use and checks a file named with --ini, so a missing
    // or unreadable file fails here.
    const TSettings& s = context.Settings();
    // A list rather than a map keeps the printed order fixed, with IniFile on the first line as
    // the help text promises.
    const QList<std::pair<const char*, QString>> rows{
        {"IniFile", QFileInfo(context.IniFile()).absoluteFilePath()},
        {"SystemLanguage", s.SystemLanguage()},
        {"LogPath", s.LogPath()},
        {"DataPath", s.DataPath()},
        {"PasswordExpirationInterval", QString::number(s.PasswordExpirationInterval())},
        {"DaysToPrescriptStockForOtherInstitute", QString::number(s.DaysToPrescriptStockForOtherInstitute())},
        {"MonthsBeforeWarnOnExpiredMedicine", QString::number(s.MonthsBeforeWarnOnExpiredMedicine())},
        {"AutoCheckUpdates", s.AutoCheckUpdates() ? QStringLiteral("1") : QStringLiteral("0")},
        {"UpdateUrl", s.UpdateUrl()},
        {"ProxyServerAddress", s.ProxyServerAddress()},
        {"ProxyServerPort", QString::number(s.ProxyServerPort())},
        {"BackupFolder", s.BackupFolder()},
        {"BackupKeep", QString::number(s.BackupKeep())},
        {"InitialAdminPassword", Masked(s.InitialAdminPassword())},
        {"DevelopmentPassword", Masked(s.DevelopmentPassword())},
        {"DocumentProtectionPassword", Masked(s.DocumentProtectionPassword())},
    };
    // Values are printed as they are; only the first line's path is made absolute.
    for (const auto& [key, value] : rows)
        context.Out() << key << '\t' << value << '\n';
    return 0;
}

const TCtlRegistration registration({"settings", "settings",
                                     "a beállítások érvényes értékei, soronként Kulcs<TAB>érték", &Run});
} // namespace
