// kalvoctl settings: the effective settings.
#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/TSettings.h"

#include <QCommandLineParser>

namespace {
QString Masked(const QString& secret) {
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

int Run(TCtlContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kiírja a beállítások érvényes értékeit (a hiányzó kulcsok "
                                                    "helyén az alapértelmezést), soronként Kulcs<TAB>érték "
                                                    "alakban. A jelszavak helyén *** áll."));
    if (const int exitCode = context.Parse(parser, QStringLiteral("settings"), arguments); exitCode >= 0)
        return exitCode;
    const TSettings& s = context.Settings();
    const QList<std::pair<const char*, QString>> rows{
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
        {"InitialAdminPassword", Masked(s.InitialAdminPassword())},
        {"DevelopmentPassword", Masked(s.DevelopmentPassword())},
        {"DocumentProtectionPassword", Masked(s.DocumentProtectionPassword())},
    };
    for (const auto& [key, value] : rows)
        context.Out() << key << '\t' << value << '\n';
    return 0;
}

const TCtlRegistration registration({"settings", "settings",
                                     "a beállítások érvényes értékei, soronként Kulcs<TAB>érték", &Run});
} // namespace
