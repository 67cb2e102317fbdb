/*
 * One access point for all stored data. It owns a TDatabase, which holds the connection, the clock
 * and the current user id, and a TRepositories built on that database. Connection, transaction,
 * query and field helpers forward to TDatabase; each domain method forwards unchanged to one of
 * the repositories: Users, Settings, Medicines, Sequences, Stock, Documents, Patients, Reports or
 * Maintenance. Every repository shares the one database object, so all of them see the same clock,
 * user id and connection state. A new object is configured before its constructor returns.
 */
#include "core/persistence/TDataAccess.h"

#include "core/base/TClock.h"
#include "core/business/TBNOList.h"
#include "core/business/TClientMessageList.h"
#include "core/business/TCodeTable.h"
#include "core/business/TLoginFailure.h"
#include "core/business/TUserList.h"
#include "core/masterdata/TDoctorSealList.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicineList.h"
#include "core/masterdata/TMedicineReportList.h"
#include "core/masterdata/TPatientList.h"
#include "core/persistence/TDatabase.h"
#include "core/persistence/TListReader.h"
#include "core/persistence/TRepositories.h"
#include "core/prescriptions/TPrescriptionList.h"
#include "core/reporting/TPrescriptionReport.h"
#include "core/stock/TDeliveryNoteList.h"
#include "core/stock/TStockItemList.h"
#include "core/stock/TStockLevelPoint.h"
#include "core/stock/TStockOfOtherInstituteViewItemList.h"
#include "core/stock/TStockQuantityItemList.h"

// The repositories are built from *m_database, so m_database must already exist, which rests on
// its being declared before m_repositories. The clock is moved into the database, which holds it
// from here on.
TDataAccess::TDataAccess(const TSettings& settings, std::shared_ptr<const TClock> clock)
    : m_database(std::make_unique<TDatabase>(settings, std::move(clock))),
      m_repositories(std::make_unique<TRepositories>(*m_database)) {
    TTraceScope trace(TraceClass, "DataModuleCreate", {TLogArg::ClassRef(QStringLiteral("TDataAccess"))});
    // Configure runs last, when both members exist. If it throws, the members already built are
    // destroyed by their unique_ptrs, as the language does for a failed constructor.
    Configure();
}

// Defined here, where TDatabase and TRepositories are complete types, so the unique_ptr members
// can destroy them. Destruction runs in reverse declaration order, so the repositories go before
// the database they were built on.
TDataAccess::~TDataAccess() = default;

// ---- The database ----

void TDataAccess::Configure() {
    TTraceScope trace(TraceClass, "Configure");
    // All configuration is the database's; the trace scope only logs the call.
    m_database->Configure();
}

void TDataAccess::SetClock(std::shared_ptr<const TClock> clock) {
    // Replaces the clock on the database object, which every repository shares, so a new clock
    // applies to all of them at once.
    m_database->SetClock(std::move(clock));
}

const TClock& TDataAccess::Clock() const {
    // Handed out as a reference to the database's clock, not as the shared pointer the clock was
    // set with.
    return m_database->Clock();
}

void TDataAccess::SetCurrentUserId(int32_t userId) {
    // Kept on the shared database object rather than here, so each repository built on it reads
    // the same user id.
    m_database->SetCurrentUserId(userId);
}

int32_t TDataAccess::CurrentUserId() const {
    return m_database->CurrentUserId();
}

QString TDataAccess::DatabasePath() const {
    // TCatalogueLock puts its lock file in the folder of this path.
    return m_database->DatabasePath();
}

QSqlDatabase TDataAccess::Connection() {
    // QSqlDatabase is a handle, so the returned copy refers to the database's own connection.
    return m_database->Connection();
}

QSqlQuery TDataAccess::CreateQuery() {
    // The query factory the repositories and the check tool use.
    return m_database->CreateQuery();
}

int32_t TDataAccess::GetLastAutoIncValue(const QString& tableName) {
    // The table name is passed through as given; the result is what TDatabase reports for that
    // table.
    return m_database->GetLastAutoIncValue(tableName);
}

bool TDataAccess::InTransaction() const {
    // The transaction state lives on the shared database object, so a transaction begun here also
    // covers statements a repository runs before the commit or rollback.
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
    // TCheckerDataAccess prepares each of its statements here, binds the values and runs them with
    // the static Execute.
    return m_database->Prepare(statement);
}

