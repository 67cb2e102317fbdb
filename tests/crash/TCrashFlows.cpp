/*
 * Runs the crash campaign's write flows against one campaign folder, each through the same
 * services the application uses. Prepare builds the folder from nothing; Run reopens it and
 * repeats one named flow. Open must run before any flow: it connects to the database, acts as the
 * administrator and loads the medicine ids that the stock and prescription flows pick from. Every
 * flow runs on a fixed clock. Keys, numbers and clock moments come from Next or from files already
 * on disk, so a run after a killed run never repeats them. Receipts, hand-overs, withdrawals and
 * redemptions note themselves in journal.txt before saving.
 */
#include "TCrashFlows.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/business/TUserRights.h"
#include "core/masterdata/TDoctorSeal.h"
#include "core/masterdata/TKalvoSequence.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TMedicine.h"
#include "core/masterdata/TPatient.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/prescriptions/TPrescription.h"
#include "core/prescriptions/TPrescriptionMode.h"
#include "core/services/TBNOImportService.h"
#include "core/services/TBackupService.h"
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TDoctorSealService.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TPatientService.h"
#include "core/services/TPerscriptionReportService.h"
#include "core/services/TPrescriptionService.h"
#include "core/services/TSequenceService.h"
#include "core/services/TStockItemService.h"
#include "core/services/TTesselImportService.h"
#include "core/services/TUserService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteLines.h"
#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>
#include <unistd.h>

namespace {
// Every flow works on one day: prescriptions of February are reported in March.
const QDate Today(2025, 3, 10);
// Redeemed prescriptions carry this date, so they fall into the February report that ReportYear
// and ReportMonth select.
const QDate ReportedDay(2025, 2, 12);
constexpr int ReportYear = 2025;
constexpr int ReportMonth = 2;
// Open keeps at most this many catalogue ids, and the stock flows each write at most one line per
// kept id.
constexpr int MedicineCount = 6;
const QString PatientTaj = QStringLiteral("123456788");
const QString SealNumber = QStringLiteral("54321");
// The administrator's password of a campaign folder (scripts/crash-campaign.sh logs in with it).
const QString AdminPassword = QStringLiteral("Kampany-Jelszo-2025");
// The backup of the prepared folder that the restore flow brings back.
const QString RestoreSource = QStringLiteral("restore-source.zip");

// Turns a plain date into the TDateTime that the service calls take.
TDateTime Day(const QDate& day) {
    return TDateTime::FromDate(day);
}

// "21", the year, "0", the seal, a running number, "1", and the check digit (weights 3, 1, 3, 1, ...).
QString PrescriptionIdentifier(int number) {
    // Example with number 7: the body is "21250" + "54321" + "000007" + "1", which gives
    // "212505432100000071". Numbers wrap at a million, so 1000007 gives the same running part as
    // 7.
    const QString body = QStringLiteral("21250") + SealNumber +
                         QStringLiteral("%1").arg(number % 1000000, 6, 10, QLatin1Char('0')) + QLatin1Char('1');
    // For the body above, the even positions sum to 17, times 3 is 51, and the odd positions add
    // 16, for 67 in all.
    int sum = 0;
    for (int i = 0; i < body.size(); ++i)
        sum += body.at(i).digitValue() * (i % 2 == 0 ? 3 : 1);
    // Only the last digit of the sum is appended, so 67 makes the identifier end in 7.
    return body + QString::number(sum % 10);
}

// The one patient every prescription names. Prepare saves it, and SavePrescription gets it again
// each time.
TPatient Patient() {
    return TPatient(PatientTaj, QLatin1String(TPatient::HungarianNationality), QLatin1String(TPatient::TajIdentityType),
                    QString(), QStringLiteral("Kovács Éva"), TPatient::GenderFemale, TDateTime::FromYmd(1950, 4, 2));
}

// The doctor seal whose number also appears inside every prescription identifier.
TDoctorSeal Seal() {
    return TDoctorSeal(SealNumber, QStringLiteral("Dr. Nagy Péter"), QStringLiteral("0"));
}
} // namespace

// The clock starts at 09:30 on Today. AdvanceClock, Backup and Restore later move it within that
// day.
TCrashFlows::TCrashFlows(const QString& folder)
    : m_folder(folder),
      m_clock(std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(Today, QTime(9, 30))))) {}

TCrashFlows::~TCrashFlows() = default;

