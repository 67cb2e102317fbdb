#pragma once

#include <QString>
#include <cstdint>

// Where the database lives ([Database] section of Kalvo.ini): the embedded SQLite file of the data folder, or a
// PostgreSQL server shared by the workstations of one institution. The server password is never among the
// settings: libpq reads it from PGPASSWORD or the password file, or the program asks for it at start-up.
struct TDatabaseSettings {
    static constexpr const char* SqliteEngine = "sqlite";
    static constexpr const char* PostgresEngine = "postgresql";
    static constexpr const char* DefaultSslMode = "prefer";
    // 0: libpq's own (PGPORT, or 5432).
    static constexpr int32_t DefaultPort = 0;

    // As written, lower-cased; anything other than the two names above is refused when the database is opened.
    QString Engine = QLatin1String(SqliteEngine);
    QString Host;
    int32_t Port = DefaultPort;
    QString Name;
    QString User;
    QString SslMode = QLatin1String(DefaultSslMode);
    // Given at start-up (never read from or written to the settings file); empty: libpq finds it itself.
    QString Password;

    bool IsPostgres() const { return Engine == QLatin1String(PostgresEngine); }
};
