#pragma once

#include "core/base/EKalvoError.h"
#include "core/base/TDateTime.h"
#include "core/base/TLogArg.h"
#include "core/base/TLogHelper.h"
#include "core/business/TNameValueItemList.h"
#include "core/persistence/TBNORow.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TSqlStatement.h"
#include "core/reporting/TNotReportable.h"
#include "core/reporting/TReportRowValues.h"
#include "core/stock/TExpirationFilter.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class TClock;
struct TLoginFailure;
class TSettings;
class TUser;
class TUserList;
class TClientMessageItem;
class TClientMessageList;
class TKalvoSettings;
class IMaintenanceProgress;
class TDatabase;
struct TRepositories;

// The single gateway between the business objects and the database of the data folder
// (one SQLite file, Kalvo.db, in DataPath). It owns the database (TDatabase: connection, transactions, dialect)
// and one repository per table family, and hands each operation to the repository of its family.
class TDataAccess {
public:
    // The database file inside the data folder.
    static constexpr const char* DatabaseFileName = TDatabaseCreator::DatabaseFileName;

    // Creation event of the data module: keeps the settings and configures the connection. The clock stamps
    // LastModified (null: the system clock).
    explicit TDataAccess(const TSettings& settings, std::shared_ptr<const TClock> clock = nullptr);
    ~TDataAccess();
    TDataAccess(const TDataAccess&) = delete;
    TDataAccess& operator=(const TDataAccess&) = delete;

    // Closes the connection and points it at the data folder of the settings; the next query reopens it.
    void Configure();
    // Full path of the database file.
    QString DatabasePath() const;
    // The open connection; opens it on first use. A missing database is created when the settings give
    // the administrator's first password; otherwise, and for a file that is not a Kalvo database,
    // EDatabaseError with a Hungarian message.
    QSqlDatabase Connection();
    // A free-standing query on the connection; the caller prepares, uses and drops it.
    QSqlQuery CreateQuery();
    // Last auto-increment value issued for the table ("StockItem" or "StockItem.db"); 0 when none yet.
    int32_t GetLastAutoIncValue(const QString& tableName);

