#pragma once

#include "core/base/TDatabaseSettings.h"

#include <QString>
#include <cstdint>

// Machine-level settings from the ini file, read once at construction. The file lies beside the executable, or
// for an installed program in the user's or the machine's settings folder (TProgramLocations).
// Nothing writes the file; missing or unreadable keys take their defaults.
class TSettings {
public:
    // Reads the file named after the running executable with the extension ".ini", where TProgramLocations
    // finds it; the folder defaults lie in its work folder.
    TSettings();
    // Reads the given file; the folder defaults are built from exeFolder (the executable's or the work folder).
    TSettings(const QString& iniFileName, const QString& exeFolder);

    // The executable's folder with a trailing path separator.
    static QString ExeFolder();
    // The settings file that the no-argument constructor reads.
    static QString DefaultIniFileName();

    QString SystemLanguage() const { return m_systemLanguage; }
    QString LogPath() const { return m_logPath; }
    QString DataPath() const { return m_dataPath; }
    int32_t PasswordExpirationInterval() const { return m_passwordExpirationInterval; }
    int32_t DaysToPrescriptStockForOtherInstitute() const { return m_daysToPrescriptStockForOtherInstitute; }
    int32_t MonthsBeforeWarnOnExpiredMedicine() const { return m_monthsBeforeWarnOnExpiredMedicine; }
    bool AutoCheckUpdates() const { return m_autoCheckUpdates; }
    QString UpdateUrl() const { return m_updateUrl; }
    QString ProxyServerAddress() const { return m_proxyServerAddress; }
    int32_t ProxyServerPort() const { return m_proxyServerPort; }
    // Where the automatic backups go ([Backup] Folder; empty: the Backup folder of the data folder) and how many of
    // them are kept ([Backup] Keep, at least 1; default 14).
    QString BackupFolder() const { return m_backupFolder; }
    int32_t BackupKeep() const { return m_backupKeep; }

    // Secrets that used to be built into the program; never logged or shown.
    // First password of the administrator of a new data folder ([Application] InitialAdminPassword).
    QString InitialAdminPassword() const { return m_initialAdminPassword; }
    // Password prefilled in the login dialog while a debugger is attached ([Application] DevelopmentPassword).
    QString DevelopmentPassword() const { return m_developmentPassword; }
    // Where the database lives ([Database] Engine, Host, Port, Name, User, SslMode).
    const TDatabaseSettings& Database() const { return m_database; }
    // The server password asked at start-up; kept in memory only.
    void SetDatabasePassword(const QString& password) { m_database.Password = password; }
    // Protection password of delivery documents ([Documents] ProtectionPassword).
    QString DocumentProtectionPassword() const { return m_documentProtectionPassword; }

    static constexpr const char* DefaultUpdateUrl = "http://frissites.qav.hu/kalvo/aktualis/";
    static constexpr const char* DefaultDocumentProtectionPassword = "Kertavol730915";

    // Integer reading rule of the settings file: decimal with optional sign, "0x"/"0X" or "$" hexadecimal;
    // anything else gives the default.
    static int32_t ParseInteger(const QString& text, int32_t defaultValue);

private:
    void Load(const QString& iniFileName, const QString& exeFolder);

    QString m_systemLanguage;
    QString m_logPath;
    QString m_dataPath;
    int32_t m_passwordExpirationInterval = 60;
    int32_t m_daysToPrescriptStockForOtherInstitute = 15;
    int32_t m_monthsBeforeWarnOnExpiredMedicine = 2;
    bool m_autoCheckUpdates = false;
    QString m_updateUrl;
    QString m_proxyServerAddress;
    int32_t m_proxyServerPort = 80;
    QString m_backupFolder;
    int32_t m_backupKeep = 14;
    QString m_initialAdminPassword;
    QString m_developmentPassword;
    QString m_documentProtectionPassword;
    TDatabaseSettings m_database;
};
