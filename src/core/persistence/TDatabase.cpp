#include "core/persistence/TDatabase.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TSettings.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TDatabaseSchema.h"
#include "core/persistence/TPostgresDialect.h"
#include "core/persistence/TSqliteDialect.h"
#include "core/persistence/TSqliteSupport.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

namespace {
// Qt keeps connections in one registry per process: every data module needs a name of its own.
QString NextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("KALVO_DB_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString NotKalvoDatabase(const QString& path) {
    return QStringLiteral("A(z) %1 fájl nem Kalvo adatbázis.").arg(path);
}

// The columns of the statement read last: the mappings look up each field by name, and building the result's record
// anew for every field of every row cost a sixth of reading the whole prescription list. Forgotten whenever a
// statement is prepared, so a result that takes the place of a freed one is never read with the freed one's columns.
struct TLastColumns {
    const QSqlResult* Result = nullptr;
    QString Statement;
    QSqlRecord Record;
};
thread_local TLastColumns lastColumns;

// The engine the settings name; an unknown name is refused rather than taken for the embedded one.
std::unique_ptr<TSqlDialect> DialectOfSettings(const TSettings& settings) {
    const TDatabaseSettings& database = settings.Database();
    if (database.IsPostgres())
        return std::make_unique<TPostgresDialect>(database);
    if (database.Engine.isEmpty() || database.Engine == QLatin1String(TDatabaseSettings::SqliteEngine))
        return std::make_unique<TSqliteDialect>();
    throw EDatabaseError(QStringLiteral("Ismeretlen adatbázismotor a beállítófájl [Database] szakaszának Engine "
                                        "kulcsában: „%1” (lehetséges: sqlite, postgresql).")
                             .arg(database.Engine));
}

// Values as the engine stores them: the server's flag columns are integers like the embedded engine's, and
// its driver would write a boolean as one.
QVariant EngineValue(const QVariant& value, bool server) {
    return server && value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value;
}

int ColumnIndex(const QSqlQuery& query, const char* column) {
    const QString statement = query.lastQuery();
    if (query.result() != lastColumns.Result || statement != lastColumns.Statement || lastColumns.Record.isEmpty())
        lastColumns = TLastColumns{query.result(), statement, query.record()};
    const int index = lastColumns.Record.indexOf(QLatin1String(column));
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Az eredményben nincs %1 oszlop!").arg(QLatin1String(column)));
    return index;
}
} // namespace

TDatabase::TDatabase(const TSettings& settings, std::shared_ptr<const TClock> clock,
                     std::unique_ptr<TSqlDialect> dialect)
    : m_settings(settings), m_dialect(dialect ? std::move(dialect) : DialectOfSettings(settings)),
      m_connectionName(NextConnectionName()) {
    SetClock(std::move(clock));
}