void TDataAccess::Execute(QSqlQuery& query) {
    // Static and forwarded to TDatabase, so callers can run a prepared query without a TDataAccess
    // object.
    TDatabase::Execute(query);
}

int32_t TDataAccess::FieldInt(const QSqlQuery& query, const char* column) {
    // The Field helpers read one named column of the query's current row; like Execute, they are
    // static forwards to TDatabase.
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
    // Together with DateTimeValue, gives callers that bind or read dates themselves the same date
    // conversion TDatabase uses.
    return TDatabase::DateTimeFromStorage(value);
}

QVariant TDataAccess::DateTimeValue(TDateTime value) {
    return TDatabase::DateTimeValue(value);
}

// ---- Users and code tables ----

std::unique_ptr<TUser> TDataAccess::MapUserFromResultset(const QSqlQuery& query) {
    // From here on each method forwards to one repository. A unique_ptr result passes ownership of
    // the built object to the caller.
    return m_repositories->Users.MapUserFromResultset(query);
}

std::unique_ptr<TUser> TDataAccess::Login(const QString& loginName, const QString& password) {
    // The password goes to the repository as given; no hashing happens at this layer.
    return m_repositories->Users.Login(loginName, password);
}

std::unique_ptr<TUserList> TDataAccess::GetUserListFiltered(const QString& nameFilter, const QString& loginNameFilter) {
    return m_repositories->Users.GetUserListFiltered(nameFilter, loginNameFilter);
}

std::unique_ptr<TUser> TDataAccess::GetUserByLoginName(const QString& loginName) {
    return m_repositories->Users.GetUserByLoginName(loginName);
}

std::unique_ptr<TUser> TDataAccess::GetUser(int32_t id) {
    return m_repositories->Users.GetUser(id);
}

void TDataAccess::SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired) {
    // Unlike Login, this takes a hash, so the caller hashes before the call.
    m_repositories->Users.SetUserPassword(userId, passwordHash, passwordExpired);
}

void TDataAccess::SetUserMustChangePassword(int32_t userId, bool mustChangePassword) {
    m_repositories->Users.SetUserMustChangePassword(userId, mustChangePassword);
}

TLoginFailure TDataAccess::GetLoginFailure(const QString& loginName) {
    // Login failures are kept per login name: read, written and deleted by that name.
    return m_repositories->Users.GetLoginFailure(loginName);
}

void TDataAccess::SetLoginFailure(const QString& loginName, const TLoginFailure& failure) {
    m_repositories->Users.SetLoginFailure(loginName, failure);
}

void TDataAccess::DeleteLoginFailure(const QString& loginName) {
    m_repositories->Users.DeleteLoginFailure(loginName);
}

void TDataAccess::SetUser(const TUser& user) {
    // SetUser, PutUser and DeleteUser all take the user by const reference, so none of them writes
    // anything back into the caller's object.
    m_repositories->Users.SetUser(user);
}

void TDataAccess::SetUserLastLogin(const TUser& user) {
    m_repositories->Users.SetUserLastLogin(user);
}

void TDataAccess::PutUser(const TUser& user) {
    m_repositories->Users.PutUser(user);
}

void TDataAccess::DeleteUser(const TUser& user) {
    m_repositories->Users.DeleteUser(user);
}

void TDataAccess::SetUserClosedLogin(int32_t userId, bool isClosedLogin) {
    m_repositories->Users.SetUserClosedLogin(userId, isClosedLogin);
}

std::unique_ptr<TCountryCodeList> TDataAccess::GetCountryCodeList() {
    // The country, nationality, identity type and transaction type lists, and the generic code
    // tables below, are served by the Users repository too.
    return m_repositories->Users.GetCountryCodeList();
}

std::unique_ptr<TNationalityList> TDataAccess::GetNationalityList() {
    return m_repositories->Users.GetNationalityList();
}

std::unique_ptr<TIdentityTypeList> TDataAccess::GetIdentityTypeList() {
    return m_repositories->Users.GetIdentityTypeList();
}

std::unique_ptr<TTransactionTypeList> TDataAccess::GetTransactionTypeList() {
    return m_repositories->Users.GetTransactionTypeList();
}

std::unique_ptr<TCountryCode> TDataAccess::MapCountryCodeFromResultset(const QSqlQuery& query) {
    return m_repositories->Users.MapCountryCodeFromResultset(query);
}