// Run's table uses the same names, so a name printed here can be passed straight back to it.
QStringList TCrashFlows::FlowNames() {
    return {QStringLiteral("receipt"),
            QStringLiteral("handover"),
            QStringLiteral("withdrawal"),
            QStringLiteral("correction"),
            QStringLiteral("takeback"),
            QStringLiteral("redeem"),
            QStringLiteral("prescription-correction"),
            QStringLiteral("prescription-cancel"),
            QStringLiteral("opening-stock"),
            QStringLiteral("catalogue-import"),
            QStringLiteral("bno-import"),
            QStringLiteral("report-create"),
            QStringLiteral("report-export"),
            QStringLiteral("report-merge"),
            QStringLiteral("settings-save"),
            QStringLiteral("user-save"),
            QStringLiteral("backup"),
            QStringLiteral("restore")};
}

// Can be called again: each call rebuilds the settings, data access and settings service, and
// reloads the medicine list.
void TCrashFlows::Open() {
    // The settings file has to point at this copy's data folder before TSettings reads it.
    WriteSettingsFile();
    m_settings = std::make_unique<TSettings>(m_folder.filePath(QStringLiteral("Kalvo.ini")), m_folder.path());
    m_dataAccess = std::make_unique<TDataAccess>(*m_settings, m_clock);
    // The administrator created with the data folder becomes the current user. If that user is not
    // found, the returned pointer is dereferenced without a check.
    m_dataAccess->SetCurrentUserId(
        m_dataAccess->GetUserByLoginName(QLatin1String(TDatabaseCreator::AdminLoginName))->Id);
    m_settingsService = std::make_unique<TKalvoSettingsService>(*m_dataAccess);
    // The ids come in ascending order, so every Open on the same catalogue yields the same
    // medicines in the same order.
    QSqlQuery query = m_dataAccess->Prepare(QStringLiteral("select Id from TTT order by Id"));
    TDataAccess::Execute(query);
    // Cleared first so that a second Open does not add the ids again.
    m_medicines.clear();
    // Stops at MedicineCount rows. A smaller catalogue leaves fewer ids.
    while (query.next() && m_medicines.size() < MedicineCount)
        m_medicines << query.value(0).toInt();
}

// Writes a single line, for example "Data=/tmp/c/campaign/Data", below the [Application] heading.
void TCrashFlows::WriteSettingsFile() {
    // The folder is copied for every kill: the settings name the data folder of this copy. Left alone when it
    // already does, so that a read-only folder can still be opened.
    const QByteArray text = "[Application]\nData=" + m_folder.absoluteFilePath(QStringLiteral("Data")).toUtf8() + "\n";
    QFile ini(m_folder.filePath(QStringLiteral("Kalvo.ini")));
    // An existing file is read first. When its content is the same text byte for byte, nothing is
    // written.
    if (ini.open(QIODevice::ReadOnly) && ini.readAll() == text)
        return;
    // The read handle is closed before reopening. WriteOnly then truncates the file and writes it
    // again whole.
    ini.close();
    // A short write is treated like a failed open.
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size())
        throw EFileError(QStringLiteral("A beállítófájl nem írható: %1").arg(ini.fileName()));
}

// Each line is tab-separated: kind, key, line count and operation id. For example
// "note\tSZ-5\t6\t<receipt id>".
void TCrashFlows::Journal(const QString& kind, const QString& key, int lines, int32_t operation) {
    // On the disk before the save starts: a check after a kill must know every document that may exist.
    QFile file(m_folder.filePath(QStringLiteral("journal.txt")));
    // Append keeps the entries of earlier runs. flush and fsync must both succeed before the save
    // may begin.
    if (!file.open(QIODevice::Append) ||
        file.write(QStringLiteral("%1\t%2\t%3\t%4\n").arg(kind, key).arg(lines).arg(operation).toUtf8()) < 0 ||
        !file.flush() || ::fsync(file.handle()) != 0)
        throw EFileError(QStringLiteral("A napló nem írható: %1").arg(file.fileName()));
}

// Reads SQLite's own counter, so it works only for tables declared AUTOINCREMENT. A table with no
// counter row yet gives 1.
int TCrashFlows::Next(const QString& table) {
    // Identifiers only grow (AUTOINCREMENT), so a key made of them is new even after a killed save.
    QSqlQuery query = m_dataAccess->Prepare(
        QStringLiteral("select coalesce(max(seq), 0) + 1 from sqlite_sequence where name = '%1'").arg(table));
    // The aggregate always returns one row, so the fallback to 1 applies only if no row is read.
    TDataAccess::Execute(query);
    // Example: when the DeliveryNote counter stands at 4, the result is 5. Receipt then numbers
    // its note "SZ-5".
    return query.next() ? query.value(0).toInt() : 1;
}

