#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TSettings;
class TDataAccess;

// A fresh data folder for one test. With KALVO_TEST_ENGINE=postgresql the database is a fresh one on the server
// that PGHOST, PGPORT and PGUSER name (made by the program's own server creation, dropped afterwards), and every
// ini file written here points at it.
// A fresh data folder for one test: made in a temporary folder by the program's own CreateDataFolder,
// with a Kalvo.ini whose [Application] Data points at it, the TSettings read from that file and a
// TDataAccess on them. Installed into TAppContext when asked, and the context is reset on destruction.
class TTestDatabase {
public:
    static constexpr const char* AdminPassword = "Kezdo-Jelszo1";

    // extraIni: further ini lines appended to the [Application] section (e.g. "SystemLanguage=ENG").
    explicit TTestDatabase(bool installIntoAppContext = false, const QString& extraIni = QString());
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    // True when the suite runs against a PostgreSQL server (KALVO_TEST_ENGINE=postgresql).
    static bool IsServerRun();
    // For comparing lists the program shows in the store's order (a query without an order): SQLite returns rows
    // in the order they were inserted, the server in its own storage order, which moves a row once it is updated.
    // Returns the rows as they are on SQLite and sorted on the server, so that the server run still checks that
    // every row is there, once.
    static QStringList InStoreOrder(QStringList rows);
    // The temporary folder that holds the ini file and the data folder.
    QString RootPath() const;
    QString DataPath() const;
    QString IniFileName() const;
    TSettings& Settings() const { return *m_settingsRef; }
    TDataAccess& DataAccess() const { return *m_dataAccessRef; }

    // Makes the engine refuse a write, as a full disk or a broken file would: before each insert or delete
    // ("insert", "delete") of the table's rows for which the condition (SQL on new.Column or old.Column; empty:
    // every row) holds, the statement fails with the message. Written for the engine the test runs on.
    static void RefuseWrites(TDataAccess& dataAccess, const QString& name, const QString& event, const QString& table,
                             const QString& condition, const QString& message);
    // Takes back what RefuseWrites(name, ..., table, ...) put in place, on either engine.
    static void StopRefusing(TDataAccess& dataAccess, const QString& name, const QString& table);

    // Writes an ini file into the root folder and returns its name; for tests that build their own settings.
    QString WriteIni(const QString& fileName, const QString& applicationLines) const;

private:
    QTemporaryDir m_root;
    // The server database of this test; empty on the embedded engine.
    QString m_serverDatabase;
    bool m_installed;
    std::unique_ptr<TSettings> m_settings;
    std::unique_ptr<TDataAccess> m_dataAccess;
    TSettings* m_settingsRef = nullptr;
    TDataAccess* m_dataAccessRef = nullptr;
};