std::unique_ptr<TNationality> TDataAccess::MapNationalityFromResultset(const QSqlQuery& query) {
    return m_repositories->Users.MapNationalityFromResultset(query);
}

std::unique_ptr<TIdentityType> TDataAccess::MapIdentityTypeFromResultset(const QSqlQuery& query) {
    return m_repositories->Users.MapIdentityTypeFromResultset(query);
}

std::unique_ptr<TTransactionType> TDataAccess::MapTransactionTypeFromResultset(const QSqlQuery& query) {
    return m_repositories->Users.MapTransactionTypeFromResultset(query);
}

std::unique_ptr<TNameValueItemList> TDataAccess::GetCodeTableRows(const TCodeTable& table) {
    // The generic code table methods take a TCodeTable that names the table, so one set of calls
    // serves every code table.
    return m_repositories->Users.GetCodeTableRows(table);
}

bool TDataAccess::IsCodeExists(const TCodeTable& table, const QString& code) {
    return m_repositories->Users.IsCodeExists(table, code);
}

void TDataAccess::PutCode(const TCodeTable& table, const QString& code, const QString& name) {
    m_repositories->Users.PutCode(table, code, name);
}

int TDataAccess::SetCodeActive(const TCodeTable& table, const QString& code, bool active) {
    // The int result comes from the repository unchanged.
    return m_repositories->Users.SetCodeActive(table, code, active);
}

// ---- Institution settings and the translation table ----

std::unique_ptr<TKalvoSettings> TDataAccess::MapKalvoSettingFromResultset(const QSqlQuery& query) {
    // Institution settings and the client message table are both handled by the Settings
    // repository.
    return m_repositories->Settings.MapKalvoSettingFromResultset(query);
}

std::unique_ptr<TKalvoSettings> TDataAccess::GetKalvoSetting() {
    return m_repositories->Settings.GetKalvoSetting();
}

bool TDataAccess::IsKalvoSettingExists() {
    return m_repositories->Settings.IsKalvoSettingExists();
}

void TDataAccess::PutKalvoSetting(const TKalvoSettings& settings) {
    m_repositories->Settings.PutKalvoSetting(settings);
}

void TDataAccess::SetKalvoSetting(const TKalvoSettings& settings) {
    m_repositories->Settings.SetKalvoSetting(settings);
}

std::unique_ptr<TClientMessageItem> TDataAccess::MapClientMessageFromResultset(const QSqlQuery& query) {
    return m_repositories->Settings.MapClientMessageFromResultset(query);
}

bool TDataAccess::IsClientMessageExists(const QString& messageType, const QString& language,
                                        const QString& componentText) {
    // A message is identified by its type, language and component text together; AddClientMessage
    // takes the same three values.
    return m_repositories->Settings.IsClientMessageExists(messageType, language, componentText);
}

void TDataAccess::AddClientMessage(const QString& messageType, const QString& language, const QString& componentText) {
    m_repositories->Settings.AddClientMessage(messageType, language, componentText);
}

std::unique_ptr<TClientMessageList> TDataAccess::LoadClientMessageList() {
    return m_repositories->Settings.LoadClientMessageList();
}

// ---- Medicines and disease codes ----

std::unique_ptr<TMedicine> TDataAccess::MapMedicineFromResultset(const QSqlQuery& query) {
    // Medicines and BNO disease codes are both served by the Medicines repository.
    return m_repositories->Medicines.MapMedicineFromResultset(query);
}

std::unique_ptr<TMedicine> TDataAccess::GetMedicine(int32_t id) {
    return m_repositories->Medicines.GetMedicine(id);
}

std::unique_ptr<TMedicine> TDataAccess::GetActiveMedicine(const QString& ttt) {
    return m_repositories->Medicines.GetActiveMedicine(ttt);
}

std::unique_ptr<TMedicineList> TDataAccess::GetMedicineListFiltered(const QString& code, const QString& name,
                                                                    const QString& tk, const QString& atc) {
    return m_repositories->Medicines.GetMedicineListFiltered(code, name, tk, atc);
}

void TDataAccess::SetMedicine(const TMedicine& medicine) {
    m_repositories->Medicines.SetMedicine(medicine);
}

void TDataAccess::PutMedicine(const TMedicine& medicine) {
    m_repositories->Medicines.PutMedicine(medicine);
}

