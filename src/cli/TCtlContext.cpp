/*
 * Carries the state of one kalvoctl run: the output and error streams, the settings file and the
 * user name. It creates the settings, the data access and the client message in TAppContext on
 * first use and resets TAppContext when destroyed. Login has to come before DataAccess, which
 * refuses to work for a context without a logged-in user. Secrets come from an environment
 * variable or from standard input without echo, and Parse turns the parser's help into Hungarian.
 */
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TProgramLocations.h"
#include "core/base/TSettings.h"
#include "core/business/TActionRights.h"
#include "core/business/TUser.h"
#include "core/business/TUserRights.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TLoginService.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
// One stream for the whole run: a second one would miss what the first has already buffered.
QTextStream& Input() {
    // Function-local static, so every prompt of the run reads through the same buffer.
    static QTextStream in(stdin);
    return in;
}

// One line from standard input, without echo when it is a terminal.
QString ReadSecretLine() {
    termios saved{};
    // A failing tcgetattr is treated as no terminal, so the terminal settings are never changed
    // without a saved copy to restore.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so text typed before the prompt
        // does not become the secret.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    const QString line = Input().readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter is not echoed, so the line break is written to standard error to end
        // the prompt line.
        std::fputc('\n', stderr);
    }
    return line;
}

// The parser's help in Hungarian: its usage line names the program as it was started and its headings are
// English. The usage line is rebuilt with the common options and the subcommand's name.
QString HungarianHelp(const QString& text, const QString& commandName) {
    // Example: "Usage: kalvoctl import-tessel [options] FILE.mdb" becomes "Használat: kalvoctl
    // [--ini FÁJL] [--user NÉV] import-tessel [kapcsolók] FILE.mdb"; without "[options]" the rest
    // of the usage line is dropped, and the lines after it are kept.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString usage = lineEnd < 0 ? text : text.left(lineEnd);
    const QLatin1String options("[options]");
    const qsizetype at = usage.indexOf(options);
    QString help = QStringLiteral("Használat: kalvoctl [--ini FÁJL] [--user NÉV] %1 [kapcsolók]%2")
                       .arg(commandName, at < 0 ? QString() : usage.mid(at + options.size())) +
                   (lineEnd < 0 ? QString() : text.mid(lineEnd));
    // The newlines in the search text limit the replacement to whole heading lines, so an option
    // description with the same word stays unchanged.
    help.replace(QLatin1String("\nOptions:\n"), QStringLiteral("\nKapcsolók:\n"));
    help.replace(QLatin1String("\nArguments:\n"), QStringLiteral("\nArgumentumok:\n"));
    return help;
}
} // namespace

TCtlContext::TCtlContext(QTextStream& out, QTextStream& err, QString iniFile, bool iniNamed, QString userName)
    : m_out(out), m_err(err), m_iniFile(std::move(iniFile)), m_iniNamed(iniNamed), m_userName(std::move(userName)) {}

// Clears the shared state that Settings and Login put into TAppContext, so none of it outlives the
// run.
TCtlContext::~TCtlContext() {
    TAppContext::Reset();
}

// Only a file named with --ini is checked; a file found by the lookup is left to the settings.
void TCtlContext::CheckIniFile() const {
    if (!m_iniNamed)
        return;
    const QFileInfo info(m_iniFile);
    QFile file(m_iniFile);
    // Existence is tested first, so a missing file and a directory or unreadable file get
    // different messages.
    if (!info.exists())
        throw EKalvoError(QStringLiteral("A beállítófájl nem létezik: %1").arg(m_iniFile));
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw EKalvoError(QStringLiteral("A beállítófájl nem olvasható: %1").arg(m_iniFile));
}

TSettings& TCtlContext::Settings() {
    // The settings are created only once per TAppContext; later calls return the same object.
    if (!TAppContext::HasSettings()) {
        CheckIniFile();
        // A named file keeps its folder as the home of the default folders; the file found by the lookup
        // has the work folder of the program's locations (the same folder when run from the build folder).
        const QString folder =
            m_iniNamed ? QFileInfo(m_iniFile).absolutePath() : TProgramLocations::OfProcess().WorkFolder();
        TAppContext::SetSettings(std::make_unique<TSettings>(m_iniFile, folder));
    }
    return TAppContext::Settings();
}

