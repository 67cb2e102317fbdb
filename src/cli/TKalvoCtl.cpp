/*
 * Parses the kalvoctl command line in two stages: common options (--ini, --user, --help) up to the
 * first argument not starting with "-", then the subcommand name, which is looked up in the
 * registration table. Everything after the name goes to the subcommand untouched. Its run gets a
 * context made from the chosen ini file and user name. Usage errors end with exit code 2 and the
 * help text on standard error. Any exception thrown while building the context or running the
 * command ends as one "Hiba:" line and exit code 1.
 */
#include "TKalvoCtl.h"

#include "TCtlCommand.h"
#include "TCtlContext.h"

#include "core/base/EKalvoError.h"
#include "core/base/TProgramLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <exception>

TKalvoCtl::TKalvoCtl(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

int TKalvoCtl::Usage(int exitCode) {
    // Help asked for with exit code 0 goes to standard output; after a usage error it goes to
    // standard error with the error message before it.
    QTextStream& stream = exitCode == 0 ? m_out : m_err;
    stream << QStringLiteral("Használat: kalvoctl [--ini FÁJL] [--user NÉV] <parancs> [kapcsolók]\n\nParancsok:\n");
    for (const TCtlCommand& command : TCtlRegistration::Commands())
        stream << QStringLiteral("  %1\n      %2\n")
                      .arg(QString::fromUtf8(command.Synopsis), QString::fromUtf8(command.Summary));
    stream << QStringLiteral("\nAz adatokat olvasó vagy módosító parancsok a --user felhasználóként jelentkeznek be; "
                             "a jelszót a KALVO_PASSWORD környezeti változóból veszik, vagy bekérik a "
                             "terminálon.\nMinden parancs a --help kapcsolóval írja ki a saját súgóját.\n");
    return exitCode;
}

int TKalvoCtl::Run(const QStringList& arguments) {
    QStringList rest = arguments;
    // The default ini file; iniNamed tells the context whether the user chose the file or it is
    // this default.
    QString iniFile = TProgramLocations::OfProcess().IniFileName(QStringLiteral("Kalvo"));
    bool iniNamed = false;
    QString userName;
    // The common options stand before the subcommand.
    while (!rest.isEmpty() && rest.first().startsWith(QLatin1String("-"))) {
        const QString option = rest.takeFirst();
        if (option == QLatin1String("--help") || option == QLatin1String("-h"))
            return Usage(0);
        // An option that needs a value takes the next argument. A bare "--ini" or "--user" at the
        // very end fails here and matches no other branch, so "kalvoctl --user" ends with exit
        // code 2.
        if ((option == QLatin1String("--ini") || option == QLatin1String("--user")) && !rest.isEmpty()) {
            (option == QLatin1String("--ini") ? iniFile : userName) = rest.takeFirst();
            iniNamed = iniNamed || option == QLatin1String("--ini");
        } else if (option.startsWith(QLatin1String("--ini="))) {
            // Six characters skip "--ini=": "--ini=a.ini" gives "a.ini"; an empty value is kept as
            // the empty name.
            iniFile = option.mid(6);
            iniNamed = true;
        } else if (option.startsWith(QLatin1String("--user="))) {
            // Seven characters skip "--user=".
            userName = option.mid(7);
        } else {
            m_err << QStringLiteral("Ismeretlen vagy hiányos kapcsoló: %1\n").arg(option);
            return Usage(2);
        }
    }
    // Options alone, with no subcommand, count as a usage error.
    if (rest.isEmpty())
        return Usage(2);
    const QString name = rest.takeFirst();
    const TCtlCommand* command = TCtlRegistration::Find(name);
    if (command == nullptr) {
        m_err << QStringLiteral("Ismeretlen parancs: %1\n").arg(name);
        return Usage(2);
    }
    // Whatever goes wrong ends in one line on standard error and a non-zero exit code.
    try {
        TCtlContext context(m_out, m_err, iniFile, iniNamed, userName);
        context.CheckIniFile();
        return command->Run(context, rest);
    } catch (const EKalvoError& e) {
        // Newlines in the message become spaces, so every failure stays a single line on standard
        // error.
        m_err << QStringLiteral("Hiba: %1\n").arg(QString(e.Message()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    } catch (const std::exception& e) {
        m_err << QStringLiteral("Hiba: váratlan hiba történt: %1\n").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        m_err << QStringLiteral("Hiba: ismeretlen hiba történt.\n");
    }
    // Reached only through one of the handlers above.
    return 1;
}