std::unique_ptr<TMedicineList> TDataAccess::GetActiveMedicineKeyList() {
    return m_repositories->Medicines.GetActiveMedicineKeyList();
}

void TDataAccess::StoreMedicines(const QList<const TMedicine*>& medicines) {
    // The list holds pointers the caller keeps owning; nothing is copied into or kept by this
    // layer.
    m_repositories->Medicines.StoreMedicines(medicines);
}

std::unique_ptr<TBNO> TDataAccess::MapBNOFromResultset(const QSqlQuery& query) {
    return m_repositories->Medicines.MapBNOFromResultset(query);
}

std::unique_ptr<TBNOList> TDataAccess::GetActualBNOList(const QString& codeFilter, const QString& nameFilter) {
    return m_repositories->Medicines.GetActualBNOList(codeFilter, nameFilter);
}

std::unique_ptr<TBNOList> TDataAccess::GetBNOList(const QString& codeList) {
    return m_repositories->Medicines.GetBNOList(codeList);
}

QList<TBNORow> TDataAccess::GetBNORows() {
    // Returns plain BNO rows as stored, not business objects, for callers that compare them with
    // new data.
    return m_repositories->Medicines.GetBNORows();
}

void TDataAccess::StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates) {
    // New rows and changed rows arrive in separate lists, so the caller has already decided which
    // rows are inserts and which are updates.
    m_repositories->Medicines.StoreBNORows(inserts, updates);
}

// ---- Counters ----

std::unique_ptr<TKalvoSequence> TDataAccess::GetSequence(const QString& sequenceKey, const QString& subKey) {
    // Two overloads of GetSequence: one with a sub-key and one with the main key alone.
    return m_repositories->Sequences.GetSequence(sequenceKey, subKey);
}

std::unique_ptr<TKalvoSequence> TDataAccess::GetSequence(const QString& sequenceKey) {
    return m_repositories->Sequences.GetSequence(sequenceKey);
}

void TDataAccess::CommitSequence(const TKalvoSequence& sequence) {
    m_repositories->Sequences.CommitSequence(sequence);
}

// ---- Stock lines, levels and views ----

std::unique_ptr<TMedicineReportList> TDataAccess::GetMedicineReportList(int32_t tttRef, bool onlyPositive,
                                                                        bool onlyExpired, TDateTime stockDate) {
    // Stock lines, stock levels and the stock views are all served by the Stock repository.
    return m_repositories->Stock.GetMedicineReportList(tttRef, onlyPositive, onlyExpired, stockDate);
}

std::unique_ptr<TStockItem> TDataAccess::MapStockItemFromResultset(const QSqlQuery& query) {
    return m_repositories->Stock.MapStockItemFromResultset(query);
}

std::unique_ptr<TStockItem> TDataAccess::GetStockItem(int32_t id) {
    return m_repositories->Stock.GetStockItem(id);
}

void TDataAccess::FillStockItemListForDeliveryNote(int32_t deliveryNoteId, TStockItemList& list) {
    // The Fill methods add rows to a list the caller owns; the Get methods return a new list that
    // the caller takes over.
    m_repositories->Stock.FillStockItemListForDeliveryNote(deliveryNoteId, list);
}

std::unique_ptr<TStockItemList> TDataAccess::GetStockItemListForDeliveryNote(int32_t deliveryNoteId) {
    return m_repositories->Stock.GetStockItemListForDeliveryNote(deliveryNoteId);
}

void TDataAccess::FillStockItemListForPrescription(int32_t prescriptionId, TStockItemList& list) {
    m_repositories->Stock.FillStockItemListForPrescription(prescriptionId, list);
}

std::unique_ptr<TStockItemList> TDataAccess::GetStockItemListForView(int32_t tttRef) {
    return m_repositories->Stock.GetStockItemListForView(tttRef);
}

std::unique_ptr<TListReader> TDataAccess::OpenStockItemListForView(int32_t tttRef, TStockItemList& into) {
    // The Open methods return a reader together with the list passed in as into, instead of a
    // finished list.
    return m_repositories->Stock.OpenStockItemListForView(tttRef, into);
}

std::unique_ptr<TStockItemList> TDataAccess::GetActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                       TDateTime stockDate, int32_t expirationFilter) {
    return m_repositories->Stock.GetActualStockListForView(tttRef, onlyPositive, stockDate, expirationFilter);
}

