#include "TKalvoCtl.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
const char* const kUsage = "Használat: kalvoctl [--ini FÁJL] <parancs> [kapcsolók]\n"
                           "\n"
                           "Parancsok:\n"
                           "  init [--data MAPPA]   új adatmappa létrehozása (séma, törzsadatok, adminisztrátor)\n"
                           "  settings              a beállítások érvényes értékei, soronként Kulcs<TAB>érték\n"
                           "\n"
                           "Minden parancs a --help kapcsolóval írja ki a saját súgóját.\n";

// One line from standard input, without echo when it is a terminal.
QString ReadSecretLine(bool hide) {
    termios saved{};
    const bool terminal = hide && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    // One stream for the whole run: a second one would miss what the first has already buffered.
    static QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    return line;
}

QString Masked(const QString& secret) {
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}
} // namespace

TKalvoCtl::TKalvoCtl(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

int TKalvoCtl::Usage(int exitCode) {
    (exitCode == 0 ? m_out : m_err) << QString::fromUtf8(kUsage);
    return exitCode;
}

int TKalvoCtl::Run(const QStringList& arguments) {
    QStringList rest = arguments;
    m_iniFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kalvo.ini"));
    // The global --ini option stands before the subcommand.
    while (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--"))) {
        const QString option = rest.takeFirst();
        if (option == QLatin1String("--help") || option == QLatin1String("-h"))
            return Usage(0);
        if (option == QLatin1String("--ini") && !rest.isEmpty()) {
            m_iniFile = rest.takeFirst();
        } else if (option.startsWith(QLatin1String("--ini="))) {
            m_iniFile = option.mid(6);
        } else {
            m_err << QStringLiteral("Ismeretlen vagy hiányos kapcsoló: %1\n").arg(option);
            return Usage(2);
        }
    }
    if (rest.isEmpty())
        return Usage(2);
    const QString command = rest.takeFirst();
    try {
        if (command == QLatin1String("init"))
            return Init(rest);
        if (command == QLatin1String("settings"))
            return Settings(rest);
    } catch (const EKalvoError& e) {
        m_err << QStringLiteral("Hiba: %1\n").arg(e.Message());
        return 1;
    }
    m_err << QStringLiteral("Ismeretlen parancs: %1\n").arg(command);
    return Usage(2);
}

int TKalvoCtl::Init(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Új adatmappát hoz létre: az adatbázist a táblákkal és a törzsadatokkal, valamint az \"Admin\" "
        "felhasználót minden joggal.\nA jelszót a KALVO_PASSWORD környezeti változóból veszi, vagy kétszer "
        "bekéri a terminálon. Létező adatbázist nem ír felül."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Ez a súgó."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Az adatmappa (alapértelmezés: a beállítások Data kulcsa)."),
                                  QStringLiteral("MAPPA"));
    parser.addOption(help);
    parser.addOption(data);
    if (!parser.parse(QStringList{QStringLiteral("kalvoctl init")} + arguments)) {
        m_err << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(help)) {
        m_out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_err << QStringLiteral("Fölösleges argumentum: %1\n").arg(parser.positionalArguments().join(QLatin1Char(' ')));
        return 2;
    }

    const TSettings settings(m_iniFile, QFileInfo(m_iniFile).absolutePath());
    const QString dataPath = parser.isSet(data) ? parser.value(data) : settings.DataPath();
    if (dataPath.isEmpty())
        throw EKalvoError(QStringLiteral("Nincs megadva adatmappa (--data vagy a beállítások Data kulcsa)!"));
    const QString database = QDir(dataPath).filePath(QLatin1String(TDataAccess::DatabaseFileName));
    if (QFileInfo::exists(database))
        throw EKalvoError(
            QStringLiteral("Az adatbázis már létezik: %1. Meglévő adatbázist a parancs nem ír felül.").arg(database));

    const QString password = AskNewPassword();
    TDatabaseCreator::CreateDataFolder(dataPath, password, TClock().Now());
    m_out << QStringLiteral("Az adatbázis elkészült: %1\nBejelentkezés: Admin (az első belépéskor új jelszót kell "
                            "megadni)\n")
                 .arg(database);
    return 0;
}

QString TKalvoCtl::AskNewPassword() {
    const QByteArray fromEnvironment = qgetenv("KALVO_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    m_err << QStringLiteral("Az adminisztrátor jelszava: ") << Qt::flush;
    const QString first = ReadSecretLine(true);
    m_err << QStringLiteral("A jelszó még egyszer: ") << Qt::flush;
    const QString second = ReadSecretLine(true);
    if (first.isEmpty())
        throw EKalvoError(QStringLiteral("A jelszó megadása kötelező!"));
    if (first != second)
        throw EKalvoError(QStringLiteral("A két jelszó nem egyezik!"));
    return first;
}

int TKalvoCtl::Settings(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        m_out << QStringLiteral("Használat: kalvoctl [--ini FÁJL] settings\n\nKiírja a beállítások érvényes "
                                "értékeit (a hiányzó kulcsok helyén az alapértelmezést), soronként "
                                "Kulcs<TAB>érték alakban. A jelszavak helyén *** áll.\n");
        return 0;
    }
    if (!arguments.isEmpty()) {
        m_err << QStringLiteral("Fölösleges argumentum: %1\n").arg(arguments.join(QLatin1Char(' ')));
        return 2;
    }
    const TSettings s(m_iniFile, QFileInfo(m_iniFile).absolutePath());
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
        m_out << key << '\t' << value << '\n';
    return 0;
}
