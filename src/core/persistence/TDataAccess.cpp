#include "TDataAccess.h"

#include "shell/TClientMessageList.h"
#include "shell/TSettings.h"

// Placeholder until the data access frame lands.
TDataAccess::TDataAccess(const TSettings& settings) : m_settings(settings) {}
TDataAccess::~TDataAccess() = default;
void TDataAccess::Configure() {}
QString TDataAccess::DatabasePath() const { return QString(); }
QSqlDatabase TDataAccess::Connection() { return QSqlDatabase(); }
QSqlQuery TDataAccess::CreateQuery() { return QSqlQuery(); }
int32_t TDataAccess::GetLastAutoIncValue(const QString&) { return 0; }
std::unique_ptr<TClientMessageList> TDataAccess::LoadClientMessageList() { return nullptr; }
void TDataAccess::AddClientMessage(const QString&, const QString&, const QString&) {}
void TDataAccess::BeginTransaction() {}
void TDataAccess::CommitTransaction() {}
void TDataAccess::RollbackTransaction() {}