// Expects a folder with no data folder yet. fixtureFolder must hold the tessel catalogue files
// that CatalogueImport reads.
void TCrashFlows::Prepare(const QString& fixtureFolder) {
    QDir().mkpath(m_folder.filePath(QStringLiteral("Output")));
    // Creates the database with the campaign password as the administrator's password, stamped
    // with the clock's 09:30.
    TDatabaseCreator::CreateDataFolder(m_folder.absoluteFilePath(QStringLiteral("Data")), AdminPassword,
                                       m_clock->Now());
    // Open needs the data folder that was just created, and it writes Kalvo.ini to point at it.
    Open();
    // The administrator logs in to "kalvoctl check" after each kill, on any day the campaign runs.
    m_dataAccess->SetUserPassword(m_dataAccess->CurrentUserId(), TPasswordHash::HashForStorage(AdminPassword),
                                  TDateTime::FromYmd(2099, 12, 31));
    // With the password valid until 2099 and no change demanded, the check can log in without a
    // prompt.
    m_dataAccess->SetUserMustChangePassword(m_dataAccess->CurrentUserId(), false);
    // The reference is to the service's held settings. The fields below change them in place, and
    // SaveSettings stores them.
    TKalvoSettings& settings = m_settingsService->GetSettings();
    settings.CountryCode = QStringLiteral("01");
    settings.PartnerCode = QStringLiteral("0417");
    // The "#0" suffix here and on DealerAddress starts the serial that SettingsSave counts up. The
    // two must match for the check.
    settings.PartnerName = QStringLiteral("Kampány Kórház #0");
    settings.DealerCode = QStringLiteral("2315");
    settings.DealerAddress = QStringLiteral("1135 Budapest, Szabolcs utca 33. #0");
    settings.Indication = QLatin1String(TKalvoSettings::DefaultIndication);
    settings.WorkStationID = QUuid(QStringLiteral("{6f1c2a52-8d0e-4c1b-9a57-3c2d1e0b7a64}"));
    // The sequence flows and the report flows later read these codes.
    m_settingsService->SaveSettings();

    // Patients, seals and stock refer to catalogue ids, so the catalogue and BNO codes come before
    // them.
    CatalogueImport(fixtureFolder);
    BnoImport();
    // Patient and seal are saved in one transaction, so the database holds both or neither.
    m_dataAccess->InTransaction([&] {
        TPatientService::SavePatient(*m_dataAccess, Patient());
        TDoctorSealService::SaveDoctorSeal(*m_dataAccess, Seal());
    });
    // This second Open comes after the catalogue import. It reloads m_medicines with the imported
    // ids that the stock flows need.
    Open();
    // Three opening-stock lines. Next advances between them, so they can fall on different
    // medicines.
    for (int i = 0; i < 3; ++i)
        OpeningStock();
    // Hand-over and redemption need stock, and TakeBack needs an earlier hand-over.
    Receipt();
    HandOver();
    // Next gives the id the prescription row is about to get, so that id also becomes its number
    // in the identifier.
    Redeem(Next(QStringLiteral("Prescription")));
    // The backup the restore flow brings back, made of the folder as prepared.
    TBackupService(*m_dataAccess, *m_settings).Backup(m_folder.absoluteFilePath(RestoreSource));
}