// Checks the required right's entry, the user name, the settings, the connection and the password,
// in that order. With allowExpired the must-change and expiry checks are skipped, but the required
// right is checked in every case. It marks the context as logged in and returns the current user
// from TAppContext.
TUser& TCtlContext::Login(const QString& command, bool allowExpired) {
    // A subcommand missing from the table would otherwise run unguarded.
    const std::optional<int32_t> requiredRight = TActionRights::RequiredRight(TActionHost::Kalvoctl, command);
    if (!requiredRight)
        throw EKalvoError(QStringLiteral("A(z) „%1” parancs jogosultsága nincs meghatározva!").arg(command));
    if (m_userName.isEmpty())
        throw EKalvoError(QStringLiteral("A parancshoz bejelentkezés szükséges: adja meg a felhasználót a --user "
                                         "NÉV kapcsolóval (a jelszót a KALVO_PASSWORD változóból vagy a terminálról "
                                         "veszi)!"));
    TSettings& settings = Settings();
    if (!TAppContext::HasDataAccess())
        TAppContext::SetDataAccess(std::make_unique<TDataAccess>(settings, TAppContext::SharedClock()));
    TDataAccess& dataAccess = TAppContext::DataAccess();
    // Fails here with the data folder's own message before a password is asked for nothing.
    dataAccess.Connection();
    if (!TAppContext::HasClientMessage())
        TAppContext::SetClientMessage(std::make_unique<TClientMessage>(dataAccess, settings.SystemLanguage()));

    // A set KALVO_PASSWORD is used without a prompt, which lets scripts log in non-interactively.
    const QString password = ReadSecret("KALVO_PASSWORD", QStringLiteral("%1 jelszava: ").arg(m_userName));
    TLoginService login(dataAccess, TAppContext::Clock());
    const std::unique_ptr<TUser> user = login.Authenticate(m_userName, password);
    if (!allowExpired && user->MustChangePassword)
        throw EAuthenticationError(TLoginService::MustChangeText);
    if (!allowExpired && login.IsPasswordExpired(*user))
        throw EAuthenticationError(TLoginService::ExpiredText);
    // Runs after the expiry checks, so a user with an expired password and no right gets the
    // expiry message.
    if (!user->HasRight(*requiredRight))
        throw EKalvoError(QStringLiteral("A(z) %1 felhasználónak nincs jogosultsága ehhez a művelethez (szükséges jog: "
                                         "%2)!")
                              .arg(user->LoginName, UserRightCaption(*requiredRight)));
    TAppContext::SetCurrentUser(user.get());
    // Set only after every check has passed, so DataAccess() stays refused after a failed login.
    m_loggedIn = true;
    return const_cast<TUser&>(*TAppContext::CurrentUser());
}

TDataAccess& TCtlContext::DataAccess() {
    // Refused before Login even when TAppContext already holds a data access object.
    if (!m_loggedIn)
        throw EKalvoError(QStringLiteral("Nincs bejelentkezett felhasználó!"));
    return TAppContext::DataAccess();
}

QString TCtlContext::ReadSecret(const char* environmentVariable, const QString& prompt) {
    // A variable that is set but empty yields an empty string without a prompt.
    if (qEnvironmentVariableIsSet(environmentVariable))
        return qEnvironmentVariable(environmentVariable);
    // Prompts go to standard error, so standard output holds only the command's result.
    m_err << prompt << Qt::flush;
    return ReadSecretLine();
}

QString TCtlContext::ReadLine(const QString& prompt) {
    m_err << prompt << Qt::flush;
    return Input().readLine();
}

int TCtlContext::Parse(QCommandLineParser& parser, const QString& commandName, const QStringList& arguments,
                       int maxPositional) {
    // Added on every call, so each subcommand's help lists -h/--help next to its own options.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Ez a súgó."));
    parser.addOption(help);
    // The parser takes the first entry as the program name, so "kalvoctl <command>" is put in
    // front of the arguments after the subcommand.
    if (!parser.parse(QStringList{QStringLiteral("kalvoctl ") + commandName} + arguments)) {
        m_err << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(help)) {
        m_out << HungarianHelp(parser.helpText(), commandName);
        return 0;
    }
    // Example: with maxPositional 1 and arguments "a b c", this prints "Fölösleges argumentum: b
    // c" and returns 2.
    if (parser.positionalArguments().size() > maxPositional) {
        m_err << QStringLiteral("Fölösleges argumentum: %1\n")
                     .arg(parser.positionalArguments().mid(maxPositional).join(QLatin1Char(' ')));
        return 2;
    }
    return -1;
}

TDateTime TCtlContext::ParseDay(const QString& text) {
    // The format is strict and the day must exist: "2024-02-30" and "2024-2-3" are both refused.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw EKalvoError(QStringLiteral("Érvénytelen dátum: „%1”. A formátum: ÉÉÉÉ-HH-NN.").arg(text));
    return TDateTime::FromDate(day);
}

int32_t TCtlContext::ParseMedicineId(const QString& text) {
    bool ok = false;
    const int32_t id = text.toInt(&ok);
    // toInt fails on text that is not a whole number or does not fit in int, and zero and negative
    // ids are refused too, so only positive ids are returned.
    if (!ok || id <= 0)
        throw EKalvoError(
            QStringLiteral("Érvénytelen gyógyszer-azonosító: „%1”. Pozitív egész számot adjon meg!").arg(text));
    return id;
}
