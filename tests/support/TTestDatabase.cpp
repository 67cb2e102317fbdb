/*
 * Prepares one database per test. Normally it is an SQLite data folder made by TDatabaseCreator;
 * when KALVO_TEST_ENGINE names PostgreSQL, it is instead a freshly created server database with a
 * few helper SQL functions added. Either way, a Kalvo.ini is then written that points at it, and
 * TSettings and a TDataAccess are built from that file. The constructor's order matters, because
 * WriteIni adds the [Database] section only once m_serverDatabase is set. Raw pointers keep the
 * settings and data access reachable after ownership moves into TAppContext. RefuseWrites and
 * StopRefusing add and remove triggers in each engine's own SQL dialect.
 */
#include "TTestDatabase.h"

#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/services/TAppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {
// Runs one statement on the server's maintenance database (creating and dropping the tests' databases).
void RunOnServer(const QString& statement) {
    // One named connection is reused across calls; once it is open it stays open, so the isOpen
    // check below skips reconnecting.
    const QString connection = QStringLiteral("KalvoTestServer");
    {
        QSqlDatabase db = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        // Creating and dropping databases runs from the maintenance database, because PostgreSQL
        // will not drop the database a session is connected to.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.isOpen() && !db.open())
            throw std::runtime_error(("TTestDatabase: no server: " + db.lastError().text()).toStdString());
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw std::runtime_error(("TTestDatabase: " + query.lastError().text()).toStdString());
    }
}

// The tests look into the database with a few SQLite functions of their own (never the program's statements):
// the test's server database gets them too.
const char* const kTestFunctions[] = {
    R"(create function kalvo_test_concat(state text, value text, separator text) returns text
language sql immutable
return case when value is null then state when state is null then value else state || separator || value end)",
    R"(create aggregate group_concat(text, text) (sfunc = kalvo_test_concat, stype = text))",
    R"(create function kalvo_test_concat1(state text, value text) returns text
language sql immutable return kalvo_test_concat(state, value, ','))",
    R"(create aggregate group_concat(text) (sfunc = kalvo_test_concat1, stype = text))",
    // %g of the quantities the tests print: at most six significant digits, no trailing zeros.
    R"(create function printf(format text, value double precision) returns text
language sql immutable
return case when format <> '%g' then null
  else regexp_replace(regexp_replace(round(value::numeric, 6 - greatest(1, length(trunc(abs(value))::bigint::text)))::text,
                                     '(\.[0-9]*?)0+$', '\1'), '\.$', '') end)",
};