// fixtureFolder is used only by the catalogue-import flow. A repeat of zero or less runs nothing,
// but an unknown name still throws.
void TCrashFlows::Run(const QString& flow, int repeat, const QString& fixtureFolder) {
    // Each run starts from what is on disk. This also reloads the medicine list of the copied
    // folder.
    Open();
    // The lambdas capture this object and fixtureFolder by reference. They are called only within
    // this method.
    const QHash<QString, std::function<void()>> flows{
        {QStringLiteral("receipt"), [&] { Receipt(); }},
        {QStringLiteral("handover"), [&] { HandOver(); }},
        {QStringLiteral("withdrawal"), [&] { Withdrawal(); }},
        {QStringLiteral("correction"), [&] { ReceiptCorrection(); }},
        {QStringLiteral("takeback"), [&] { TakeBack(); }},
        {QStringLiteral("redeem"), [&] { Redeem(Next(QStringLiteral("Prescription"))); }},
        {QStringLiteral("prescription-correction"), [&] { PrescriptionCorrection(); }},
        {QStringLiteral("prescription-cancel"), [&] { PrescriptionCancel(); }},
        {QStringLiteral("opening-stock"), [&] { OpeningStock(); }},
        {QStringLiteral("catalogue-import"), [&] { CatalogueImport(fixtureFolder); }},
        {QStringLiteral("bno-import"), [&] { BnoImport(); }},
        {QStringLiteral("report-create"), [&] { ReportCreate(false); }},
        {QStringLiteral("report-export"), [&] { ReportCreate(true); }},
        {QStringLiteral("report-merge"), [&] { ReportMerge(); }},
        {QStringLiteral("settings-save"), [&] { SettingsSave(); }},
        {QStringLiteral("user-save"), [&] { UserSave(); }},
        {QStringLiteral("backup"), [&] { Backup(); }},
        {QStringLiteral("restore"), [&] { Restore(); }},
    };
    const auto found = flows.constFind(flow);
    if (found == flows.constEnd())
        throw EKalvoError(QStringLiteral("Ismeretlen folyamat: %1").arg(flow));
    for (int i = 0; i < repeat; ++i)
        (*found)();
}

// Example: with the DeliveryNote counter at 4, the note is "SZ-5". It has one line of 40 packs per
// loaded medicine, delivered yesterday and traded today.
void TCrashFlows::Receipt() {
    const QString number = QStringLiteral("SZ-%1").arg(Next(QStringLiteral("DeliveryNote")));
    // The UndefinedId marks a new note. The empty dates and text after the trade date are left
    // unset.
    TDeliveryNote note(TDeliveryNote::UndefinedId(), QStringLiteral("Medifarm Kft."), QStringLiteral("1097 Budapest"),
                       QStringLiteral("Kampány Kórház"), QStringLiteral("1135 Budapest"), number,
                       Day(Today.addDays(-1)), Day(Today), TDateTime(), QString());
    // Receipt lines carry no batch or stock reference. They create the stock that later flows pick
    // from.
    for (const int32_t medicine : m_medicines) {
        TStockItem* line = note.StockItems.AddNew();
        line->OperationRef = TOperationTypes::DeliveryNoteReceipt;
        line->TTTRef = medicine;
        line->ExpirationDate = TDateTime::FromYmd(2027, 6, 30);
        line->Quantity = 40;
        line->CreationDate = m_clock->Now();
    }
    // The journal entry is written before the save, so after a kill the check knows the expected
    // line count.
    Journal(QStringLiteral("note"), number, note.StockItems.Count(), TOperationTypes::DeliveryNoteReceipt);
    // A receipt takes no reservation: its number comes from Next, not from a sequence.
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess,
                                           TOperationTypes::GetOperationType(TOperationTypes::DeliveryNoteReceipt),
                                           note, nullptr, Day(Today));
}

// For each loaded medicine, hands over up to 2 packs from the first available non-expired pick to
// another institution. Medicines with no stock add no line.
void TCrashFlows::HandOver() {
    const TOperationType operation = TOperationTypes::GetOperationType(TOperationTypes::IssueToOtherInstitute);
    TDeliveryNote note;
    // The note's sender and receiver defaults come from the operation's kind and the institution's
    // settings, and the lines below replace the receiver.
    TDeliveryNoteMode(operation.Kind).FillNewNoteParties(note, m_settingsService->GetSettings());
    note.DeliveryName = QStringLiteral("Városi Rendelőintézet");
    note.DeliveryAddress = QStringLiteral("2600 Vác, Március 15. tér 4.");
    note.DeliveryDate = Day(Today);
    note.TradeDate = Day(Today);
    // The reserved sequence number names the note, and the same reservation goes to
    // SaveDeliveryNote.
    const auto reservation = TSequenceService::GetSequence(*m_dataAccess, operation);
    note.DeliveryNoteNumber = reservation->GetNumberText(m_settingsService->GetSettings());
    for (const int32_t medicine : m_medicines) {
        auto picks =
            m_dataAccess->GetAvailableStockQuantityItemList(medicine, true, TDataAccess::ExpirationFilterNotExpired);
        if (!picks || picks->Count() == 0)
            continue;
        // Only the first pick gets a quantity. Example: 1.5 packs available gives 1.5, and 40
        // available gives 2.
        picks->GetItem(0)->SelectedQuantity = std::min(picks->GetItem(0)->AvailableQuantity, 2.0);
        TDeliveryNoteLines::AddPickedLines(note, *picks, operation.Id, m_clock->Now());
    }
    // The count is taken after medicines with no stock were skipped, so it matches what the save
    // writes.
    Journal(QStringLiteral("note"), note.DeliveryNoteNumber, note.StockItems.Count(), operation.Id);
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, operation, note, reservation.get(), Day(Today));
}