TDatabase::~TDatabase() {
    CloseConnection();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void TDatabase::Configure() {
    CloseConnection();
    m_dataPath = m_settings.DataPath();
}

void TDatabase::SetClock(std::shared_ptr<const TClock> clock) {
    m_clock = clock ? std::move(clock) : std::make_shared<TClock>();
}

QString TDatabase::DatabasePath() const {
    return QDir(m_dataPath).filePath(QLatin1String(DatabaseFileName));
}

QSqlDatabase TDatabase::Connection() {
    if (!QSqlDatabase::contains(m_connectionName) || !QSqlDatabase::database(m_connectionName, false).isOpen())
        Open();
    return QSqlDatabase::database(m_connectionName, false);
}

void TDatabase::CloseConnection() {
    m_keptQueries.clear();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
    m_inTransaction = false;
}

void TDatabase::Open() {
    m_keptQueries.clear();
    const QString path = m_dialect->TargetDescription(DatabasePath());
    if (!m_dialect->IsServer() && !QFileInfo::exists(path))
        OpenMissingDatabase(path);

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(m_dialect->DriverName(), m_connectionName);
    m_dialect->SetConnectionTarget(db, path);
    if (!db.open())
        throw EDatabaseError(QStringLiteral("Az adatbázis nem nyitható meg (%1): %2")
                                 .arg(path, TSqliteSupport::EngineText(db.lastError())));
    try {
        PrepareConnection(db, path);
    } catch (...) {
        db.close();
        throw;
    }
}

void TDatabase::OpenMissingDatabase(const QString& path) {
    const QString password = m_settings.InitialAdminPassword();
    if (password.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Az adatbázis nem található: %1\n"
                           "Hozza létre a „kalvoctl init” paranccsal, vagy adja meg az adminisztrátor első "
                           "jelszavát a beállítófájl [Application] szakaszának InitialAdminPassword kulcsában!")
                .arg(path));
    try {
        TDatabaseCreator::CreateDataFolder(m_dataPath, password, m_clock->Now());
    } catch (const EDatabaseError&) {
        // A second program started at the same moment may have made it first; that one is as good as ours.
        if (!QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            throw;
    }
}

void TDatabase::PrepareConnection(QSqlDatabase& db, const QString& path) {
    m_dialect->PrepareSession(db);
    {
        // SQLite reads the file only at the first statement: this is where a foreign file shows.
        QSqlQuery probe(db);
        if (!probe.exec(m_dialect->ProbeStatement())) {
            if (m_dialect->IsNotADatabase(probe.lastError()))
                throw EDatabaseError(NotKalvoDatabase(path));
            throw EDatabaseError(QStringLiteral("Az adatbázis nem olvasható (%1): %2")
                                     .arg(path, TSqliteSupport::EngineText(probe.lastError())));
        }
    }
    const int stored = TDatabaseSchema::StoredVersion(db);
    if (stored < 1 && m_dialect->IsServer())
        throw EDatabaseError(QStringLiteral("A(z) %1 kiszolgálói adatbázis üres vagy nem Kalvo adatbázis. Hozza létre "
                                            "a táblákat a „kalvoctl init” paranccsal!")
                                 .arg(path));
    if (stored < 1)
        throw EDatabaseError(NotKalvoDatabase(path));
    const int latest = TDatabaseSchema::LatestVersion();
    if (stored > latest)
        throw EDatabaseError(QStringLiteral("A(z) %1 adatbázist a program egy újabb változata készítette "
                                            "(adatbázis-verzió: %2, a program ismerete: %3). Kérem, használja a "
                                            "program újabb változatát!")
                                 .arg(path)
                                 .arg(stored)
                                 .arg(latest));

    m_dialect->ConfigureSession(db);

    if (stored < latest) {
        TSqliteSupport::Exec(db, m_dialect->BeginWriteStatement());
        try {
            // Another program on this workstation (kalvoctl, Kestro) may have upgraded it while this one waited
            // for the lock.
            TDatabaseSchema::Upgrade(db, TDatabaseSchema::StoredVersion(db), m_clock->Now());
            TSqliteSupport::Exec(db, QStringLiteral("COMMIT"));
        } catch (...) {
            if (m_dialect->IsInTransaction(db))
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

QSqlQuery TDatabase::CreateQuery() {
    QSqlQuery query(Connection());
    // Forward-only saves the driver caching rows SQLite steps anyway. The server's driver reads a forward-only
    // result row by row and then allows no other statement on the connection until it is done, which a list read
    // in portions (its statement stays open while the program goes on) cannot live with: there the whole result
    // comes at once.
    query.setForwardOnly(!m_dialect->IsServer());
    return query;
}

QSqlQuery TDatabase::Prepare(const QString& statement) {
    lastColumns = TLastColumns();
    QSqlQuery query = CreateQuery();
    if (!query.prepare(m_dialect->Adapted(statement)))
        throw EDatabaseError(
            QStringLiteral("Hibás adatbázis-utasítás: %1").arg(TSqliteSupport::EngineText(query.lastError())));
    return query;
}

void TDatabase::Execute(QSqlQuery& query) {
    if (!query.exec())
        throw EDatabaseError(
            QStringLiteral("Az adatbázis-művelet nem sikerült: %1").arg(TSqliteSupport::EngineText(query.lastError())));
}

QSqlQuery TDatabase::Run(const TSqlStatement& statement) {
    QSqlQuery query = Prepare(statement.Text());
    const bool server = m_dialect->IsServer();
    for (const auto& [name, value] : statement.Bindings())
        query.bindValue(name, EngineValue(value, server));
    Execute(query);
    return query;
}

int TDatabase::RunKept(const TSqlStatement& statement) {
    auto kept = m_keptQueries.find(statement.Text());
    if (kept == m_keptQueries.end()) {
        QSqlQuery query = Prepare(statement.Text());
        kept = m_keptQueries.insert(statement.Text(), query);
    }
    QSqlQuery& query = *kept;
    const bool server = m_dialect->IsServer();
    for (const auto& [name, value] : statement.Bindings())
        query.bindValue(name, EngineValue(value, server));
    // Reset also after a failure, so that the kept statement holds nothing until its next run.
    if (!query.exec()) {
        const QString error = TSqliteSupport::EngineText(query.lastError());
        query.finish();
        throw EDatabaseError(QStringLiteral("Az adatbázis-művelet nem sikerült: %1").arg(error));
    }
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

bool TDatabase::HasRows(const TSqlStatement& statement) {
    QSqlQuery query = Run(statement);
    return query.next();
}

int32_t TDatabase::GetLastAutoIncValue(const QString& tableName) {
    // "StockItem.db" names the table StockItem, as the one-file-per-table store did.
    QString table = QFileInfo(tableName).fileName();
    const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        table.truncate(dot);

    QSqlQuery known = Run(TSqlStatement(m_dialect->StoredTableNameStatement()).Bind(QStringLiteral(":Name"), table));
    if (!known.next())
        throw EDatabaseError(QStringLiteral("Ismeretlen adatbázistábla: %1").arg(tableName));
    const QString storedName = known.value(0).toString();

    QSqlQuery sequence = Run(TSqlStatement(m_dialect->LastKeyStatement()).Bind(QStringLiteral(":Name"), storedName));
    return sequence.next() ? sequence.value(0).toInt() : 0;
}

void TDatabase::BeginTransaction() {
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("Programhiba: egy adatbázis-tranzakción belül nem indítható újabb!"));
    QSqlQuery query(Connection());
    if (!query.exec(m_dialect->BeginWriteStatement()))
        throw EDatabaseError(QStringLiteral("Az adatbázis-tranzakció nem indítható: %1")
                                 .arg(TSqliteSupport::EngineText(query.lastError())));
    m_inTransaction = true;
}

void TDatabase::CommitTransaction() {
    QSqlQuery query(Connection());
    if (!query.exec(QStringLiteral("COMMIT")))
        throw EDatabaseError(QStringLiteral("Az adatbázis-tranzakció nem zárható le: %1")
                                 .arg(TSqliteSupport::EngineText(query.lastError())));
    m_inTransaction = false;
}

void TDatabase::RollbackTransaction() {
    m_inTransaction = false;
    // Called while an exception is on its way: a failing rollback must not replace it.
    try {
        if (!QSqlDatabase::contains(m_connectionName))
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen() && m_dialect->IsInTransaction(db))
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
}

bool TDatabase::TryBeginExclusiveTransaction(QString& engineText) {
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("Programhiba: egy adatbázis-tranzakción belül nem indítható újabb!"));
    QSqlQuery begin(Connection());
    if (!begin.exec(m_dialect->BeginExclusiveStatement())) {
        engineText = TSqliteSupport::EngineText(begin.lastError());
        return false;
    }
    m_inTransaction = true;
    return true;
}

QVariant TDatabase::NowValue() const {
    return DateTimeValue(m_clock->Now());
}

int32_t TDatabase::FieldInt(const QSqlQuery& query, const char* column) {
    const QVariant value = query.value(ColumnIndex(query, column));
    return value.isNull() ? 0 : value.toInt();
}

double TDatabase::FieldFloat(const QSqlQuery& query, const char* column) {
    const QVariant value = query.value(ColumnIndex(query, column));
    return value.isNull() ? 0.0 : value.toDouble();
}

bool TDatabase::FieldBool(const QSqlQuery& query, const char* column) {
    const QVariant value = query.value(ColumnIndex(query, column));
    return !value.isNull() && value.toLongLong() != 0;
}

QString TDatabase::FieldText(const QSqlQuery& query, const char* column) {
    const QVariant value = query.value(ColumnIndex(query, column));
    return value.isNull() ? QString::fromLatin1("") : value.toString();
}

TDateTime TDatabase::FieldDateTime(const QSqlQuery& query, const char* column) {
    return DateTimeFromStorage(query.value(ColumnIndex(query, column)));
}

TDateTime TDatabase::DateTimeFromStorage(const QVariant& value) {
    if (value.isNull())
        return TDateTime();
    const QString text = value.toString();
    // "YYYY-MM-DDTHH:MM:SS" with or without ".zzz", read digit by digit: the stock views read three dates a row
    // from tens of thousands of rows, and the general parser asks the time zone rules for every one of them.
    const qsizetype length = text.size();
    if (length != 19 && length != 23)
        return TDateTime::FromStorageText(text);
    static constexpr char Pattern[] = "dddd-dd-ddTdd:dd:dd.ddd";
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (Pattern[i] == 'd' ? !c.isDigit() || c.unicode() > '9' : c.unicode() != static_cast<char16_t>(Pattern[i]))
            return TDateTime::FromStorageText(text);
    }
    const auto number = [&text](qsizetype from, qsizetype count) {
        int result = 0;
        for (qsizetype i = from; i < from + count; ++i)
            result = result * 10 + (text.at(i).unicode() - u'0');
        return result;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), length == 23 ? number(20, 3) : 0);
    if (!date.isValid() || !time.isValid())
        return TDateTime::FromStorageText(text);
    static const QDate epoch(1899, 12, 30);
    return TDateTime(static_cast<double>(epoch.daysTo(date)) +
                     static_cast<double>(time.msecsSinceStartOfDay()) / (24.0 * 60 * 60 * 1000));
}

QVariant TDatabase::DateTimeValue(TDateTime value) {
    return QVariant(value.ToStorageText());
}