// The block scope destroys the database handle and queries before removeDatabase. Otherwise Qt
// warns that the connection is still in use.
void AddTestFunctions(const QString& database) {
    const QString connection = QStringLiteral("KalvoTestFunctions");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setDatabaseName(database);
        if (!db.open())
            throw std::runtime_error(("TTestDatabase: " + db.lastError().text()).toStdString());
        // Statements run in array order, so each aggregate is created after the function it names;
        // the first failure throws and skips the rest.
        for (const char* statement : kTestFunctions) {
            QSqlQuery query(db);
            if (!query.exec(QString::fromUtf8(statement)))
                throw std::runtime_error(("TTestDatabase: " + query.lastError().text()).toStdString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// The process id separates concurrent test processes, and the static counter separates tests
// within one process. For example, pid 4321 gives "kalvo_test_4321_1", then "kalvo_test_4321_2".
QString NextServerDatabaseName() {
    static int counter = 0;
    return QStringLiteral("kalvo_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}
} // namespace

// Any other value, including an unset variable, means the SQLite data folder.
bool TTestDatabase::IsServerRun() {
    return qEnvironmentVariable("KALVO_TEST_ENGINE") == QLatin1String(TDatabaseSettings::PostgresEngine);
}

// The list is taken by value, and the sorted copy is returned; on SQLite it comes back unchanged.
QStringList TTestDatabase::InStoreOrder(QStringList rows) {
    if (IsServerRun())
        rows.sort();
    return rows;
}

TTestDatabase::TTestDatabase(bool installIntoAppContext, const QString& extraIni) : m_installed(installIntoAppContext) {
    if (!m_root.isValid())
        throw std::runtime_error("TTestDatabase: no temporary folder");
    if (IsServerRun()) {
        m_serverDatabase = NextServerDatabaseName();
        // A database of the same name left by an earlier process with the same pid is dropped
        // first, so create does not fail.
        RunOnServer(QStringLiteral("drop database if exists %1").arg(m_serverDatabase));
        RunOnServer(QStringLiteral("create database %1").arg(m_serverDatabase));
        TDatabaseSettings server;
        server.Engine = QLatin1String(TDatabaseSettings::PostgresEngine);
        server.Name = m_serverDatabase;
        // The program's own server creation builds the schema and administrator with AdminPassword
        // and the clock's current time. The test functions are added only afterwards.
        TDatabaseCreator::CreateServerDatabase(server, QLatin1String(AdminPassword), TAppContext::Clock().Now(),
                                               QString());
        AddTestFunctions(m_serverDatabase);
        // The data folder is still made on the server run, because the ini's Data line points at
        // it.
        QDir().mkpath(DataPath());
    } else {
        TDatabaseCreator::CreateDataFolder(DataPath(), QLatin1String(AdminPassword), TAppContext::Clock().Now());
    }
    // extraIni lines follow the Data line inside [Application]; on the server run WriteIni appends
    // the [Database] section.
    const QString ini = WriteIni(QStringLiteral("Kalvo.ini"), QStringLiteral("Data=%1\n%2").arg(DataPath(), extraIni));
    m_settings = std::make_unique<TSettings>(ini, m_root.path());
    // The raw pointers are taken before any move, so Settings() and DataAccess() keep working when
    // the unique_ptrs are handed to TAppContext.
    m_settingsRef = m_settings.get();
    m_dataAccess = std::make_unique<TDataAccess>(*m_settings, TAppContext::SharedClock());
    m_dataAccessRef = m_dataAccess.get();
    if (m_installed) {
        TAppContext::SetSettings(std::move(m_settings));
        TAppContext::SetDataAccess(std::move(m_dataAccess));
    }
}

// The context is reset first so nothing reachable through TAppContext outlives this object. The
// server database is dropped last, with force to end leftover sessions; errors are only logged,
// since a destructor must not throw.
TTestDatabase::~TTestDatabase() {
    if (m_installed)
        TAppContext::Reset();
    m_dataAccess.reset();
    m_settings.reset();
    if (!m_serverDatabase.isEmpty()) {
        try {
            RunOnServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverDatabase));
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
        }
    }
}

// The name, condition and message are pasted into the SQL as they are. On PostgreSQL the trigger
// function returns old for delete and new otherwise, because a before-row trigger returning null
// would silently skip the row instead of letting it through. On SQLite, for example, name
// "no_ins", event "insert", table "Prescription" and an empty condition give "create trigger
// no_ins before insert on Prescription begin select raise(abort, 'msg'); end".
void TTestDatabase::RefuseWrites(TDataAccess& dataAccess, const QString& name, const QString& event,
                                 const QString& table, const QString& condition, const QString& message) {
    QStringList statements;
    if (IsServerRun()) {
        statements << QStringLiteral("create function %1() returns trigger language plpgsql as $$\nbegin\n"
                                     "  if %2 then raise exception '%3'; end if;\n  return %4;\nend\n$$")
                          .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message,
                               event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new"))
                   << QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()")
                          .arg(name, event, table);
    } else {
        statements << QStringLiteral("create trigger %1 before %2 on %3 %4begin select raise(abort, '%5'); end")
                          .arg(name, event, table,
                               condition.isEmpty() ? QString() : QStringLiteral("when %1 ").arg(condition), message);
    }
    for (const QString& statement : statements) {
        QSqlQuery query = dataAccess.CreateQuery();
        if (!query.exec(statement))
            throw std::runtime_error(("TTestDatabase: " + query.lastError().text()).toStdString());
    }
}

// On PostgreSQL the trigger is dropped before its function, because the function cannot be dropped
// while the trigger depends on it; on SQLite the trigger alone is dropped by name.
void TTestDatabase::StopRefusing(TDataAccess& dataAccess, const QString& name, const QString& table) {
    QStringList statements;
    if (IsServerRun())
        statements << QStringLiteral("drop trigger %1 on %2").arg(name, table)
                   << QStringLiteral("drop function %1()").arg(name);
    else
        statements << QStringLiteral("drop trigger %1").arg(name);
    for (const QString& statement : statements) {
        QSqlQuery query = dataAccess.CreateQuery();
        if (!query.exec(statement))
            throw std::runtime_error(("TTestDatabase: " + query.lastError().text()).toStdString());
    }
}

QString TTestDatabase::RootPath() const {
    return m_root.path();
}

QString TTestDatabase::DataPath() const {
    return QDir(m_root.path()).filePath(QStringLiteral("Data"));
}

QString TTestDatabase::IniFileName() const {
    return QDir(m_root.path()).filePath(QStringLiteral("Kalvo.ini"));
}

// Truncates any existing file and writes [Application] with the given lines, then the [Database]
// section only on the server run. Returns the full path inside the root folder.
QString TTestDatabase::WriteIni(const QString& fileName, const QString& applicationLines) const {
    const QString path = QDir(m_root.path()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("TTestDatabase: cannot write the ini file");
    file.write("[Application]\n");
    file.write(applicationLines.toUtf8());
    file.write("\n");
    if (!m_serverDatabase.isEmpty())
        file.write(QStringLiteral("[Database]\nEngine=postgresql\nName=%1\n").arg(m_serverDatabase).toUtf8());
    return path;
}