// The same as HandOver, except for the reason text and 1 pack per medicine. ExpirationFilterAll
// lets expired stock be withdrawn as well.
void TCrashFlows::Withdrawal() {
    const TOperationType operation = TOperationTypes::GetOperationType(TOperationTypes::Withdrawal);
    TDeliveryNote note;
    TDeliveryNoteMode(operation.Kind).FillNewNoteParties(note, m_settingsService->GetSettings());
    note.DeliveryDate = Day(Today);
    note.TradeDate = Day(Today);
    note.DeliveryReason = QStringLiteral("Sérült csomagolás");
    const auto reservation = TSequenceService::GetSequence(*m_dataAccess, operation);
    note.DeliveryNoteNumber = reservation->GetNumberText(m_settingsService->GetSettings());
    for (const int32_t medicine : m_medicines) {
        auto picks = m_dataAccess->GetAvailableStockQuantityItemList(medicine, true, TDataAccess::ExpirationFilterAll);
        if (!picks || picks->Count() == 0)
            continue;
        picks->GetItem(0)->SelectedQuantity = std::min(picks->GetItem(0)->AvailableQuantity, 1.0);
        TDeliveryNoteLines::AddPickedLines(note, *picks, operation.Id, m_clock->Now());
    }
    Journal(QStringLiteral("note"), note.DeliveryNoteNumber, note.StockItems.Count(), operation.Id);
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, operation, note, reservation.get(), Day(Today));
}

// Throws when no receipt or receipt correction has been saved yet.
void TCrashFlows::ReceiptCorrection() {
    // The newest receipt: one pack fewer of its first medicine arrived than the note said.
    QSqlQuery query = m_dataAccess->Prepare(
        QStringLiteral("select max(DeliveryNoteRef) from StockItem where OperationRef in (%1, %2)")
            .arg(TOperationTypes::DeliveryNoteReceipt)
            .arg(TOperationTypes::DeliveryNoteReceiptModification));
    TDataAccess::Execute(query);
    if (!query.next() || query.value(0).isNull())
        throw EKalvoError(QStringLiteral("Nincs javítható bevételezés."));
    // Loads the whole note with its lines, so the save writes the note again with the first line
    // changed.
    std::unique_ptr<TDeliveryNote> note = m_dataAccess->GetDeliveryNote(query.value(0).toInt(), true);
    TStockItem* line = note->StockItems.GetItem(0);
    // The line's operation becomes the modified-line form of its current one.
    line->OperationRef = TDeliveryNoteMode::ModifiedLineOperation(line->OperationRef);
    // Example: 40 becomes 39. A line already at 1 stays at 1, so the quantity never drops below
    // one pack.
    line->Quantity = std::max(1.0, line->Quantity - 1);
    const TOperationType correction =
        TOperationTypes::GetOperationType(TDeliveryNoteMode::CorrectionOperation(TOperationTypes::DeliveryNoteReceipt));
    // The correction keeps its old number, so it needs no reservation and no journal entry.
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, correction, *note, nullptr, Day(Today));
}

// Tries twice. When the newest hand-over's first batch has nothing left to take back, a new
// hand-over is made and the search runs again. If the second search also finds nothing, the method
// returns after two hand-overs and no take-back.
void TCrashFlows::TakeBack() {
    // One pack of the first medicine of the newest hand-over comes back; a fresh hand-over when nothing is left.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The highest note id with a hand-over line is taken as the newest hand-over.
        QSqlQuery query =
            m_dataAccess->Prepare(QStringLiteral("select max(DeliveryNoteRef) from StockItem where OperationRef = %1")
                                      .arg(TOperationTypes::IssueToOtherInstitute));
        TDataAccess::Execute(query);
        if (query.next() && !query.value(0).isNull()) {
            std::unique_ptr<TDeliveryNote> note = m_dataAccess->GetDeliveryNote(query.value(0).toInt(), true);
            const int32_t batchId = note->FirstBatchId();
            // Lists what the first batch of that note delivered to the other institution and what
            // can still come back.
            auto rows = m_dataAccess->GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, 0, true);
            if (rows && rows->Count() > 0) {
                rows->GetItem(0)->SelectedQuantity = 1;
                // The id is reset so that the loaded note is saved as a new take-back note, and
                // the hand-over stays as it is.
                TBaseIdentifiedBusinessItem::ResetId(*note);
                // Builds the note's lines from the selected row, as a take-back dated Today.
                TDeliveryNoteLines::SetResumeLines(*note, *rows, batchId, TOperationTypes::ResumeFromOtherInstitute,
                                                   Day(Today), m_clock->Now());
                TDeliveryNoteService::SaveResumeDeliveryNote(*m_dataAccess, *note, batchId);
                return;
            }
        }
        // Reached both when no hand-over exists and when the newest one has no rows left.
        HandOver();
    }
}