    // Runs the work in one write transaction (BEGIN IMMEDIATE) and commits; when the work throws,
    // rolls back and throws the same exception on. Transactions are never nested.
    template <class Work> decltype(auto) InTransaction(Work&& work) {
        BeginTransaction();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                CommitTransaction();
            } else {
                decltype(auto) result = work();
                CommitTransaction();
                return result;
            }
        } catch (...) {
            RollbackTransaction();
            throw;
        }
    }
    bool InTransaction() const;

    // Who and when of the audit columns: the logged-in user's Id (0 while nobody is) and the clock.
    void SetCurrentUserId(int32_t userId);
    int32_t CurrentUserId() const;
    void SetClock(std::shared_ptr<const TClock> clock);
    const TClock& Clock() const;

    // The expiry choice of the stock views (ExpirationFilter); any other code filters nothing.
    static constexpr int32_t ExpirationFilterAll = TExpirationFilter::All;
    static constexpr int32_t ExpirationFilterNotExpired = TExpirationFilter::NotExpired;
    static constexpr int32_t ExpirationFilterExpiring = TExpirationFilter::Expiring;
    static constexpr int32_t ExpirationFilterExpired = TExpirationFilter::Expired;
    // One row of table BNO as stored.
    using TBNORow = ::TBNORow;

    // The operations of the table families, each handed to its repository; what each does is written there.

    // ---- Institution settings and the translation table (TSettingsRepository) ----
    std::unique_ptr<TKalvoSettings> MapKalvoSettingFromResultset(const QSqlQuery& query);
    std::unique_ptr<TKalvoSettings> GetKalvoSetting();
    bool IsKalvoSettingExists();
    void PutKalvoSetting(const TKalvoSettings& settings);
    void SetKalvoSetting(const TKalvoSettings& settings);
    std::unique_ptr<TClientMessageItem> MapClientMessageFromResultset(const QSqlQuery& query);
    bool IsClientMessageExists(const QString& messageType, const QString& language, const QString& componentText);
    void AddClientMessage(const QString& messageType, const QString& language, const QString& componentText);
    std::unique_ptr<TClientMessageList> LoadClientMessageList();

    // ---- Users and code tables (TUserRepository) ----
    std::unique_ptr<TUser> MapUserFromResultset(const QSqlQuery& query);
    std::unique_ptr<TUser> Login(const QString& loginName, const QString& password);
    std::unique_ptr<TUserList> GetUserListFiltered(const QString& nameFilter, const QString& loginNameFilter);
    std::unique_ptr<TUser> GetUserByLoginName(const QString& loginName);
    std::unique_ptr<TUser> GetUser(int32_t id);
    void SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired);
    void SetUserMustChangePassword(int32_t userId, bool mustChangePassword);
    TLoginFailure GetLoginFailure(const QString& loginName);
    void SetLoginFailure(const QString& loginName, const TLoginFailure& failure);
    void DeleteLoginFailure(const QString& loginName);
    void SetUser(const TUser& user);
    void SetUserLastLogin(const TUser& user);
    void PutUser(const TUser& user);
    void DeleteUser(const TUser& user);
    void SetUserClosedLogin(int32_t userId, bool isClosedLogin);
    std::unique_ptr<TCountryCodeList> GetCountryCodeList();
    std::unique_ptr<TNationalityList> GetNationalityList();
    std::unique_ptr<TIdentityTypeList> GetIdentityTypeList();
    std::unique_ptr<TTransactionTypeList> GetTransactionTypeList();
    std::unique_ptr<TCountryCode> MapCountryCodeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TNationality> MapNationalityFromResultset(const QSqlQuery& query);
    std::unique_ptr<TIdentityType> MapIdentityTypeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TTransactionType> MapTransactionTypeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TNameValueItemList> GetCodeTableRows(const class TCodeTable& table);
    bool IsCodeExists(const class TCodeTable& table, const QString& code);
    void PutCode(const class TCodeTable& table, const QString& code, const QString& name);
    int SetCodeActive(const class TCodeTable& table, const QString& code, bool active);

    // ---- Medicines and disease codes (TMedicineRepository) ----
    std::unique_ptr<class TMedicine> MapMedicineFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TMedicine> GetMedicine(int32_t id);
    std::unique_ptr<class TMedicine> GetActiveMedicine(const QString& ttt);
    std::unique_ptr<class TMedicineList> GetMedicineListFiltered(const QString& code, const QString& name,
                                                                 const QString& tk, const QString& atc);
    void SetMedicine(const class TMedicine& medicine);
    void PutMedicine(const class TMedicine& medicine);
    std::unique_ptr<class TMedicineList> GetActiveMedicineKeyList();
    void StoreMedicines(const QList<const class TMedicine*>& medicines);
    std::unique_ptr<class TBNO> MapBNOFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TBNOList> GetActualBNOList(const QString& codeFilter, const QString& nameFilter);
    std::unique_ptr<class TBNOList> GetBNOList(const QString& codeList);
    QList<TBNORow> GetBNORows();
    void StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates);

    // ---- Stock lines, levels and views (TStockRepository) ----
    std::unique_ptr<class TMedicineReportList> GetMedicineReportList(int32_t tttRef, bool onlyPositive,
                                                                     bool onlyExpired, TDateTime stockDate);
    std::unique_ptr<class TStockItem> MapStockItemFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TStockItem> GetStockItem(int32_t id);
    void FillStockItemListForDeliveryNote(int32_t deliveryNoteId, class TStockItemList& list);
    std::unique_ptr<class TStockItemList> GetStockItemListForDeliveryNote(int32_t deliveryNoteId);
    void FillStockItemListForPrescription(int32_t prescriptionId, class TStockItemList& list);
    std::unique_ptr<class TStockItemList> GetStockItemListForView(int32_t tttRef);
    std::unique_ptr<class TListReader> OpenStockItemListForView(int32_t tttRef, class TStockItemList& into);
    std::unique_ptr<class TStockItemList> GetActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                    TDateTime stockDate, int32_t expirationFilter);
    std::unique_ptr<class TListReader> OpenActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                  TDateTime stockDate, int32_t expirationFilter,
                                                                  class TStockItemList& into);
    std::unique_ptr<class TStockQuantityItemList> GetAvailableStockQuantityItemList(int32_t tttRef, bool onlyPositive,
                                                                                    int32_t expirationFilter);
    std::unique_ptr<class TStockOfOtherInstituteViewItemList>
    GetStockListOfOtherInstituteItemsFiltered(int32_t tttRef, const QString& deliveryNameFilter,
                                              const QString& deliveryNoteNumberFilter, bool onlyOutstanding);
    std::unique_ptr<class TListReader>
    OpenStockListOfOtherInstituteItems(int32_t tttRef, const QString& deliveryNameFilter,
                                       const QString& deliveryNoteNumberFilter, bool onlyOutstanding,
                                       class TStockOfOtherInstituteViewItemList& into);
    std::unique_ptr<class TStockQuantityItemList>
    GetQuantityListOfStocksDeliveredFotOtherInstitute(int32_t batchId, int32_t tttRef, bool onlyOutstanding);
    double GetAvailableStock(int32_t tttRef);
    double GetAvailableStock(int32_t tttRef, TDateTime expirationDate);
    QList<struct TStockLevelPoint> GetStockLevelHistory(int32_t tttRef);
    bool CheckExpiredStockExists(bool onlyPositive);
    bool CheckUnprescriptedStockExists(bool onlyOutstanding);
    void PutStockItem(class TStockItem& item);
    void SetStockItem(const class TStockItem& item);
    void InternalPutStockItem(class TStockItem& item);
    void InternalSetStockItem(const class TStockItem& item);
    void DeleteStockItem(const class TStockItem& item);

    // ---- Counters (TSequenceRepository) ----
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey, const QString& subKey);
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey);
    void CommitSequence(const class TKalvoSequence& sequence);

    // ---- Delivery notes and prescriptions (TDocumentRepository) ----
    std::unique_ptr<class TDeliveryNote> MapDeliveryNoteFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TDeliveryNote> GetDeliveryNote(int32_t id, bool withLines);
    std::unique_ptr<class TDeliveryNoteList> GetDeliveryNoteListForView(const QString& partnerFilter,
                                                                        const QString& numberFilter);
    std::unique_ptr<class TListReader> OpenDeliveryNoteListForView(const QString& partnerFilter,
                                                                   const QString& numberFilter,
                                                                   class TDeliveryNoteList& into);
    std::unique_ptr<class TListReader> OpenDeliveryNoteListForPage(const QString& partnerFilter,
                                                                   const QString& numberFilter,
                                                                   class TDeliveryNoteList& into);
    bool CheckDeliveryNoteNumberUnique(int32_t id, const QString& deliveryNoteNumber);
    void PutDeliveryNote(class TDeliveryNote& note);
    void SetDeliveryNote(class TDeliveryNote& note);
    void InternalPutDeliveryNote(class TDeliveryNote& note);
    void InternalSetDeliveryNote(class TDeliveryNote& note);
    std::unique_ptr<class TPrescription> MapPrescriptionFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TPrescription> GetPrescription(int32_t id);
    std::unique_ptr<class TPrescriptionList> GetPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                        const QString& patientFilter);
    std::unique_ptr<class TListReader> OpenPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                   const QString& patientFilter,
                                                                   class TPrescriptionList& into);
    bool IsPrescriptionIdExists(const QString& prescriptionId);
    void PutPrescription(class TPrescription& prescription);
    void SetPrescription(class TPrescription& prescription);
    void DeletePrescription(const class TPrescription& prescription);
    void InternalPutPrescription(class TPrescription& prescription);
    void InternalSetPrescription(class TPrescription& prescription);

    // ---- Patients and doctor seals (TPatientRepository) ----
    std::unique_ptr<class TPatient> MapPatientFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TPatient> GetPatient(const QString& id);
    std::unique_ptr<class TPatientList> GetPatientListFiltered(const QString& nameFilter, const QString& idFilter);
    bool IsPatientIdExists(const QString& id);
    bool IsLivePatientIdExists(const QString& id);
    void PutPatient(const TPatient& patient);
    void SetPatient(const TPatient& patient);
    void DeletePatient(const TPatient& patient);
    std::unique_ptr<class TDoctorSeal> MapDoctorSealFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TDoctorSeal> GetDoctorSeal(const QString& sealNumber);
    std::unique_ptr<class TDoctorSealList> GetDoctorSealListFiltered(const QString& nameFilter,
                                                                     const QString& sealNumberFilter);
    bool IsSealNumberExists(const QString& sealNumber);
    bool IsLiveSealNumberExists(const QString& sealNumber);
    void PutDoctorSeal(const TDoctorSeal& seal);
    void SetDoctorSeal(const TDoctorSeal& seal);
    void DeleteDoctorSeal(const TDoctorSeal& seal);

    // ---- Monthly report bookkeeping (TReportRepository) ----
    TReportRowValuesList GetStockItemListForPrescriptionReport(TDateTime start, TDateTime end,
                                                               TNotReportableList& notReportable);
    void UpdateReportedPrescription(int32_t id);
    void UpdateReportedPrescriptions(const QList<int32_t>& ids);
    void UpdateUnReportedPrescriptions(TDateTime startDate);
    int32_t GetNextPrescriptionReportSerial(TDateTime day);
    void PutPrescriptionReport(const class TPrescriptionReport& report);
    bool IsPrescriptionReportRecorded(const QString& reportPath);

    // ---- Maintenance (TMaintenanceRepository) ----
    void GetTableNames(QStringList& list);
    void ReindexTables(IMaintenanceProgress& progress);

    // Reading helpers of the mapping companions: a NULL column reads as 0, empty text or the zero date.
    static int32_t FieldInt(const QSqlQuery& query, const char* column);
    static double FieldFloat(const QSqlQuery& query, const char* column);
    static bool FieldBool(const QSqlQuery& query, const char* column);
    static QString FieldText(const QSqlQuery& query, const char* column);
    static TDateTime FieldDateTime(const QSqlQuery& query, const char* column);
    // A date-time column's value: NULL is the zero date; the storage format is read as the local wall time it
    // holds, other texts as TDateTime::FromStorageText reads them.
    static TDateTime DateTimeFromStorage(const QVariant& value);
    // Binding value of a date-time in the storage format.
    static QVariant DateTimeValue(TDateTime value);

    // Prepares a statement; a preparation failure raises EDatabaseError.
    QSqlQuery Prepare(const QString& statement);
    // Executes a prepared query; a failure raises EDatabaseError with the engine's text.
    static void Execute(QSqlQuery& query);

private:
    // The class text of every trace line written here.
    static constexpr const char* TraceClass = "TDataAccess";

    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TRepositories> m_repositories;
};
