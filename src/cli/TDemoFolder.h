#pragma once

#include "core/base/TDateTime.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

class TDataAccess;
class TFixedClock;
class TKalvoSettingsService;

// Fills a new data folder with believable demo data through the program's own services, as if the institution
// had worked with it for some months: institution settings, a medicine catalogue, disease codes, patients,
// doctor seals, users with different rights, receipts, hand-overs and take-backs, withdrawals, corrections and
// redeemed prescriptions. Everything but the passwords follows from the seed.
class TDemoFolder {
public:
    struct TOptions {
        QString DataPath;
        int Months = 3;
        uint32_t Seed = 1;
        int PrescriptionsPerMonth = 40;
        // The day the folder is made on; the data ends before its month.
        QDate Today;
    };
    // A demo user and the password made for it, to be shown once.
    struct TAccount {
        QString LoginName;
        QString Password;
    };

    static constexpr int MedicineCount = 300;
    static constexpr int PatientCount = 30;
    static constexpr int SealCount = 10;

    explicit TDemoFolder(TOptions options);
    ~TDemoFolder();
    TDemoFolder(const TDemoFolder&) = delete;
    TDemoFolder& operator=(const TDemoFolder&) = delete;

    // Called with one line of progress for the user.
    std::function<void(const QString&)> OnProgress;

    // Makes the folder (refused, nothing touched, when it already holds a database) and fills it. The
    // prescriptions fill the given number of whole months before today's month; every month but the last is
    // reported into the folder's Output subfolder.
    void Create();
    const QList<TAccount>& Accounts() const { return m_accounts; }
    // Identifiers not yet used, valid for a prescription redeemed today on the first doctor seal, so that the
    // first redemption by hand needs no identifier of a real prescription; with the seal's number and name.
    QStringList FreePrescriptionIds(int count) const;
    QString FirstSealText() const;

    // The nine-digit TAJ number whose first eight digits are given: the ninth is the weighted sum of the others
    // (3, 7, 3, 7, ...) modulo 10.
    static QString TajWithCheckDigit(const QString& eightDigits);
    // An outpatient prescription identifier of the seal (five digits) and a running number.
    static QString PrescriptionIdentifier(int year, const QString& seal, int number);
    // A password of 14 letters and digits from the system's random source, never from the seed.
    static QString NewPassword();

private:
    struct TMedicineInfo {
        int32_t Id;
        QString Name;
    };
    struct TPerson {
        QString Id;
        QString Name;
        int32_t Gender;
        TDateTime BirthDate;
    };
    struct TSeal {
        QString Number;
        QString Name;
    };

    int Random(int low, int high);
    void Progress(const QString& text);
    void SetDay(const QDate& day);
    void CreateSettings();
    void CreateUsers();
    void CreateCatalogue();
    void ImportDiseaseCodes();
    void CreatePatientsAndSeals();
    void PutOpeningStock();
    void Receive(const QDate& day, int number);
    void HandOver(const QDate& day);
    void TakeBack(const QDate& day);
    void Withdraw(const QDate& day);
    void CorrectLastReceipt(const QDate& day);
    bool Redeem(const QDate& day, int number);
    void Report(int year, int month);
    TDateTime ExpiryAfter(const QDate& day, int months) const;

    TOptions m_options;
    std::mt19937 m_random;
    std::shared_ptr<TFixedClock> m_clock;
    std::unique_ptr<class QTemporaryDir> m_iniFolder;
    std::unique_ptr<class TSettings> m_settings;
    std::unique_ptr<TDataAccess> m_dataAccess;
    std::unique_ptr<TKalvoSettingsService> m_settingsService;
    QList<TAccount> m_accounts;
    QList<TMedicineInfo> m_medicines;
    // The part of the catalogue the institution keeps in stock.
    QList<TMedicineInfo> m_stocked;
    QList<TPerson> m_patients;
    QList<TSeal> m_seals;
    QStringList m_diseaseCodes;
    QList<int32_t> m_handOverNotes;
    int32_t m_lastReceipt = -1;
    int m_prescriptionNumber = 0;
};