// number picks the medicine and fills the identifier. Example: 7 with six medicines uses index 1.
// The method returns the Id the prescription holds after SavePrescription.
int32_t TCrashFlows::Redeem(int number) {
    // Needs a non-empty m_medicines, so Open must have loaded at least one id.
    auto picks = m_dataAccess->GetAvailableStockQuantityItemList(m_medicines.at(number % m_medicines.size()), true,
                                                                 TDataAccess::ExpirationFilterNotExpired);
    // With no unexpired stock left for that medicine, a receipt adds 40 packs, and the pick is
    // made again.
    if (!picks || picks->Count() == 0) {
        Receipt();
        picks = m_dataAccess->GetAvailableStockQuantityItemList(m_medicines.at(number % m_medicines.size()), true,
                                                                TDataAccess::ExpirationFilterNotExpired);
    }
    const TDateTime redeemed = Day(ReportedDay);
    // Prescribed three days before ReportedDay and redeemed on it. The ten-digit field for 7 is
    // "0000100007". "A0000" is the first code that BnoImport writes.
    TPrescription prescription(TPrescription::UndefinedId(), PrescriptionIdentifier(number), QString(), QString(),
                               PatientTaj, QStringLiteral("Kovács Éva"), m_clock->Now(), Day(ReportedDay.addDays(-3)),
                               redeemed, redeemed,
                               QString::number(100000 + number).rightJustified(10, QLatin1Char('0')), QString(),
                               QStringLiteral("A0000"), SealNumber, QStringLiteral("T0"), false);
    // Lines are added until 2 packs are requested. Each line takes at most 1 pack from its pick,
    // so full picks give two lines.
    double requested = 0;
    for (int i = 0; i < picks->Count() && requested < 2; ++i) {
        const TStockQuantityItem* pick = picks->GetItem(i);
        TStockItem* line = prescription.StockItems.AddNew();
        line->StockItemRef = pick->StockItemRef;
        line->BatchId = pick->BatchId;
        line->TTTRef = pick->TTTRef;
        line->ExpirationDate = pick->ExpirationDate;
        line->OperationRef = TOperationTypes::Prescription;
        // A pick with 0.5 packs gives a 0.5 line, so more than two lines can be needed to reach 2.
        line->Quantity = std::min(1.0, pick->AvailableQuantity);
        line->StockDate = redeemed;
        line->CreationDate = m_clock->Now();
        requested += line->Quantity;
    }
    // Journalled under the identifier, with the line count that SavePrescription is about to
    // write.
    Journal(QStringLiteral("prescription"), prescription.PrescriptionId, prescription.StockItems.Count(),
            TOperationTypes::Prescription);
    // requested is the sum of the line quantities built above.
    TPrescriptionService::SavePrescription(*m_dataAccess, TPrescriptionMode(TPrescriptionMode::KindRedemption),
                                           prescription, Patient(), Seal(), requested);
    return prescription.Id;
}

// The correction is saved through the correction mode, with the copied line's full quantity as the
// amount requested.
void TCrashFlows::PrescriptionCorrection() {
    // A new prescription, then its first line given back in full.
    const int32_t id = Redeem(Next(QStringLiteral("Prescription")));
    // The saved prescription is loaded again so that its lines carry the stored stock and batch
    // references.
    std::unique_ptr<TPrescription> stored = TPrescriptionService::GetPrescription(*m_dataAccess, id);
    TPrescription corrected(*stored, false);
    const TStockItem* first = stored->StockItems.GetItem(0);
    // The new line starts as a full copy of the first stored line, including its quantity.
    TStockItem* line = corrected.StockItems.AddNew();
    *line = *first;
    // The id is reset so that the line is stored as a new row, not as an update of the original.
    TBaseIdentifiedBusinessItem::ResetId(*line);
    line->OperationRef = TOperationTypes::PrescriptionCorrection;
    TPrescriptionService::SavePrescription(*m_dataAccess, TPrescriptionMode(TPrescriptionMode::KindCorrection),
                                           corrected, Patient(), Seal(), line->Quantity);
}

