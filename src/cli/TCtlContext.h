#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "core/base/TDateTime.h"
#include <cstdint>
#include <memory>

class QCommandLineParser;
class TDataAccess;
class TSettings;
class TUser;

// What every kalvoctl subcommand works with: the output streams, the settings file, and the login of the
// --user with the rights the windows ask for. The settings, the data access and the current user are also
// installed into TAppContext, as the program does.
class TCtlContext {
public:
    TCtlContext(QTextStream& out, QTextStream& err, QString iniFile, bool iniNamed, QString userName);
    ~TCtlContext();
    TCtlContext(const TCtlContext&) = delete;
    TCtlContext& operator=(const TCtlContext&) = delete;

    QTextStream& Out() { return m_out; }
    QTextStream& Err() { return m_err; }
    const QString& IniFile() const { return m_iniFile; }

    // Raises EKalvoError when the file named with --ini does not exist or cannot be read; the default file
    // beside the program may be missing (defaults apply). Every subcommand runs it first, also those that
    // would not read the settings, so a mistyped name never passes unnoticed.
    void CheckIniFile() const;
    // The settings of the ini file, checked as above.
    TSettings& Settings();
    // Opens the data folder and logs in the --user: password from KALVO_PASSWORD or asked on the terminal.
    // Refuses (EAuthenticationError / EKalvoError, Hungarian) a missing --user, a wrong password, a deleted or
    // suspended user, an attempt while the name must wait after failed ones, an expired password or one an
    // administrator gave unless allowExpired, and a user without the right that the rights table (TActionRights)
    // gives the subcommand, named by its words ("reindex", "report create").
    TUser& Login(const QString& command, bool allowExpired = false);
    // The data access of the logged-in session.
    TDataAccess& DataAccess();

    // A secret: the environment variable when set, otherwise asked on the terminal without echo.
    QString ReadSecret(const char* environmentVariable, const QString& prompt);
    // An answer typed on standard input after the prompt on standard error; empty at the end of the input.
    QString ReadLine(const QString& prompt);
    // Parses a subcommand's options (adds --help). Returns -1 to go on, or the exit code: 0 after printing the
    // help, 2 after a usage error printed on standard error.
    int Parse(QCommandLineParser& parser, const QString& commandName, const QStringList& arguments,
              int maxPositional = 0);

    // The values of the options the stock commands share: a day "YYYY-MM-DD" and a medicine's Id (positive).
    // Raise EKalvoError with a Hungarian message naming the text.
    static TDateTime ParseDay(const QString& text);
    static int32_t ParseMedicineId(const QString& text);

private:
    QTextStream& m_out;
    QTextStream& m_err;
    QString m_iniFile;
    bool m_iniNamed;
    QString m_userName;
    bool m_loggedIn = false;
};