std::unique_ptr<TListReader> TDataAccess::OpenActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                     TDateTime stockDate, int32_t expirationFilter,
                                                                     TStockItemList& into) {
    return m_repositories->Stock.OpenActualStockListForView(tttRef, onlyPositive, stockDate, expirationFilter, into);
}

std::unique_ptr<TStockQuantityItemList>
TDataAccess::GetAvailableStockQuantityItemList(int32_t tttRef, bool onlyPositive, int32_t expirationFilter) {
    return m_repositories->Stock.GetAvailableStockQuantityItemList(tttRef, onlyPositive, expirationFilter);
}

std::unique_ptr<TStockOfOtherInstituteViewItemList>
TDataAccess::GetStockListOfOtherInstituteItemsFiltered(int32_t tttRef, const QString& deliveryNameFilter,
                                                       const QString& deliveryNoteNumberFilter, bool onlyOutstanding) {
    return m_repositories->Stock.GetStockListOfOtherInstituteItemsFiltered(tttRef, deliveryNameFilter,
                                                                           deliveryNoteNumberFilter, onlyOutstanding);
}

std::unique_ptr<TListReader> TDataAccess::OpenStockListOfOtherInstituteItems(int32_t tttRef,
                                                                             const QString& deliveryNameFilter,
                                                                             const QString& deliveryNoteNumberFilter,
                                                                             bool onlyOutstanding,
                                                                             TStockOfOtherInstituteViewItemList& into) {
    return m_repositories->Stock.OpenStockListOfOtherInstituteItems(tttRef, deliveryNameFilter,
                                                                    deliveryNoteNumberFilter, onlyOutstanding, into);
}

std::unique_ptr<TStockQuantityItemList>
TDataAccess::GetQuantityListOfStocksDeliveredFotOtherInstitute(int32_t batchId, int32_t tttRef, bool onlyOutstanding) {
    return m_repositories->Stock.GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, tttRef, onlyOutstanding);
}

double TDataAccess::GetAvailableStock(int32_t tttRef) {
    // Two overloads of GetAvailableStock: for a medicine as a whole, and with an expiration date.
    return m_repositories->Stock.GetAvailableStock(tttRef);
}

double TDataAccess::GetAvailableStock(int32_t tttRef, TDateTime expirationDate) {
    return m_repositories->Stock.GetAvailableStock(tttRef, expirationDate);
}

QList<TStockLevelPoint> TDataAccess::GetStockLevelHistory(int32_t tttRef) {
    return m_repositories->Stock.GetStockLevelHistory(tttRef);
}

bool TDataAccess::CheckExpiredStockExists(bool onlyPositive) {
    return m_repositories->Stock.CheckExpiredStockExists(onlyPositive);
}

bool TDataAccess::CheckUnprescriptedStockExists(bool onlyOutstanding) {
    return m_repositories->Stock.CheckUnprescriptedStockExists(onlyOutstanding);
}

void TDataAccess::PutStockItem(TStockItem& item) {
    // The Put methods take the item by non-const reference, so the repository may write into it.
    // The Set methods take a const reference and leave it as it is.
    m_repositories->Stock.PutStockItem(item);
}

void TDataAccess::SetStockItem(const TStockItem& item) {
    m_repositories->Stock.SetStockItem(item);
}

void TDataAccess::InternalPutStockItem(TStockItem& item) {
    m_repositories->Stock.InternalPutStockItem(item);
}

void TDataAccess::InternalSetStockItem(const TStockItem& item) {
    m_repositories->Stock.InternalSetStockItem(item);
}

void TDataAccess::DeleteStockItem(const TStockItem& item) {
    m_repositories->Stock.DeleteStockItem(item);
}

// ---- Delivery notes and prescriptions ----

std::unique_ptr<TDeliveryNote> TDataAccess::MapDeliveryNoteFromResultset(const QSqlQuery& query) {
    // Delivery notes and prescriptions are both served by the Documents repository.
    return m_repositories->Documents.MapDeliveryNoteFromResultset(query);
}

std::unique_ptr<TDeliveryNote> TDataAccess::GetDeliveryNote(int32_t id, bool withLines) {
    // withLines is passed on unchanged and decides in the repository whether the note's lines are
    // read too.
    return m_repositories->Documents.GetDeliveryNote(id, withLines);
}