void TCrashFlows::PrescriptionCancel() {
    // Redeems a new prescription, loads it again and deletes it.
    const int32_t id = Redeem(Next(QStringLiteral("Prescription")));
    TPrescriptionService::DeletePrescription(*m_dataAccess, *TPrescriptionService::GetPrescription(*m_dataAccess, id));
}

// Puts 50 packs of one medicine on stock, dated 40 days before Today (29 January), expiring at the
// end of 2026.
void TCrashFlows::OpeningStock() {
    TStockItem line;
    line.OperationRef = TOperationTypes::OpeningStock;
    // Next rotates through the medicines. Example: counter 9 with six medicines gives index 3.
    line.TTTRef = m_medicines.at(Next(QStringLiteral("StockItem")) % m_medicines.size());
    line.ExpirationDate = TDateTime::FromYmd(2026, 12, 31);
    line.Quantity = 50;
    line.CreationDate = m_clock->Now();
    TStockItemService::PutOpeningStock(*m_dataAccess, *m_settingsService, line, Day(Today.addDays(-40)));
}

// The choice of file depends on the current TTT row count.
void TCrashFlows::CatalogueImport(const QString& fixtureFolder) {
    // The small file and its changed version in turn, so that every run writes.
    QSqlQuery query = m_dataAccess->Prepare(QStringLiteral("select count(*) from TTT"));
    TDataAccess::Execute(query);
    // An odd count selects the changed file, and an even or unreadable count selects the small
    // one.
    const bool changed = query.next() && query.value(0).toInt() % 2 == 1;
    TTesselImportService import(*m_dataAccess, QDir(fixtureFolder)
                                                   .filePath(changed ? QStringLiteral("tessel/tessel_changed.mdb")
                                                                     : QStringLiteral("tessel/tessel_small.mdb")));
    import.SetBatchSize(2);
    import.Execute();
}

// Writes bno.csv only on the first call, then imports the same file on every call.
void TCrashFlows::BnoImport() {
    const QString fileName = m_folder.filePath(QStringLiteral("bno.csv"));
    if (!QFile::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EFileError(QStringLiteral("A BNO-lista nem írható: %1").arg(fileName));
        file.write("KOD10;NEV;ERV_VEGE\n");
        // The same padded number fills both placeholders. Example: i = 7 gives "A0007;Betegség
        // 0007;20301231".
        for (int i = 0; i < 200; ++i)
            file.write(QStringLiteral("A%1;Betegség %1;20301231\n").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
    }
    TBNOImportService::Import(*m_dataAccess, fileName);
}

// Report runs and kills leave the PrescriptionReport counter ahead, so each call moves the clock
// further.
void TCrashFlows::AdvanceClock() {
    // A report run's folder is named after the minute and second: each run gets its own, also after a kill.
    const int run = Next(QStringLiteral("PrescriptionReport"));
    // Example: counter 5 sets the clock to 09:30:05.
    m_clock->SetNow(TDateTime::FromDateTime(QDateTime(Today, QTime(9, 30)).addSecs(run)));
}

// exportFile chooses CreateReportExport over CreateReport, both for the reported year and month.
void TCrashFlows::ReportCreate(bool exportFile) {
    // Something new to report in every run.
    Redeem(Next(QStringLiteral("Prescription")));
    AdvanceClock();
    // Released before GetSettings, so the report reads the settings again rather than the copy
    // held from before.
    m_settingsService->ReleaseSettings();
    TPerscriptionReportService service(*m_dataAccess, m_settingsService->GetSettings(),
                                       m_folder.filePath(QStringLiteral("Output")), ReportYear, ReportMonth, 4, 1);
    if (exportFile)
        service.CreateReportExport();
    else
        service.CreateReport();
}

// Ends by merging the month's reports from the Output folder, after one more redemption and
// another clock step.
void TCrashFlows::ReportMerge() {
    // Another workstation of the network exports a prescription of the month; its file is put into the period
    // folder (under a temporary name first, as a careful user's copy would be), then this workstation merges.
    Redeem(Next(QStringLiteral("Prescription")));
    AdvanceClock();
    m_settingsService->ReleaseSettings();
    // A copy, so the other workstation id never reaches the settings this workstation saves.
    TKalvoSettings other = m_settingsService->GetSettings();
    other.WorkStationID = QUuid(QStringLiteral("{0b7a6f1c-2a52-4c1b-8d0e-9a573c2d1e64}"));
    const QString output = m_folder.filePath(QStringLiteral("Output"));
    // Exports with the other id, so the file looks like one from a second workstation.
    TPerscriptionReportService exporter(*m_dataAccess, other, output, ReportYear, ReportMonth, 4, 1);
    exporter.CreateReportExport();
    const QString exported = exporter.Report().ExportFileName;
    const QString imported = exporter.Report().PeriodFolder() + QFileInfo(exported).fileName();
    // A .part file left by a killed copy is removed first, because QFile::copy does not overwrite.
    const QString partial = imported + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(exported, partial))
        throw EFileError(QStringLiteral("Az export-állomány nem másolható: %1").arg(exported));
    // QFile::rename does not replace an existing target, so an earlier import of the same name is
    // removed first.
    QFile::remove(imported);
    QFile::rename(partial, imported);

    // A second redemption after the other workstation's export gives this workstation something of
    // its own to merge.
    Redeem(Next(QStringLiteral("Prescription")));
    AdvanceClock();
    TPerscriptionReportService merge(*m_dataAccess, m_settingsService->GetSettings(), output, ReportYear, ReportMonth,
                                     4, 1);
    merge.MergeReports();
}

