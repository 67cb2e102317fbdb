#include "core/persistence/TPostgresDialect.h"

#include "core/persistence/TSqliteSupport.h"

#include <QRegularExpression>
#include <QSqlDriver>

TPostgresDialect::TPostgresDialect(TDatabaseSettings settings) : m_settings(std::move(settings)) {}

QString TPostgresDialect::ConnectOptions(const TDatabaseSettings& settings) {
    // Values of the settings file go into the option string: one that could end an option is refused by
    // leaving it out, so a crafted value cannot add options of its own.
    const auto safe = [](const QString& value) {
        return !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('=')) &&
               !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\''));
    };
    QStringList options;
    if (safe(settings.SslMode) && !settings.SslMode.isEmpty())
        options << QStringLiteral("sslmode=%1").arg(settings.SslMode);
    options << QStringLiteral("connect_timeout=10") << QStringLiteral("application_name=Kalvo");
    return options.join(QLatin1Char(';'));
}

QString TPostgresDialect::TargetDescription(const QString&) const {
    const QString host =
        m_settings.Host.isEmpty() ? qEnvironmentVariable("PGHOST", QStringLiteral("localhost")) : m_settings.Host;
    const int32_t port = m_settings.Port > 0 ? m_settings.Port : qEnvironmentVariableIntValue("PGPORT");
    return QStringLiteral("%1:%2/%3").arg(host).arg(port > 0 ? port : 5432).arg(m_settings.Name);
}

QString TPostgresDialect::Adapt(const QString& statement) {
    // The repositories write the few things the engines spell differently the way SQLite reads them:
    // - "a is b" (equal, also when both are null) is "a is not distinct from b";
    // - like ignores the letter case of ASCII letters on SQLite: ilike;
    // - upper() folds every letter (Unicode) on SQLite (the program registers it): kalvo_upper(), which the
    //   schema defines with a collation that does not depend on the server's locale;
    // - the boolean columns hold 0 and 1, compared as numbers;
    // - an index hint is left to the planner, and so is the join order a "cross join ... on" fixes on SQLite (an
    //   inner join with its condition).
    static const QRegularExpression isDistinct(QStringLiteral(R"(\bis\s+not\s+(?!null\b|distinct\b))"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isEqual(QStringLiteral(R"(\bis\s+(?!not\b|null\b|distinct\b))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression like(QStringLiteral(R"(\blike\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upper(QStringLiteral(R"(\bupper\s*\()"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isFalse(QStringLiteral(R"(=\s*false\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isTrue(QStringLiteral(R"(=\s*true\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hint(QStringLiteral(R"(\s+indexed\s+by\s+\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression crossJoin(QStringLiteral(R"(\bcross\s+join\s+(\w+)\s+on\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = statement;
    text.replace(isDistinct, QStringLiteral("is distinct from "))
        .replace(isEqual, QStringLiteral("is not distinct from "))
        .replace(like, QStringLiteral("ilike"))
        .replace(upper, QStringLiteral("kalvo_upper("))
        .replace(isFalse, QStringLiteral("= 0"))
        .replace(isTrue, QStringLiteral("= 1"))
        .replace(hint, QString())
        .replace(crossJoin, QStringLiteral("join \\1 on"));
    return text;
}

QString TPostgresDialect::Adapted(const QString& statement) const {
    auto found = m_adapted.constFind(statement);
    if (found != m_adapted.constEnd())
        return *found;
    const QString text = Adapt(statement);
    m_adapted.insert(statement, text);
    return text;
}

QString TPostgresDialect::DriverName() const {
    return QStringLiteral("QPSQL");
}

void TPostgresDialect::SetConnectionTarget(QSqlDatabase& db, const QString&) const {
    // Empty host, user or password: libpq takes PGHOST, PGUSER, PGPASSWORD or the password file itself.
    db.setHostName(m_settings.Host);
    if (m_settings.Port > 0)
        db.setPort(m_settings.Port);
    db.setDatabaseName(m_settings.Name);
    db.setUserName(m_settings.User);
    db.setPassword(m_settings.Password);
    db.setConnectOptions(ConnectOptions(m_settings));
}

void TPostgresDialect::PrepareSession(QSqlDatabase& db) const {
    TSqliteSupport::Exec(db, LockWaitStatement(true));
    // Date-times are stored as text; the session's time zone and formats never enter a statement's result.
    TSqliteSupport::Exec(db, QStringLiteral("set client_encoding = 'UTF8'"));
}

QString TPostgresDialect::ProbeStatement() const {
    return QStringLiteral("select 1");
}

bool TPostgresDialect::IsNotADatabase(const QSqlError&) const {
    return false;
}

void TPostgresDialect::ConfigureSession(QSqlDatabase&) const {
    // The schema defines the case folding of the searches (kalvo_upper) and the triggers; nothing per session.
}

bool TPostgresDialect::IsInTransaction(const QSqlDatabase& db) const {
    // A rollback outside a transaction only warns on the server: asking is not worth a round trip.
    return db.isOpen();
}

QString TPostgresDialect::BeginWriteStatement() const {
    return QStringLiteral("begin; select pg_advisory_xact_lock(%1)").arg(WriteLockKey);
}

QString TPostgresDialect::BeginExclusiveStatement() const {
    // Readers are not kept out (the server keeps their view whole); writers wait for the maintenance.
    return BeginWriteStatement();
}

QString TPostgresDialect::LockWaitStatement(bool wait) const {
    // 0 would wait for ever: "not waiting" is the shortest wait there is.
    return QStringLiteral("set lock_timeout = %1").arg(wait ? LockTimeoutMs : 1);
}

QString TPostgresDialect::StoredTableNameStatement() const {
    return QStringLiteral("select table_name from information_schema.tables\n"
                          "where table_schema = current_schema() and table_type = 'BASE TABLE'\n"
                          "  and lower(table_name) = lower(:Name)");
}

QString TPostgresDialect::LastKeyStatement() const {
    // The keys the store hands out come from each table's identity sequence; null while none was issued.
    return QStringLiteral("select last_value from pg_sequences\n"
                          "where schemaname = current_schema() and sequencename = lower(:Name) || '_id_seq'");
}

QString TPostgresDialect::TableListStatement() const {
    return QStringLiteral("select c.relname from pg_class c\n"
                          "where c.relnamespace = current_schema()::regnamespace and c.relkind = 'r'\n"
                          "order by c.oid");
}

QString TPostgresDialect::ReindexStatement(const QString& tableName) const {
    // Only the owner may rebuild indexes: the program's role calls the owner's function, which rebuilds the
    // program's own tables only.
    QString quoted = tableName;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("select kalvo_reindex('") + quoted + QStringLiteral("')");
}