std::unique_ptr<TDeliveryNoteList> TDataAccess::GetDeliveryNoteListForView(const QString& partnerFilter,
                                                                           const QString& numberFilter) {
    return m_repositories->Documents.GetDeliveryNoteListForView(partnerFilter, numberFilter);
}

std::unique_ptr<TListReader> TDataAccess::OpenDeliveryNoteListForView(const QString& partnerFilter,
                                                                      const QString& numberFilter,
                                                                      TDeliveryNoteList& into) {
    return m_repositories->Documents.OpenDeliveryNoteListForView(partnerFilter, numberFilter, into);
}

std::unique_ptr<TListReader> TDataAccess::OpenDeliveryNoteListForPage(const QString& partnerFilter,
                                                                      const QString& numberFilter,
                                                                      TDeliveryNoteList& into) {
    return m_repositories->Documents.OpenDeliveryNoteListForPage(partnerFilter, numberFilter, into);
}

bool TDataAccess::CheckDeliveryNoteNumberUnique(int32_t id, const QString& deliveryNoteNumber) {
    // Takes the note's own id as well as the number, so the repository can tell the note itself
    // apart from another note with the same number.
    return m_repositories->Documents.CheckDeliveryNoteNumberUnique(id, deliveryNoteNumber);
}

void TDataAccess::PutDeliveryNote(TDeliveryNote& note) {
    m_repositories->Documents.PutDeliveryNote(note);
}

void TDataAccess::SetDeliveryNote(TDeliveryNote& note) {
    // Both Put and Set take the note by non-const reference, unlike SetStockItem.
    m_repositories->Documents.SetDeliveryNote(note);
}

void TDataAccess::InternalPutDeliveryNote(TDeliveryNote& note) {
    m_repositories->Documents.InternalPutDeliveryNote(note);
}

void TDataAccess::InternalSetDeliveryNote(TDeliveryNote& note) {
    m_repositories->Documents.InternalSetDeliveryNote(note);
}

std::unique_ptr<TPrescription> TDataAccess::MapPrescriptionFromResultset(const QSqlQuery& query) {
    return m_repositories->Documents.MapPrescriptionFromResultset(query);
}

std::unique_ptr<TPrescription> TDataAccess::GetPrescription(int32_t id) {
    return m_repositories->Documents.GetPrescription(id);
}

std::unique_ptr<TPrescriptionList> TDataAccess::GetPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                           const QString& patientFilter) {
    return m_repositories->Documents.GetPrescriptionListForView(tttRef, idFilter, patientFilter);
}

std::unique_ptr<TListReader> TDataAccess::OpenPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                      const QString& patientFilter,
                                                                      TPrescriptionList& into) {
    return m_repositories->Documents.OpenPrescriptionListForView(tttRef, idFilter, patientFilter, into);
}

bool TDataAccess::IsPrescriptionIdExists(const QString& prescriptionId) {
    return m_repositories->Documents.IsPrescriptionIdExists(prescriptionId);
}

void TDataAccess::PutPrescription(TPrescription& prescription) {
    m_repositories->Documents.PutPrescription(prescription);
}

void TDataAccess::SetPrescription(TPrescription& prescription) {
    m_repositories->Documents.SetPrescription(prescription);
}

void TDataAccess::DeletePrescription(const TPrescription& prescription) {
    // The delete takes a const reference; the put and set methods around it take non-const ones.
    m_repositories->Documents.DeletePrescription(prescription);
}

void TDataAccess::InternalPutPrescription(TPrescription& prescription) {
    m_repositories->Documents.InternalPutPrescription(prescription);
}

void TDataAccess::InternalSetPrescription(TPrescription& prescription) {
    m_repositories->Documents.InternalSetPrescription(prescription);
}

// ---- Patients and doctor seals ----

std::unique_ptr<TPatient> TDataAccess::MapPatientFromResultset(const QSqlQuery& query) {
    // Patients and doctor seals are both served by the Patients repository. Patients are looked up
    // by their text id, and seals by their seal number.
    return m_repositories->Patients.MapPatientFromResultset(query);
}

std::unique_ptr<TPatient> TDataAccess::GetPatient(const QString& id) {
    return m_repositories->Patients.GetPatient(id);
}

std::unique_ptr<TPatientList> TDataAccess::GetPatientListFiltered(const QString& nameFilter, const QString& idFilter) {
    return m_repositories->Patients.GetPatientListFiltered(nameFilter, idFilter);
}

