#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataAccess;
class TFixedClock;
class TKalvoSettingsService;
class TSettings;

// The write flows of the crash campaign on one campaign folder: the settings file "Kalvo.ini" naming the data
// folder "Data", the report folder "Output" and "journal.txt", where every flow notes a document's key, line
// count and operation before it saves the document, so that a check after a kill knows what a whole document holds.
class TCrashFlows {
public:
    explicit TCrashFlows(const QString& folder);
    ~TCrashFlows();
    TCrashFlows(const TCrashFlows&) = delete;
    TCrashFlows& operator=(const TCrashFlows&) = delete;

    // The names of the flows, as Run takes them.
    static QStringList FlowNames();

    // A new campaign folder: the data folder with the institution, a small catalogue, patients, a doctor seal,
    // opening stock, a receipt and a hand-over (to take back from), and one redeemed prescription.
    void Prepare(const QString& fixtureFolder);
    // One flow, repeated the given number of times. Unknown names raise EKalvoError.
    void Run(const QString& flow, int repeat, const QString& fixtureFolder);

private:
    void Open();
    void AdvanceClock();
    void WriteSettingsFile();
    void Journal(const QString& kind, const QString& key, int lines, int32_t operation);
    int Next(const QString& counter);

    void Receipt();
    void HandOver();
    void Withdrawal();
    void ReceiptCorrection();
    void TakeBack();
    int32_t Redeem(int number);
    void PrescriptionCorrection();
    void PrescriptionCancel();
    void OpeningStock();
    void CatalogueImport(const QString& fixtureFolder);
    void BnoImport();
    void ReportCreate(bool exportFile);
    void ReportMerge();
    void SettingsSave();
    void UserSave();
    void Backup();
    void Restore();

    QDir m_folder;
    std::shared_ptr<TFixedClock> m_clock;
    std::unique_ptr<TSettings> m_settings;
    std::unique_ptr<TDataAccess> m_dataAccess;
    std::unique_ptr<TKalvoSettingsService> m_settingsService;
    QList<int32_t> m_medicines;
};