void TCrashFlows::SettingsSave() {
    // Two fields carry the same serial, so a check sees whether the row was saved whole.
    TKalvoSettings& settings = m_settingsService->GetSettings();
    // Reads the number after '#'. Example: "Kampány Kórház #0" gives serial 1. A name without '#'
    // also gives 1.
    const int serial = settings.PartnerName.section(QLatin1Char('#'), 1).toInt() + 1;
    settings.PartnerName = QStringLiteral("Kampány Kórház #%1").arg(serial);
    settings.DealerAddress = QStringLiteral("1135 Budapest, Szabolcs utca 33. #%1").arg(serial);
    // Saves both fields together. The check compares them, so a row saved in part shows up.
    m_settingsService->SaveSettings();
}

// Adds a new user each call. Serial, name, login and password all come from the Users counter, so
// they never collide.
void TCrashFlows::UserSave() {
    const int serial = Next(QStringLiteral("Users"));
    TUser user(m_clock->Now());
    user.Name = QStringLiteral("Kampány Felhasználó %1").arg(serial);
    user.LoginName = QStringLiteral("kampany%1").arg(serial);
    user.PasswordHash = TPasswordHash::HashForStorage(QStringLiteral("Kampany-%1-Jelszo").arg(serial));
    // The expiry is still ahead of Today, and the user must change the password at first login.
    user.PasswordExpired = TDateTime::FromYmd(2026, 1, 1);
    user.Rights = RightStockHandling;
    user.MustChangePassword = true;
    TUserService::PutUser(*m_dataAccess, user);
}

// The Backup folder is created on demand.
void TCrashFlows::Backup() {
    // Each backup gets a name of its own, also after a killed one: the moment moves on by the backups kept.
    const QDir folder(m_folder.absoluteFilePath(QStringLiteral("Backup")));
    QDir().mkpath(folder.path());
    // Counts every zip already there, including a partial one left by a kill.
    const int made = static_cast<int>(folder.entryList({QStringLiteral("*.zip")}, QDir::Files).size());
    // Example: two zips set the clock to 12:00:02. The first backup is taken at 12:00:00.
    m_clock->SetNow(TDateTime::FromDateTime(QDateTime(Today, QTime(12, 0)).addSecs(made)));
    TBackupService service(*m_dataAccess, *m_settings);
    service.Backup(folder.filePath(TBackupService::ArchiveName(m_clock->Now().ToDateTime())));
}

// Always restores the backup that Prepare made of the freshly prepared folder.
void TCrashFlows::Restore() {
    // The replaced database is kept under a name made of the moment: each restore gets a moment of its own.
    const int kept = static_cast<int>(QDir(m_folder.absoluteFilePath(QStringLiteral("Data")))
                                          .entryList({QStringLiteral("Kalvo-visszaallitas-elott-*")}, QDir::Files)
                                          .size());
    // Example: with no kept database yet, the clock is set to 14:00:00, and with one it is set to
    // 14:00:01.
    m_clock->SetNow(TDateTime::FromDateTime(QDateTime(Today, QTime(14, 0)).addSecs(kept)));
    TBackupService(*m_dataAccess, *m_settings).Restore(m_folder.absoluteFilePath(RestoreSource));
}