bool TDataAccess::IsPatientIdExists(const QString& id) {
    // Two separate existence checks are forwarded for patient ids, IsPatientIdExists and
    // IsLivePatientIdExists; which rows each counts is decided in the repository.
    return m_repositories->Patients.IsPatientIdExists(id);
}

bool TDataAccess::IsLivePatientIdExists(const QString& id) {
    return m_repositories->Patients.IsLivePatientIdExists(id);
}

void TDataAccess::PutPatient(const TPatient& patient) {
    m_repositories->Patients.PutPatient(patient);
}

void TDataAccess::SetPatient(const TPatient& patient) {
    m_repositories->Patients.SetPatient(patient);
}

void TDataAccess::DeletePatient(const TPatient& patient) {
    m_repositories->Patients.DeletePatient(patient);
}

std::unique_ptr<TDoctorSeal> TDataAccess::MapDoctorSealFromResultset(const QSqlQuery& query) {
    return m_repositories->Patients.MapDoctorSealFromResultset(query);
}

std::unique_ptr<TDoctorSeal> TDataAccess::GetDoctorSeal(const QString& sealNumber) {
    return m_repositories->Patients.GetDoctorSeal(sealNumber);
}

std::unique_ptr<TDoctorSealList> TDataAccess::GetDoctorSealListFiltered(const QString& nameFilter,
                                                                        const QString& sealNumberFilter) {
    return m_repositories->Patients.GetDoctorSealListFiltered(nameFilter, sealNumberFilter);
}

bool TDataAccess::IsSealNumberExists(const QString& sealNumber) {
    return m_repositories->Patients.IsSealNumberExists(sealNumber);
}

bool TDataAccess::IsLiveSealNumberExists(const QString& sealNumber) {
    return m_repositories->Patients.IsLiveSealNumberExists(sealNumber);
}

void TDataAccess::PutDoctorSeal(const TDoctorSeal& seal) {
    m_repositories->Patients.PutDoctorSeal(seal);
}

void TDataAccess::SetDoctorSeal(const TDoctorSeal& seal) {
    m_repositories->Patients.SetDoctorSeal(seal);
}

void TDataAccess::DeleteDoctorSeal(const TDoctorSeal& seal) {
    m_repositories->Patients.DeleteDoctorSeal(seal);
}

// ---- Monthly report bookkeeping ----

TReportRowValuesList TDataAccess::GetStockItemListForPrescriptionReport(TDateTime start, TDateTime end,
                                                                        TNotReportableList& notReportable) {
    // Returns the report rows and also fills notReportable through the reference, so one call
    // yields both results.
    return m_repositories->Reports.GetStockItemListForPrescriptionReport(start, end, notReportable);
}

void TDataAccess::UpdateReportedPrescription(int32_t id) {
    // Marks a single prescription; UpdateReportedPrescriptions below takes a whole list of ids in
    // one call.
    m_repositories->Reports.UpdateReportedPrescription(id);
}

void TDataAccess::UpdateReportedPrescriptions(const QList<int32_t>& ids) {
    m_repositories->Reports.UpdateReportedPrescriptions(ids);
}

void TDataAccess::UpdateUnReportedPrescriptions(TDateTime startDate) {
    m_repositories->Reports.UpdateUnReportedPrescriptions(startDate);
}

int32_t TDataAccess::GetNextPrescriptionReportSerial(TDateTime day) {
    // The day is passed through as given; the serial is whatever the repository counts for it.
    return m_repositories->Reports.GetNextPrescriptionReportSerial(day);
}

void TDataAccess::PutPrescriptionReport(const TPrescriptionReport& report) {
    m_repositories->Reports.PutPrescriptionReport(report);
}

bool TDataAccess::IsPrescriptionReportRecorded(const QString& reportPath) {
    return m_repositories->Reports.IsPrescriptionReportRecorded(reportPath);
}

// ---- Maintenance ----

void TDataAccess::GetTableNames(QStringList& list) {
    // Fills the caller's list instead of returning a new one.
    m_repositories->Maintenance.GetTableNames(list);
}

void TDataAccess::ReindexTables(IMaintenanceProgress& progress) {
    // Progress is reported through the caller's IMaintenanceProgress, which must stay alive for
    // the whole call.
    m_repositories->Maintenance.ReindexTables(progress);
}
