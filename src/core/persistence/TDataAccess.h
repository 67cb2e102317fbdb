#pragma once

#include "core/base/EKalvoError.h"
#include "core/base/TDateTime.h"
#include "core/base/TLogArg.h"
#include "core/base/TLogHelper.h"
#include "core/business/TNameValueItemList.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/persistence/TSqlStatement.h"
#include "core/reporting/TNotReportable.h"
#include "core/reporting/TReportRecord.h"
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

// The single gateway between the business objects and the database of the data folder
// (one SQLite file, Kalvo.db, in DataPath). Implemented in one .cpp file per table family.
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
    bool InTransaction() const { return m_inTransaction; }

    // Who and when of the audit columns: the logged-in user's Id (0 while nobody is) and the clock.
    void SetCurrentUserId(int32_t userId) { m_currentUserId = userId; }
    int32_t CurrentUserId() const { return m_currentUserId; }
    void SetClock(std::shared_ptr<const TClock> clock);
    const TClock& Clock() const { return *m_clock; }

    // Translation table (ClientMessage).
    std::unique_ptr<TClientMessageItem> MapClientMessageFromResultset(const QSqlQuery& query);
    bool IsClientMessageExists(const QString& messageType, const QString& language, const QString& componentText);
    void AddClientMessage(const QString& messageType, const QString& language, const QString& componentText);
    std::unique_ptr<TClientMessageList> LoadClientMessageList();

    // Users.
    std::unique_ptr<TUser> MapUserFromResultset(const QSqlQuery& query);
    // The non-deleted user of that login name (as typed: no trimming, no case change) whose stored password
    // matches, or null. On success, in one transaction: LastLoginDate := now, and a legacy MD5 digest is
    // replaced by an Argon2id hash of the same password. A suspended user (IsClosedLogin) is returned as found,
    // nothing stamped: refusing it is the caller's part.
    std::unique_ptr<TUser> Login(const QString& loginName, const QString& password);
    // Non-deleted users whose Name and LoginName contain the filters, letter case ignored; empty: no filter.
    std::unique_ptr<TUserList> GetUserListFiltered(const QString& nameFilter, const QString& loginNameFilter);
    // The non-deleted user whose LoginName equals the argument without regard to case; null when none.
    std::unique_ptr<TUser> GetUserByLoginName(const QString& loginName);
    // The user of that Id (deleted or not); null when none.
    std::unique_ptr<TUser> GetUser(int32_t id);
    void SetUserPassword(int32_t userId, const QString& passwordHash, TDateTime passwordExpired);
    // Whether the user must set an own password at the next login.
    void SetUserMustChangePassword(int32_t userId, bool mustChangePassword);
    // The failed logins under a login name (as typed, known user or not) since its last successful one; none
    // (count 0) when there is no row.
    TLoginFailure GetLoginFailure(const QString& loginName);
    // Stores the failures of the login name, inserting its row when it has none.
    void SetLoginFailure(const QString& loginName, const TLoginFailure& failure);
    // Forgets the failures of the login name (after a successful login).
    void DeleteLoginFailure(const QString& loginName);
    void SetUser(const TUser& user);
    void SetUserLastLogin(const TUser& user);
    void PutUser(const TUser& user);
    void DeleteUser(const TUser& user);
    // Suspends (true) or re-admits (false) the user's logins; audit columns stamped.
    void SetUserClosedLogin(int32_t userId, bool isClosedLogin);

    // Code tables, in the store's order; every code, disabled ones with IsActive false (the windows offer only
    // the active ones for new entries and still show a stored disabled one).
    std::unique_ptr<TCountryCodeList> GetCountryCodeList();
    std::unique_ptr<TNationalityList> GetNationalityList();
    std::unique_ptr<TIdentityTypeList> GetIdentityTypeList();
    std::unique_ptr<TTransactionTypeList> GetTransactionTypeList();
    std::unique_ptr<TCountryCode> MapCountryCodeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TNationality> MapNationalityFromResultset(const QSqlQuery& query);
    std::unique_ptr<TIdentityType> MapIdentityTypeFromResultset(const QSqlQuery& query);
    std::unique_ptr<TTransactionType> MapTransactionTypeFromResultset(const QSqlQuery& query);
    // Maintenance of a code table (table and columns from the fixed TCodeTable descriptions, never typed):
    // every code ordered by code; whether the code is stored; a new active code; enabling or disabling one
    // (the number of rows changed).
    std::unique_ptr<TNameValueItemList> GetCodeTableRows(const class TCodeTable& table);
    bool IsCodeExists(const class TCodeTable& table, const QString& code);
    void PutCode(const class TCodeTable& table, const QString& code, const QString& name);
    int SetCodeActive(const class TCodeTable& table, const QString& code, bool active);

    // ---- Institution settings (TDataAccessSettings.cpp) ----
    // The one settings row (KalvoSetting). Created is written by the insert and never read back.
    std::unique_ptr<TKalvoSettings> MapKalvoSettingFromResultset(const QSqlQuery& query);
    // The first row, or null while there is none.
    std::unique_ptr<TKalvoSettings> GetKalvoSetting();
    bool IsKalvoSettingExists();
    // Inserts the row with its identifying codes and workstation identity; the opening stock date stays empty.
    void PutKalvoSetting(const TKalvoSettings& settings);
    // Updates what may change after the first save: dealer code and address, indication, name and opening stock
    // date. County code, partner code and workstation identity keep their stored values.
    void SetKalvoSetting(const TKalvoSettings& settings);

    // ---- Medicines and the catalogue import (TDataAccessMedicines.cpp) ----
    // Table TTT. Elaborated names keep the forward declarations inside this section.
    std::unique_ptr<class TMedicine> MapMedicineFromResultset(const QSqlQuery& query);
    // The row with the Id, or null.
    std::unique_ptr<class TMedicine> GetMedicine(int32_t id);
    // The row of the product code with the latest QAV_VEGE (even when not yet valid), or null.
    std::unique_ptr<class TMedicine> GetActiveMedicine(const QString& ttt);
    // The products valid today (by the data module's clock); every non-empty filter narrows by "contains",
    // the name filter without regard to case.
    std::unique_ptr<class TMedicineList> GetMedicineListFiltered(const QString& code, const QString& name,
                                                                 const QString& tk, const QString& atc);
    // Updates every column of the row with the medicine's Id; QAV_KSZFORMULA becomes -1.
    void SetMedicine(const class TMedicine& medicine);
    // Inserts the medicine; the store gives the new row its ID, which is not read back.
    void PutMedicine(const class TMedicine& medicine);
    // The import's bulk forms, one prepared statement for many rows (inside the caller's transaction).
    // The active row of every code (latest QAV_VEGE; of equal ones the lowest ID, as GetActiveMedicine finds it),
    // with only ID, SOURCE_ID, QAV_TTT and QAV_VEGE read: all the update rule looks at.
    std::unique_ptr<class TMedicineList> GetActiveMedicineKeyList();
    // Writes the medicines in their order: one with an Id of 0 or less is inserted (PutMedicine), any other
    // updated (SetMedicine). A failing row raises EDatabaseError; the rows before it are written.
    void StoreMedicines(const QList<const class TMedicine*>& medicines);

    // ---- Disease codes, stock and numbering (TDataAccessStock.cpp, TDataAccessSequence.cpp) ----
    // Stock levels are sums of Quantity times the Multiplier of the line's operation (StockOperationType).
    // The expiry choice of the stock views (ExpirationFilter), under the names the queries' callers know.
    static constexpr int32_t ExpirationFilterAll = TExpirationFilter::All;
    static constexpr int32_t ExpirationFilterNotExpired = TExpirationFilter::NotExpired;
    static constexpr int32_t ExpirationFilterExpiring = TExpirationFilter::Expiring;
    static constexpr int32_t ExpirationFilterExpired = TExpirationFilter::Expired;

    std::unique_ptr<class TBNO> MapBNOFromResultset(const QSqlQuery& query);
    // The codes valid without end (ERV_VEGE "29991231") whose code and name contain the filters (either case).
    std::unique_ptr<class TBNOList> GetActualBNOList(const QString& codeFilter, const QString& nameFilter);
    // The codes named in a comma-separated list (blanks ignored), whatever their validity.
    std::unique_ptr<class TBNOList> GetBNOList(const QString& codeList);

    // Stock per medicine up to the stock day (0: today), with the medicine's catalogue row; tttRef <= 0: all.
    // onlyPositive leaves out levels not above 0, onlyExpired medicines whose earliest expiry is after today.
    std::unique_ptr<class TMedicineReportList> GetMedicineReportList(int32_t tttRef, bool onlyPositive,
                                                                     bool onlyExpired, TDateTime stockDate);

    // Null when the row's Id is null (an aggregate over no lines).
    std::unique_ptr<class TStockItem> MapStockItemFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TStockItem> GetStockItem(int32_t id);
    // Clears the list and fills it with every line of the note, in order of writing.
    void FillStockItemListForDeliveryNote(int32_t deliveryNoteId, class TStockItemList& list);
    std::unique_ptr<class TStockItemList> GetStockItemListForDeliveryNote(int32_t deliveryNoteId);
    // Clears the list and fills it with the prescription's lines, cancelled ones left out, in order of writing.
    void FillStockItemListForPrescription(int32_t prescriptionId, class TStockItemList& list);
    // Lines summed (without multiplier) per operation, delivery note, medicine and expiry; cancelled lines left
    // out; tttRef <= 0: every medicine. Each row carries the group's newest Id.
    // Newest group last.
    std::unique_ptr<class TStockItemList> GetStockItemListForView(int32_t tttRef);
    // The same rows read a portion at a time into the list, for the stock window.
    std::unique_ptr<class TListReader> OpenStockItemListForView(int32_t tttRef, class TStockItemList& into);
    // The stock level per medicine and expiry day as of the stock day (0: today), in Quantity, in order of expiry
    // (then medicine); Id is the group's newest line, StockDate its latest stock day, the other keys are empty.
    std::unique_ptr<class TStockItemList> GetActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                    TDateTime stockDate, int32_t expirationFilter);
    std::unique_ptr<class TListReader> OpenActualStockListForView(int32_t tttRef, bool onlyPositive,
                                                                  TDateTime stockDate, int32_t expirationFilter,
                                                                  class TStockItemList& into);
    // The stock level of one medicine per expiry day, as AvailableQuantity (all dates, StockDate not looked at).
    std::unique_ptr<class TStockQuantityItemList> GetAvailableStockQuantityItemList(int32_t tttRef, bool onlyPositive,
                                                                                    int32_t expirationFilter);
    // Hand-overs to other institutions per batch and medicine: handed over, taken back, redeemed on the other
    // institution's prescriptions, still out. Both texts filter by "contains"; onlyOutstanding: still-out > 0.
    std::unique_ptr<class TStockOfOtherInstituteViewItemList>
    GetStockListOfOtherInstituteItemsFiltered(int32_t tttRef, const QString& deliveryNameFilter,
                                              const QString& deliveryNoteNumberFilter, bool onlyOutstanding);
    std::unique_ptr<class TListReader>
    OpenStockListOfOtherInstituteItems(int32_t tttRef, const QString& deliveryNameFilter,
                                       const QString& deliveryNoteNumberFilter, bool onlyOutstanding,
                                       class TStockOfOtherInstituteViewItemList& into);
    // One hand-over batch per medicine (tttRef <= 0: all) and expiry day, with the same four quantities.
    std::unique_ptr<class TStockQuantityItemList>
    GetQuantityListOfStocksDeliveredFotOtherInstitute(int32_t batchId, int32_t tttRef, bool onlyOutstanding);
    // Stock level of the medicine over all its lines (any StockDate); 0 without lines.
    double GetAvailableStock(int32_t tttRef);
    // The same for one expiry day.
    double GetAvailableStock(int32_t tttRef, TDateTime expirationDate);
    // The stock level of the medicine at the end of every day on which it moved (by StockDate), oldest first
    // (TDataAccessStockHistory.cpp).
    QList<struct TStockLevelPoint> GetStockLevelHistory(int32_t tttRef);
    // Whether any medicine and expiry day expires by today + MonthsBeforeWarnOnExpiredMedicine months
    // (onlyPositive: with a level above 0).
    bool CheckExpiredStockExists(bool onlyPositive);
    // Whether a hand-over to another institution is not yet redeemed in full DaysToPrescriptStockForOtherInstitute
    // days after its TradeDate.
    bool CheckUnprescriptedStockExists(bool onlyOutstanding);
    // In a transaction: InternalPutStockItem. On failure the line's StockItemRef and BatchId are as before.
    void PutStockItem(class TStockItem& item);
    // In a transaction: InternalSetStockItem.
    void SetStockItem(const class TStockItem& item);
    // Inserts the line inside the caller's transaction. An undefined StockItemRef becomes the line's own key
    // (a receipt line refers to itself), an undefined BatchId a new batch number; both are set on the object.
    // CreationDate is now; the new Id is not read back.
    void InternalPutStockItem(class TStockItem& item);
    // Updates every column but CreationDate.
    void InternalSetStockItem(const class TStockItem& item);
    void DeleteStockItem(const class TStockItem& item);

    // Counters (table Sequence). The next value of the counter (stored value + 1, or 1), nothing written.
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey, const QString& subKey);
    // The same with the empty sub-key (batch numbers).
    std::unique_ptr<class TKalvoSequence> GetSequence(const QString& sequenceKey);
    // Stores the sequence's value as the counter's current value (inserts the counter when it has no row).
    void CommitSequence(const class TKalvoSequence& sequence);
    // The counter of the stock batch numbers.
    static constexpr const char* BatchIdSequenceKey = "BATCH_ID";

    // ---- Delivery notes and prescriptions (TDataAccessDocuments.cpp) ----
    // A document and its lines are written in one transaction, with one new batch number for the lines whose
    // BatchId is undefined. When writing fails nothing of it stays, and the document's Id and the lines'
    // StockItemRef, BatchId, DeliveryNoteRef and PrescriptionRef are as they were before the call.
    std::unique_ptr<class TDeliveryNote> MapDeliveryNoteFromResultset(const QSqlQuery& query);
    // Deleted notes are found too; null when there is none.
    std::unique_ptr<class TDeliveryNote> GetDeliveryNote(int32_t id, bool withLines);
    // Notes not deleted whose issuing or receiving party and whose number contain the filters (either case),
    // each with all its lines.
    std::unique_ptr<class TDeliveryNoteList> GetDeliveryNoteListForView(const QString& partnerFilter,
                                                                        const QString& numberFilter);
    std::unique_ptr<class TListReader> OpenDeliveryNoteListForView(const QString& partnerFilter,
                                                                   const QString& numberFilter,
                                                                   class TDeliveryNoteList& into);
    // True when no other note not deleted has this number (compared exactly, except that blanks do not count);
    // id > 0 is the note being edited.
    bool CheckDeliveryNoteNumberUnique(int32_t id, const QString& deliveryNoteNumber);
    // Inserts the note (its new key into Id) and its lines.
    void PutDeliveryNote(class TDeliveryNote& note);
    // Updates the stored note, inserts its new lines (Id undefined), updates the others and deletes the stored
    // lines no longer in the list. A note that is not stored raises EDatabaseError.
    void SetDeliveryNote(class TDeliveryNote& note);
    // The two writes without a transaction of their own, for a caller that checks the stock and commits the
    // document number in the same transaction; the caller restores the in-memory values when it fails.
    void InternalPutDeliveryNote(class TDeliveryNote& note);
    void InternalSetDeliveryNote(class TDeliveryNote& note);

    // Null when the row's Id is null.
    std::unique_ptr<class TPrescription> MapPrescriptionFromResultset(const QSqlQuery& query);
    // With its lines, cancelled ones left out; null when there is none.
    std::unique_ptr<class TPrescription> GetPrescription(int32_t id);
    // Prescriptions with a line of a prescription operation, once per medicine (tttRef > 0: that medicine), whose
    // identifier and patient Id contain the filters, in order of creation; each entry with its medicine's lines
    // (cancelled ones left out, unless the medicine has no other, as an old prescription's correction), so its
    // FirstTTTRef is the medicine it stands for.
    std::unique_ptr<class TPrescriptionList> GetPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                        const QString& patientFilter);
    std::unique_ptr<class TListReader> OpenPrescriptionListForView(int32_t tttRef, const QString& idFilter,
                                                                   const QString& patientFilter,
                                                                   class TPrescriptionList& into);
    bool IsPrescriptionIdExists(const QString& prescriptionId);
    // Inserts the prescription (its new key into Id; CreationDate now) and its lines.
    void PutPrescription(class TPrescription& prescription);
    // Updates the stored prescription, inserts its new lines, updates the others and deletes the stored lines
    // (not cancelled ones) no longer in the list. A prescription that is not stored raises EDatabaseError.
    void SetPrescription(class TPrescription& prescription);
    // In one transaction: every line of the prescription, then the prescription.
    void DeletePrescription(const class TPrescription& prescription);
    // The two writes without a transaction of their own, for a caller that saves the patient and the doctor seal
    // in the same transaction; the caller restores the in-memory values when its transaction fails.
    void InternalPutPrescription(class TPrescription& prescription);
    void InternalSetPrescription(class TPrescription& prescription);

    // ---- Patients and doctor seals (TDataAccessPatients.cpp) ----
    // Keys are texts typed by the user. Rows are deleted softly: the Get and Is...Exists operations still see a
    // deleted row, the lists do not, and Set brings a deleted row back.
    std::unique_ptr<class TPatient> MapPatientFromResultset(const QSqlQuery& query);
    // Null when there is no such patient, or when its identity type has no row in IdentityType.
    std::unique_ptr<class TPatient> GetPatient(const QString& id);
    // Patients not deleted whose name and identity number contain the filters (either case, accented letters
    // too); an empty filter matches everything. Rows in the store's order.
    std::unique_ptr<class TPatientList> GetPatientListFiltered(const QString& nameFilter, const QString& idFilter);
    bool IsPatientIdExists(const QString& id);
    // True only for a patient that is not deleted: a new patient must not take such a one's number.
    bool IsLivePatientIdExists(const QString& id);
    void PutPatient(const TPatient& patient);
    void SetPatient(const TPatient& patient);
    void DeletePatient(const TPatient& patient);

    std::unique_ptr<class TDoctorSeal> MapDoctorSealFromResultset(const QSqlQuery& query);
    std::unique_ptr<class TDoctorSeal> GetDoctorSeal(const QString& sealNumber);
    std::unique_ptr<class TDoctorSealList> GetDoctorSealListFiltered(const QString& nameFilter,
                                                                     const QString& sealNumberFilter);
    bool IsSealNumberExists(const QString& sealNumber);
    // True only for a seal that is not deleted: a new seal must not take such a one's number.
    bool IsLiveSealNumberExists(const QString& sealNumber);
    void PutDoctorSeal(const TDoctorSeal& seal);
    void SetDoctorSeal(const TDoctorSeal& seal);
    void DeleteDoctorSeal(const TDoctorSeal& seal);

    // ---- Monthly report bookkeeping (TDataAccessReport.cpp) ----
    // The body of the monthly report: one record per prescription, formatted from its row by the formatter, with
    // the prescription's Id. A prescription enters when it is not yet reported and its day of care is not after
    // end (late ones are caught up), or when it is reported and its day of care lies from start to end (a month
    // reported again); only its lines of the prescription operations count, and one without such lines does not
    // enter. Values of several lines are aggregated by their maximum, quantities summed. Rows in Id order. A
    // prescription whose patient or doctor seal row is missing gets no record: it is appended to notReportable.
    TReportRecordList GetStockItemListForPrescriptionReport(class TReportRowFormatter& formatter, TDateTime start,
                                                            TDateTime end, TNotReportableList& notReportable);
    // Marks the prescription reported.
    void UpdateReportedPrescription(int32_t id);
    // The same for every Id of the list, through one prepared statement.
    void UpdateReportedPrescriptions(const QList<int32_t>& ids);
    // Late reporting: every prescription not yet reported, of type "T0" and cared for before the start day
    // becomes "T5".
    void UpdateUnReportedPrescriptions(TDateTime startDate);
    // The serial number the next report of the day's year gets: the largest stored one of that year plus 1, or 1.
    int32_t GetNextPrescriptionReportSerial(TDateTime day);
    // Inserts the bookkeeping row of a finished run; file names without their folder (an export has only the
    // export file, as its body file).
    void PutPrescriptionReport(const class TPrescriptionReport& report);
    // Whether a bookkeeping row names the folder (ReportPath as stored).
    bool IsPrescriptionReportRecorded(const QString& reportPath);

    // ---- Disease code list import (TDataAccessRedeem.cpp) ----
    // One row of table BNO as stored: code, name and last day of validity ("YYYYMMDD").
    struct TBNORow {
        QString Code10;
        QString Name;
        QString ValidTo;
    };
    // Every row of BNO, in the store's order.
    QList<TBNORow> GetBNORows();
    // Inserts the new rows and updates name and validity of every row of each changed code, with one prepared
    // statement each, inside the caller's transaction.
    void StoreBNORows(const QList<TBNORow>& inserts, const QList<TBNORow>& updates);

    // ---- End of the table families ----

    // ---- Maintenance (TDataAccessMaintenance.cpp) ----
    // Clears the list and fills it with the names of the tables of the database, in the catalogue's order.
    void GetTableNames(QStringList& list);
    // Rebuilds every index of every table, table by table, each in an exclusive transaction, reporting
    // (count, position from 1, table name) before each table. A table another connection holds locked ends the
    // run there with EDatabaseError; the tables before it stay rebuilt.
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

    void Open();
    void OpenMissingDatabase(const QString& path);
    void PrepareConnection(QSqlDatabase& db, const QString& path);
    void CloseConnection();
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    // The statement prepared, bound and executed; positioned before its first row.
    QSqlQuery Run(const TSqlStatement& statement);
    // True when the statement returns a row (existence tests; not traced).
    bool HasRows(const TSqlStatement& statement);

    // Trace of an operation: ENTER with the arguments (without parentheses when it takes none); RETURN when
    // it leaves normally.
    static void StartTrace(std::optional<TTraceScope>& trace, const char* operation, const TLogArgs& args) {
        if (args.isEmpty())
            trace.emplace(TraceClass, operation);
        else
            trace.emplace(TraceClass, operation, args);
    }
    // The argument of the mapping companions, which trace like the operations.
    static const TLogArgs& ResultsetArgs();

    template <class TItem> using TMapper = std::unique_ptr<TItem> (TDataAccess::*)(const QSqlQuery&);

    // Reads one object: the first row mapped by the companion, or null when there is none.
    template <class TItem>
    std::unique_ptr<TItem> ReadOne(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                   TMapper<TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        QSqlQuery query = Run(statement);
        std::unique_ptr<TItem> result;
        if (query.next())
            result = (this->*map)(query);
        trace->Result(result);
        return result;
    }

    // Reads a list: every row in result order mapped by the companion; rows it maps to null are left out.
    template <class TList, class TItem>
    std::unique_ptr<TList> ReadList(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                                    TMapper<TItem> map) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        auto list = std::make_unique<TList>();
        QSqlQuery query = Run(statement);
        while (query.next()) {
            std::unique_ptr<TItem> item = (this->*map)(query);
            if (item)
                list->Add(std::move(item));
        }
        trace->Result(list);
        return list;
    }

    // Runs a changing statement; returns the number of rows it changed.
    int Write(const char* operation, const TLogArgs& args, const TSqlStatement& statement) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        QSqlQuery query = Run(statement);
        return query.numRowsAffected();
    }
    // The same through a query prepared once per connection and kept for the next run of the same text. Writing a
    // stock line fires the triggers that keep the stock levels, and preparing those anew for every line costs
    // several times what running them does. Only for statements of fixed text that return no rows.
    int WriteKept(const char* operation, const TLogArgs& args, const TSqlStatement& statement) {
        std::optional<TTraceScope> trace;
        StartTrace(trace, operation, args);
        return RunKept(statement);
    }
    int RunKept(const TSqlStatement& statement);

    // Stock lines of a statement read a portion at a time into the list.
    std::unique_ptr<class TListReader> OpenStockItems(const TSqlStatement& statement, class TStockItemList& into);
    // Stock lines of a statement through the mapping of MapStockItemFromResultset, appended to the list.
    void ReadStockItems(const char* operation, const TLogArgs& args, const TSqlStatement& statement,
                        class TStockItemList& into);
    // The lines of many documents read together, a few statements for the whole list instead of one per document:
    // each line whose DeliveryNoteRef (byPrescription false) or PrescriptionRef is one of the Ids goes to take,
    // in order of writing; with leaveOutCancelled, lines of cancelling operations are left out.
    void
    ReadLinesOfDocuments(const QList<int32_t>& documentIds, bool byPrescription, bool leaveOutCancelled,
                         const std::function<void(int32_t documentId, std::unique_ptr<class TStockItem> line)>& take);
    // The condition of an expiry choice, with its :ExpirationCheckDate bound; nothing for "Minden tétel".
    void AddExpirationFilter(TSqlStatement& statement, int32_t expirationFilter);
    // Today plus MonthsBeforeWarnOnExpiredMedicine months.
    TDateTime ExpirationWarningDate() const;
    // The lines of a document written after the document's row: its key into each line, one new batch number for
    // the lines without one.
    void PutDocumentLines(class TStockItemList& lines, int32_t deliveryNoteRef, int32_t prescriptionRef);
    // The lines of a stored document brought in line with the given ones.
    void SyncDocumentLines(class TStockItemList& lines, const class TStockItemList& stored, int32_t deliveryNoteRef,
                           int32_t prescriptionRef);

    // LastModified: now, from the data module's clock.
    QVariant NowValue() const;

    const TSettings& m_settings;
    std::shared_ptr<const TClock> m_clock;
    int32_t m_currentUserId = 0;
    QString m_connectionName;
    QString m_dataPath;
    bool m_inTransaction = false;
    // The kept queries of WriteKept by their text; emptied before the connection closes or opens.
    QHash<QString, QSqlQuery> m_keptQueries;
};
