#include "core/persistence/TDataAccess.h"

#include "core/base/TClock.h"
#include "core/persistence/TDatabase.h"
#include "core/persistence/TRepositories.h"

TDataAccess::TDataAccess(const TSettings& settings, std::shared_ptr<const TClock> clock)
    : m_settings(settings), m_database(std::make_unique<TDatabase>(settings, std::move(clock))),
      m_repositories(std::make_unique<TRepositories>(*m_database)) {
    TTraceScope trace(TraceClass, "DataModuleCreate", {TLogArg::ClassRef(QStringLiteral("TDataAccess"))});
    Configure();
}

TDataAccess::~TDataAccess() = default;

// ---- The database ----

void TDataAccess::Configure() {
    TTraceScope trace(TraceClass, "Configure");
    m_database->Configure();
}

void TDataAccess::SetClock(std::shared_ptr<const TClock> clock) {
    m_database->SetClock(std::move(clock));
}
const TClock& TDataAccess::Clock() const {
    return m_database->Clock();
}
void TDataAccess::SetCurrentUserId(int32_t userId) {
    m_database->SetCurrentUserId(userId);
}
int32_t TDataAccess::CurrentUserId() const {
    return m_database->CurrentUserId();
}
QString TDataAccess::DatabasePath() const {
    return m_database->DatabasePath();
}
QSqlDatabase TDataAccess::Connection() {
    return m_database->Connection();
}
QSqlQuery TDataAccess::CreateQuery() {
    return m_database->CreateQuery();
}
int32_t TDataAccess::GetLastAutoIncValue(const QString& tableName) {
    return m_database->GetLastAutoIncValue(tableName);
}
bool TDataAccess::InTransaction() const {
    return m_database->InTransaction();
}
void TDataAccess::BeginTransaction() {
    m_database->BeginTransaction();
}
void TDataAccess::CommitTransaction() {
    m_database->CommitTransaction();
}
void TDataAccess::RollbackTransaction() {
    m_database->RollbackTransaction();
}
QSqlQuery TDataAccess::Prepare(const QString& statement) {
    return m_database->Prepare(statement);
}
void TDataAccess::Execute(QSqlQuery& query) {
    TDatabase::Execute(query);
}
QSqlQuery TDataAccess::Run(const TSqlStatement& statement) {
    return m_database->Run(statement);
}
int TDataAccess::RunKept(const TSqlStatement& statement) {
    return m_database->RunKept(statement);
}
bool TDataAccess::HasRows(const TSqlStatement& statement) {
    return m_database->HasRows(statement);
}
QVariant TDataAccess::NowValue() const {
    return m_database->NowValue();
}

const TLogArgs& TDataAccess::ResultsetArgs() {
    static const TLogArgs args{TLogArg::ClassRef(QStringLiteral("QSqlQuery"))};
    return args;
}

int32_t TDataAccess::FieldInt(const QSqlQuery& query, const char* column) {
    return TDatabase::FieldInt(query, column);
}
double TDataAccess::FieldFloat(const QSqlQuery& query, const char* column) {
    return TDatabase::FieldFloat(query, column);
}
bool TDataAccess::FieldBool(const QSqlQuery& query, const char* column) {
    return TDatabase::FieldBool(query, column);
}
QString TDataAccess::FieldText(const QSqlQuery& query, const char* column) {
    return TDatabase::FieldText(query, column);
}
TDateTime TDataAccess::FieldDateTime(const QSqlQuery& query, const char* column) {
    return TDatabase::FieldDateTime(query, column);
}
TDateTime TDataAccess::DateTimeFromStorage(const QVariant& value) {
    return TDatabase::DateTimeFromStorage(value);
}
QVariant TDataAccess::DateTimeValue(TDateTime value) {
    return TDatabase::DateTimeValue(value);
}
