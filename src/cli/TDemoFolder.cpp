/*
 * Builds a new data folder holding a simulated history of several months, so the program can be
 * tried at once. The folder gets institution settings, an administrator and two more users, a
 * generated medicine catalogue, disease codes, patients, doctor seals and opening stock. Then,
 * working day by working day, it records receipts, hand-overs, take-backs, withdrawals, receipt
 * corrections, redeemed prescriptions and monthly reports. Create drives every step and calls them
 * in a fixed order. All steps share a fixed clock, which SetDay moves so each record carries its
 * demo date, and a generator seeded from the options that makes the choices. Lists that earlier
 * steps fill (catalogue, stocked medicines, patients, seals, disease codes, hand-over notes, last
 * receipt) are what later steps pick from; the logins made are gathered in m_accounts.
 */
#include "TDemoFolder.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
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
#include "core/services/TDeliveryNoteService.h"
#include "core/services/TDoctorSealService.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TPatientService.h"
#include "core/services/TPerscriptionReportService.h"
#include "core/services/TPrescriptionService.h"
#include "core/services/TSequenceService.h"
#include "core/services/TStockItemService.h"
#include "core/stock/TDeliveryNote.h"
#include "core/stock/TDeliveryNoteLines.h"
#include "core/stock/TDeliveryNoteMode.h"
#include "core/stock/TOperationTypes.h"
#include "core/stock/TStockItem.h"
#include "core/stock/TStockQuantityItemList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {
// Active ingredients with three strengths each; every one comes in each of the forms.
struct TIngredient {
    const char* Name;
    const char* Strengths[3];
};
// Nested in CreateCatalogue as ingredient, then strength, then form: 25 ingredients times 3
// strengths times 4 forms give the 300 catalogue items, and this order fixes their source Ids.
constexpr TIngredient Ingredients[] = {
    {"Paracetamol", {"125 mg", "500 mg", "1000 mg"}},  {"Ibuprofén", {"200 mg", "400 mg", "600 mg"}},
    {"Metamizol-nátrium", {"500 mg", "1 g", "2,5 g"}}, {"Amoxicillin", {"250 mg", "500 mg", "1000 mg"}},
    {"Metoprolol", {"25 mg", "50 mg", "100 mg"}},      {"Amlodipin", {"2,5 mg", "5 mg", "10 mg"}},
    {"Enalapril", {"5 mg", "10 mg", "20 mg"}},         {"Ramipril", {"2,5 mg", "5 mg", "10 mg"}},
    {"Atorvasztatin", {"10 mg", "20 mg", "40 mg"}},    {"Szimvasztatin", {"10 mg", "20 mg", "40 mg"}},
    {"Metformin", {"500 mg", "850 mg", "1000 mg"}},    {"Omeprazol", {"10 mg", "20 mg", "40 mg"}},
    {"Pantoprazol", {"20 mg", "40 mg", "80 mg"}},      {"Diklofenák", {"25 mg", "50 mg", "75 mg"}},
    {"Furoszemid", {"20 mg", "40 mg", "80 mg"}},       {"Bizoprolol", {"2,5 mg", "5 mg", "10 mg"}},
    {"Klopidogrél", {"75 mg", "150 mg", "300 mg"}},    {"Levotiroxin", {"25 µg", "50 µg", "100 µg"}},
    {"Cetirizin", {"5 mg", "10 mg", "20 mg"}},         {"Allopurinol", {"100 mg", "200 mg", "300 mg"}},
    {"Tramadol", {"50 mg", "100 mg", "150 mg"}},       {"Diazepám", {"2 mg", "5 mg", "10 mg"}},
    {"Nifedipin", {"10 mg", "20 mg", "30 mg"}},        {"Glimepirid", {"1 mg", "2 mg", "4 mg"}},
    {"Spironolakton", {"25 mg", "50 mg", "100 mg"}},
};
constexpr const char* Forms[] = {"tabletta", "filmtabletta", "kapszula", "retard tabletta"};
// One entry is picked per medicine with Random(0, 5), so the count here must stay six.
constexpr const char* PackSizes[] = {"10 x", "20 x", "28 x", "30 x", "50 x", "100 x"};

// Indexed with Random(0, 19), so there must be twenty names; the two given-name lists below are
// indexed with Random(0, 9) and must keep ten each.
constexpr const char* FamilyNames[] = {"Nagy",    "Kovács",   "Tóth",   "Szabó",  "Horváth", "Varga",  "Kiss",
                                       "Molnár",  "Németh",   "Farkas", "Balogh", "Papp",    "Takács", "Juhász",
                                       "Lakatos", "Mészáros", "Oláh",   "Simon",  "Rácz",    "Fekete"};
constexpr const char* WomenNames[] = {"Mária", "Erzsébet",  "Katalin", "Éva",   "Ilona",
                                      "Anna",  "Zsuzsanna", "Ágnes",   "Judit", "Ildikó"};
constexpr const char* MenNames[] = {"László", "István", "József", "János",  "Zoltán",
                                    "Sándor", "Gábor",  "Ferenc", "Attila", "Péter"};

struct TParty {
    const char* Name;
    const char* Address;
};
// Receive picks one with Random(0, 2); the institutions below are picked with Random(0, 1) in
// HandOver.
constexpr TParty Suppliers[] = {{"Medifarm Nagykereskedelmi Kft.", "1097 Budapest, Könyves Kálmán krt. 12."},
                                {"Hungaropharma Zrt.", "1061 Budapest, Király utca 12."},
                                {"Dél-alföldi Gyógyszer-nagykereskedés Kft.", "6724 Szeged, Kossuth Lajos sgt. 5."}};
constexpr TParty Institutions[] = {{"Szent Lukács Kórház", "1016 Budapest, Gellérthegy utca 7."},
                                   {"Városi Rendelőintézet", "2600 Vác, Március 15. tér 4."}};

// Only the first 60 of the stocked medicines get opening stock; the other stocked ones first
// arrive through receipts.
constexpr int OpeningStockMedicines = 60;
// The size of m_stocked, and the range of the index picks in Receive, HandOver and Redeem; it must
// not exceed the 300 catalogue items, or mid() would return fewer and at() would run past the end.
constexpr int StockedMedicines = 120;

// The literals of this file hold accented letters in UTF-8, so they are decoded as UTF-8.
QString Text(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

// The generator is seeded with Seed and the clock starts at Today; Create moves the clock back to
// the start of the simulated period before anything is recorded.
TDemoFolder::TDemoFolder(TOptions options)
    : m_options(std::move(options)), m_random(m_options.Seed),
      m_clock(std::make_shared<TFixedClock>(TDateTime::FromDate(m_options.Today))) {}

TDemoFolder::~TDemoFolder() = default;

// Example: Random(0, 59) is the raw value modulo 60; Random(5, 5) is always 5. Every call advances
// the generator, so adding, removing or reordering calls changes everything drawn after them for
// the same seed.
int TDemoFolder::Random(int low, int high) {
    // The modulo of the raw generator, not a standard distribution: the same seed gives the same data with any
    // standard library.
    return low + static_cast<int>(m_random() % static_cast<uint32_t>(high - low + 1));
}

void TDemoFolder::Progress(const QString& text) {
    if (OnProgress)
        OnProgress(text);
}

// Also draws the minute from the generator, so each call consumes one value.
void TDemoFolder::SetDay(const QDate& day) {
    // Mid-morning, so that every record of the day has a believable time.
    m_clock->SetNow(TDateTime::FromDateTime(QDateTime(day, QTime(9, Random(0, 59)))));
}

// Weights 3 and 7 alternate from the first digit, and the last digit of the sum is appended.
// Example "12345678": 3+14+9+28+15+42+21+56 = 188, giving "123456788". The input must have at
// least eight digits.
QString TDemoFolder::TajWithCheckDigit(const QString& eightDigits) {
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += eightDigits.at(i).digitValue() * (i % 2 == 0 ? 3 : 7);
    return eightDigits + QString::number(sum % 10);
}

QString TDemoFolder::PrescriptionIdentifier(int year, const QString& seal, int number) {
    // "21", the year, "0", the seal, a running number, "1" (the seal is part of the identifier), check digit:
    // the digits weighted 3, 1, 3, 1, ... modulo 10.
    const QString body = QStringLiteral("21%1").arg(year % 100, 2, 10, QLatin1Char('0')) + QLatin1Char('0') + seal +
                         QStringLiteral("%1").arg(number % 1000000, 6, 10, QLatin1Char('0')) + QLatin1Char('1');
    // Example: year 2024, seal "12345", number 7 give the body "21240123450000071"; the weighted
    // sum is 54, so the identifier is "212401234500000714". Numbers from one million up wrap to
    // six digits.
    int sum = 0;
    for (int i = 0; i < body.size(); ++i)
        sum += body.at(i).digitValue() * (i % 2 == 0 ? 3 : 1);
    return body + QString::number(sum % 10);
}

// Uses the system generator, not the seeded one: passwords differ on every run and do not shift
// the seeded sequence. The alphabet has 57 characters and 14 are drawn.
QString TDemoFolder::NewPassword() {
    // Letters and digits that cannot be mistaken for each other when read off the terminal.
    static const QString alphabet = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    for (int i = 0; i < 14; ++i)
        password += alphabet.at(static_cast<int>(QRandomGenerator::system()->bounded(alphabet.size())));
    return password;
}

// The identifiers the next count prescriptions would get with the first seal in the current year,
// counting on from m_prescriptionNumber; empty when no seal exists yet.
QStringList TDemoFolder::FreePrescriptionIds(int count) const {
    QStringList ids;
    for (int i = 1; i <= count && !m_seals.isEmpty(); ++i)
        ids << PrescriptionIdentifier(m_options.Today.year(), m_seals.constFirst().Number, m_prescriptionNumber + i);
    return ids;
}

// "number, name" of the first seal, or an empty string before any seal is made.
QString TDemoFolder::FirstSealText() const {
    return m_seals.isEmpty() ? QString()
                             : QStringLiteral("%1, %2").arg(m_seals.constFirst().Number, m_seals.constFirst().Name);
}

// The last day of the month reached after months. Example: 2024-01-31 plus 1 month is February
// 2024, so 2024-02-29.
TDateTime TDemoFolder::ExpiryAfter(const QDate& day, int months) const {
    const QDate month = day.addMonths(months);
    return TDateTime::FromYmd(month.year(), month.month(), month.daysInMonth());
}

// Works only on a folder without a database and leaves an existing one untouched; errors from any
// step are raised as exceptions and stop the run part way.
void TDemoFolder::Create() {
    const QString database = QDir(m_options.DataPath).filePath(QLatin1String(TDatabaseCreator::DatabaseFileName));
    // QFileInfo::exists follows links, so a link that points nowhere reads as missing; the
    // isSymLink test refuses that case too.
    if (QFileInfo::exists(database) || QFileInfo(database).isSymLink())
        throw EKalvoError(QStringLiteral("Az adatmappában már van adatbázis: %1. A bemutató adatok csak új "
                                         "adatmappába készülnek; a meglévőhöz a parancs nem nyúlt.")
                              .arg(database));
    // Example: Today 2024-05-20 and Months 3 give firstMonth 2024-02-01 and a start day of
    // 2024-01-25; February, March and April are simulated, and the current month is not.
    const QDate firstMonth = QDate(m_options.Today.year(), m_options.Today.month(), 1).addMonths(-m_options.Months);
    // The institution starts working a few days before the first month of prescriptions.
    const QDate start = firstMonth.addDays(-7);
    SetDay(start);

    // The administrator made by CreateDataFolder goes first into m_accounts; CreateUsers reads it
    // back with constFirst.
    const QString adminPassword = NewPassword();
    TDatabaseCreator::CreateDataFolder(m_options.DataPath, adminPassword, m_clock->Now());
    m_accounts << TAccount{QLatin1String(TDatabaseCreator::AdminLoginName), adminPassword};
    Progress(QStringLiteral("Adatbázis létrehozva: %1").arg(QDir::toNativeSeparators(database)));

    // The data access reads its folder from settings: a settings file of this run names the new folder.
    m_iniFolder = std::make_unique<QTemporaryDir>();
    const QString ini = QDir(m_iniFolder->path()).filePath(QStringLiteral("Kalvo.ini"));
    QFile file(ini);
    if (!m_iniFolder->isValid() || !file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Az ideiglenes beállítófájl nem hozható létre."));
    // The only entry written: the Data key of the Application group, holding the absolute data
    // folder path.
    file.write("[Application]\nData=");
    file.write(QDir(m_options.DataPath).absolutePath().toUtf8());
    file.write("\n");
    file.close();
    // Order matters: the file must be written before TSettings reads it, and the data access needs
    // the settings. The administrator is made the current user so the records of the following
    // steps belong to it.
    m_settings = std::make_unique<TSettings>(ini, m_iniFolder->path());
    m_dataAccess = std::make_unique<TDataAccess>(*m_settings, m_clock);
    m_dataAccess->SetCurrentUserId(
        m_dataAccess->GetUserByLoginName(QLatin1String(TDatabaseCreator::AdminLoginName))->Id);
    m_settingsService = std::make_unique<TKalvoSettingsService>(*m_dataAccess);

    // Each step uses what the earlier ones made: the settings service and catalogue feed the
    // opening stock, and the patients, seals, disease codes and stocked medicines feed the daily
    // loop.
    CreateSettings();
    CreateUsers();
    CreateCatalogue();
    ImportDiseaseCodes();
    CreatePatientsAndSeals();
    PutOpeningStock();

    int receipt = 0;
    int monthIndex = 0;
    // Months of the simulation are whole calendar months; the clock moves to each working day
    // before its records are made.
    for (QDate month = firstMonth; month < firstMonth.addMonths(m_options.Months); month = month.addMonths(1)) {
        // The working days of the month, and on which of them the prescriptions fall.
        QList<QDate> workdays;
        for (QDate day = month; day.month() == month.month(); day = day.addDays(1))
            if (day.dayOfWeek() <= 5)
                workdays << day;
        // Each of PrescriptionsPerMonth prescriptions lands on a random working day, so busy and
        // quiet days come out of the draw.
        QList<int> perDay(workdays.size(), 0);
        for (int i = 0; i < m_options.PrescriptionsPerMonth; ++i)
            ++perDay[Random(0, static_cast<int>(workdays.size()) - 1)];
        int redeemed = 0;
        for (int d = 0; d < workdays.size(); ++d) {
            const QDate day = workdays.at(d);
            SetDay(day);
            // Receipts come on every Monday and on the month's first working day. Hand-overs fall
            // on the 4th and 14th working day, take-backs on the 10th and 19th, the withdrawal on
            // the 12th, and the correction of the latest receipt on the 7th.
            if (day.dayOfWeek() == 1 || d == 0)
                Receive(day, ++receipt);
            if (d == 3 || d == 13)
                HandOver(day);
            if (d == 9 || d == 18)
                TakeBack(day);
            if (d == 11)
                Withdraw(day);
            if (d == 6)
                CorrectLastReceipt(day);
            // Redeem returns false when no unexpired stock is found; the running number still
            // advances, so that number is skipped.
            for (int p = 0; p < perDay.at(d); ++p)
                redeemed += Redeem(day, ++m_prescriptionNumber) ? 1 : 0;
        }
        Progress(QStringLiteral("%1: %2 vény beváltva").arg(month.toString(QStringLiteral("yyyy-MM"))).arg(redeemed));
        ++monthIndex;
        // Every month is reported at the beginning of the next one, except the last whole month before today.
        if (monthIndex < m_options.Months) {
            SetDay(month.addMonths(1).addDays(2));
            Report(month.year(), month.month());
        }
    }
    // Releases the data access; the settings and the temporary folder stay until the object is
    // destroyed.
    m_dataAccess.reset();
    Progress(QStringLiteral("Kész."));
}

// Fills the institution's settings with fixed demo values and saves them; reports and delivery
// notes read these values later.
void TDemoFolder::CreateSettings() {
    TKalvoSettings& settings = m_settingsService->GetSettings();
    settings.CountryCode = QStringLiteral("01");
    settings.PartnerCode = QStringLiteral("0417");
    settings.PartnerName = QStringLiteral("Bemutató Kórház Intézeti Gyógyszertára");
    settings.DealerCode = QStringLiteral("2315");
    settings.DealerAddress = QStringLiteral("1135 Budapest, Szabolcs utca 33.");
    settings.Indication = QLatin1String(TKalvoSettings::DefaultIndication);
    // The workstation names the report files: from the seed too, so the same seed gives the same files.
    settings.WorkStationID = QUuid::createUuidV5(QUuid(QStringLiteral("{6f1c2a52-8d0e-4c1b-9a57-3c2d1e0b7a64}")),
                                                 QStringLiteral("Kalvo demo %1").arg(m_options.Seed));
    m_settingsService->SaveSettings();
    Progress(QStringLiteral("Intézményi adatok rögzítve"));
}

void TDemoFolder::CreateUsers() {
    // The administrator logs in with the password made here, without the first-login change of a new folder:
    // the demo is for trying the program at once. The folder is dated months back, so the password's validity
    // starts today, as the other users' does.
    const TDateTime expiry =
        TPasswordRules::NewExpiry(TDateTime::FromDate(m_options.Today), m_settings->PasswordExpirationInterval());
    // constFirst is the administrator added in Create; its generated password is stored hashed and
    // the forced change is cleared.
    m_dataAccess->SetUserPassword(m_dataAccess->CurrentUserId(),
                                  TPasswordHash::HashForStorage(m_accounts.constFirst().Password), expiry);
    m_dataAccess->SetUserMustChangePassword(m_dataAccess->CurrentUserId(), false);
    struct TDemoUser {
        const char* Name;
        const char* LoginName;
        int32_t Rights;
    };
    // A nurse who redeems and moves stock but makes no reports, and an auditor who only reads the reports.
    constexpr TDemoUser users[] = {
        {"Szalai Boglárka ápoló", "apolo",
         RightPatientAdmin | RightDoctorSealAdmin | RightStockHandling | RightPrescriptionHandling},
        {"Vértes Ödön ellenőr", "ellenor", RightReports},
    };
    // Each demo user gets a fresh random password; only its hash is stored, and the plain text is
    // kept in m_accounts for the caller to show.
    for (const TDemoUser& demoUser : users) {
        TUser user(m_clock->Now());
        user.Name = Text(demoUser.Name);
        user.LoginName = Text(demoUser.LoginName);
        const QString password = NewPassword();
        user.PasswordHash = TPasswordHash::HashForStorage(password);
        user.PasswordExpired = expiry;
        user.Rights = demoUser.Rights;
        user.MustChangePassword = false;
        m_dataAccess->PutUser(user);
        m_accounts << TAccount{user.LoginName, password};
    }
    Progress(QStringLiteral("Felhasználók: %1").arg(m_accounts.size()));
}

// Generates the catalogue, stores it, learns the Ids given on storing, and chooses the stocked
// subset.
void TDemoFolder::CreateCatalogue() {
    std::vector<std::unique_ptr<TMedicine>> medicines;
    int sourceId = 0;
    for (const TIngredient& ingredient : Ingredients)
        for (const char* strength : ingredient.Strengths)
            for (const char* form : Forms) {
                ++sourceId;
                // Example: source Id 1 gives "200000037", source Id 300 gives "200011100".
                const QString code = QString::number(200000000 + sourceId * 37);
                const QString name = QStringLiteral("%1 %2 %3").arg(Text(ingredient.Name), Text(strength), Text(form));
                // Random(300, 90000) / 10 gives 30.0 to 9000.0; the second price is 1.27 times it,
                // rounded to one decimal. Example: 100.0 gives round(1270) / 10 = 127.0.
                const double price = Random(300, 90000) / 10.0;
                medicines.push_back(
                    std::make_unique<TMedicine>(TMedicine::UndefinedId(), sourceId, code, QStringLiteral("20000101"),
                                                QStringLiteral("29991231"), name,
                                                QStringLiteral("OGYI-T-%1/%2")
                                                    .arg(10000 + sourceId * 7)
                                                    .arg(Random(1, 12), 2, 10, QLatin1Char('0')),
                                                QStringLiteral("5"), Text(PackSizes[Random(0, 5)]), price,
                                                std::round(price * 12.7) / 10.0, QString(), QString()));
            }
    QList<const TMedicine*> rows;
    for (const auto& medicine : medicines)
        rows << medicine.get();
    // All 300 rows are stored in one transaction.
    m_dataAccess->InTransaction([&] { m_dataAccess->StoreMedicines(rows); });
    // Each stored medicine is read back by its TTT to get the Id the database gave it.
    for (const auto& medicine : medicines)
        m_medicines << TMedicineInfo{m_dataAccess->GetActiveMedicine(medicine->TTT)->Id, medicine->Name};
    // The stocked part: a fixed share of the catalogue, chosen by the seed.
    QList<TMedicineInfo> shuffled = m_medicines;
    // Fisher–Yates shuffle with the seeded generator; the first StockedMedicines of the shuffled
    // list become the stocked ones.
    for (qsizetype i = shuffled.size() - 1; i > 0; --i)
        shuffled.swapItemsAt(i, Random(0, static_cast<int>(i)));
    m_stocked = shuffled.mid(0, StockedMedicines);
    Progress(QStringLiteral("Gyógyszertörzs: %1 tétel").arg(m_medicines.size()));
}

void TDemoFolder::ImportDiseaseCodes() {
    // The sample code list shipped with the program, through the import of the official list.
    const QString fileName = QDir(m_iniFolder->path()).filePath(QStringLiteral("BNO_minta.csv"));
    // Copied from the program's resources into a real file because the import takes a file name;
    // QFile::copy fails when the target already exists.
    if (!QFile::copy(QStringLiteral(":/demo/BNO_minta.csv"), fileName))
        throw EFileError(QStringLiteral("A BNO-mintalista nem másolható: %1").arg(fileName));
    TBNOImportService::Import(*m_dataAccess, fileName);
    // Redeem picks a random code from this list for each prescription.
    for (const TDataAccess::TBNORow& row : m_dataAccess->GetBNORows())
        m_diseaseCodes << row.Code10;
    Progress(QStringLiteral("BNO-kódok: %1").arg(m_diseaseCodes.size()));
}

void TDemoFolder::CreatePatientsAndSeals() {
    QStringList usedTaj;
    // A repeated TAJ is drawn again, so the loop ends only after PatientCount distinct ones; the
    // eight-digit range always gives a full body for the check digit.
    while (m_patients.size() < PatientCount) {
        const QString taj = TajWithCheckDigit(QString::number(Random(10000000, 99999999)));
        if (usedTaj.contains(taj))
            continue;
        usedTaj << taj;
        const bool woman = Random(0, 1) == 1;
        const QString name = Text(FamilyNames[Random(0, 19)]) + QLatin1Char(' ') +
                             Text(woman ? WomenNames[Random(0, 9)] : MenNames[Random(0, 9)]);
        const TPerson person{taj, name, woman ? TPatient::GenderFemale : TPatient::GenderMale,
                             TDateTime::FromYmd(Random(1935, 2005), Random(1, 12), Random(1, 28))};
        m_dataAccess->InTransaction([&] {
            TPatientService::SavePatient(*m_dataAccess,
                                         TPatient(person.Id, QLatin1String(TPatient::HungarianNationality),
                                                  QLatin1String(TPatient::TajIdentityType), QString(), person.Name,
                                                  person.Gender, person.BirthDate));
        });
        m_patients << person;
    }
    QStringList usedSeals;
    // Seal numbers are five digits and distinct; a repeat is drawn again.
    while (m_seals.size() < SealCount) {
        const QString number = QString::number(Random(10000, 99999));
        if (usedSeals.contains(number))
            continue;
        usedSeals << number;
        const QString name = QStringLiteral("Dr. %1 %2")
                                 .arg(Text(FamilyNames[Random(0, 19)]),
                                      Text(Random(0, 1) ? WomenNames[Random(0, 9)] : MenNames[Random(0, 9)]));
        m_dataAccess->InTransaction(
            [&] { TDoctorSealService::SaveDoctorSeal(*m_dataAccess, TDoctorSeal(number, name, QStringLiteral("0"))); });
        m_seals << TSeal{number, name};
    }
    Progress(QStringLiteral("Betegek: %1, orvospecsétek: %2").arg(m_patients.size()).arg(m_seals.size()));
}

void TDemoFolder::PutOpeningStock() {
    // The start day set in Create, a week before the first month of prescriptions.
    const QDate day = m_clock->Today().ToDate();
    for (int i = 0; i < OpeningStockMedicines; ++i) {
        TStockItem line;
        line.OperationRef = TOperationTypes::OpeningStock;
        line.TTTRef = m_stocked.at(i).Id;
        // Some of the opening stock expires while the demo months run, and is withdrawn.
        line.ExpirationDate = ExpiryAfter(day, i % 4 == 0 ? 1 : Random(6, 30));
        line.Quantity = Random(10, 60);
        line.CreationDate = m_clock->Now();
        TStockItemService::PutOpeningStock(*m_dataAccess, *m_settingsService, line, TDateTime::FromDate(day));
    }
    Progress(QStringLiteral("Nyitókészlet: %1 tétel").arg(OpeningStockMedicines));
}

// Records one supplier delivery note; number is the running count of receipts in this run.
void TDemoFolder::Receive(const QDate& day, int number) {
    const TParty& supplier = Suppliers[Random(0, 2)];
    const TKalvoSettings& settings = m_settingsService->GetSettings();
    TDeliveryNote note(
        TDeliveryNote::UndefinedId(), Text(supplier.Name), Text(supplier.Address), settings.PartnerName,
        settings.DealerAddress,
        QStringLiteral("SZ-%1/%2").arg(day.year()).arg(number * 13 + Random(0, 9), 5, 10, QLatin1Char('0')),
        TDateTime::FromDate(day.addDays(-1)), TDateTime::FromDate(day), TDateTime(), QString());
    // A repeated index is skipped, not drawn again, so a note can have fewer lines than drawn.
    const int lines = Random(8, 16);
    QList<int> taken;
    for (int i = 0; i < lines; ++i) {
        const int index = Random(0, StockedMedicines - 1);
        if (taken.contains(index))
            continue;
        taken << index;
        TStockItem* line = note.StockItems.AddNew();
        line->OperationRef = TOperationTypes::DeliveryNoteReceipt;
        line->TTTRef = m_stocked.at(index).Id;
        line->TTTName = m_stocked.at(index).Name;
        // Several expiry days: most far ahead, a few within some months.
        line->ExpirationDate = ExpiryAfter(day, Random(0, 4) == 0 ? Random(2, 4) : Random(10, 36));
        // 20 to 100 packs, in tens.
        line->Quantity = Random(2, 10) * 10;
        line->CreationDate = m_clock->Now();
    }
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess,
                                           TOperationTypes::GetOperationType(TOperationTypes::DeliveryNoteReceipt),
                                           note, nullptr, TDateTime::FromDate(day));
    // Read after saving, which is when the note gets its Id; CorrectLastReceipt uses it.
    m_lastReceipt = note.Id;
}

// Issues a few medicines to another institution on a numbered note and queues the note for a later
// take-back.
void TDemoFolder::HandOver(const QDate& day) {
    const TOperationType operation = TOperationTypes::GetOperationType(TOperationTypes::IssueToOtherInstitute);
    const TDeliveryNoteMode mode(operation.Kind);
    const TKalvoSettings& settings = m_settingsService->GetSettings();
    const TParty& institution = Institutions[Random(0, 1)];
    TDeliveryNote note;
    // The mode fills the default parties, then the delivery side is replaced with the chosen
    // institution.
    mode.FillNewNoteParties(note, settings);
    note.DeliveryName = Text(institution.Name);
    note.DeliveryAddress = Text(institution.Address);
    note.DeliveryDate = TDateTime::FromDate(day);
    note.TradeDate = TDateTime::FromDate(day);
    // Reserves the next number of this operation's sequence; the reservation is handed to the save
    // along with the number text.
    const auto reservation = TSequenceService::GetSequence(*m_dataAccess, operation);
    note.DeliveryNoteNumber = reservation->GetNumberText(settings);
    for (int i = 0; i < 3; ++i) {
        const TMedicineInfo& medicine = m_stocked.at(Random(0, StockedMedicines - 1));
        auto picks =
            m_dataAccess->GetAvailableStockQuantityItemList(medicine.Id, true, TDataAccess::ExpirationFilterNotExpired);
        // Skipped: no unexpired stock, or the medicine is already on the note. At most three lines
        // come out.
        if (!picks || picks->Count() == 0 || note.StockItems.FindByTTTRef(medicine.Id) != nullptr)
            continue;
        // Takes the last offered row. Example: 4 available and 7 drawn select 4.
        TStockQuantityItem* pick = picks->GetItem(picks->Count() - 1);
        pick->SelectedQuantity = std::min(pick->AvailableQuantity, static_cast<double>(Random(3, 10)));
        TDeliveryNoteLines::AddPickedLines(note, *picks, operation.Id, m_clock->Now());
    }
    // Nothing picked: no note is saved.
    if (note.StockItems.Count() == 0)
        return;
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, operation, note, reservation.get(), TDateTime::FromDate(day));
    m_handOverNotes << note.Id;
}

void TDemoFolder::TakeBack(const QDate& day) {
    if (m_handOverNotes.isEmpty())
        return;
    // Hand-overs are taken back in the order made; the Id leaves the queue even when nothing is
    // returned.
    const int32_t noteId = m_handOverNotes.takeFirst();
    std::unique_ptr<TDeliveryNote> note = m_dataAccess->GetDeliveryNote(noteId, true);
    const int32_t batchId = note->FirstBatchId();
    auto rows = m_dataAccess->GetQuantityListOfStocksDeliveredFotOtherInstitute(batchId, 0, true);
    if (!rows || rows->Count() == 0)
        return;
    // Part of the first medicine comes back unused.
    TStockQuantityItem* row = rows->GetItem(0);
    // Half the outstanding quantity, rounded down, but at least 1. Example: 7 gives 3, 1 gives 1.
    row->SelectedQuantity = std::max(1.0, std::floor(row->OutstandingQuantity() / 2));
    // The loaded note's Id is cleared so that the save records a new resume note instead of
    // changing the hand-over.
    TBaseIdentifiedBusinessItem::ResetId(*note);
    TDeliveryNoteLines::SetResumeLines(*note, *rows, batchId, TOperationTypes::ResumeFromOtherInstitute,
                                       TDateTime::FromDate(day), m_clock->Now());
    TDeliveryNoteService::SaveResumeDeliveryNote(*m_dataAccess, *note, batchId);
}

// Writes off, on one numbered note, all expired stock of the stocked medicines as of the clock's
// day.
void TDemoFolder::Withdraw(const QDate& day) {
    const TOperationType operation = TOperationTypes::GetOperationType(TOperationTypes::Withdrawal);
    const TDeliveryNoteMode mode(operation.Kind);
    const TKalvoSettings& settings = m_settingsService->GetSettings();
    TDeliveryNote note;
    mode.FillNewNoteParties(note, settings);
    note.DeliveryDate = TDateTime::FromDate(day);
    note.TradeDate = TDateTime::FromDate(day);
    note.DeliveryReason = QStringLiteral("Lejárt szavatosságú készítmények selejtezése");
    const auto reservation = TSequenceService::GetSequence(*m_dataAccess, operation);
    note.DeliveryNoteNumber = reservation->GetNumberText(settings);
    // Whatever expired by today goes.
    for (const TMedicineInfo& medicine : m_stocked) {
        auto picks =
            m_dataAccess->GetAvailableStockQuantityItemList(medicine.Id, true, TDataAccess::ExpirationFilterExpired);
        if (!picks || picks->Count() == 0)
            continue;
        // Every expired row is taken whole.
        for (int i = 0; i < picks->Count(); ++i)
            picks->GetItem(i)->SelectedQuantity = picks->GetItem(i)->AvailableQuantity;
        TDeliveryNoteLines::AddPickedLines(note, *picks, operation.Id, m_clock->Now());
    }
    if (note.StockItems.Count() == 0)
        return;
    TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, operation, note, reservation.get(), TDateTime::FromDate(day));
}

// Runs once per receipt: the Id is cleared afterwards even when the correction is refused.
void TDemoFolder::CorrectLastReceipt(const QDate& day) {
    if (m_lastReceipt < 0)
        return;
    // The supplier delivered fewer packs of one medicine than the note said.
    std::unique_ptr<TDeliveryNote> note = m_dataAccess->GetDeliveryNote(m_lastReceipt, true);
    TStockItem* line = note->StockItems.GetItem(0);
    line->OperationRef = TDeliveryNoteMode::ModifiedLineOperation(line->OperationRef);
    // Example: 20 packs become max(15, 10) = 15, 100 become 95.
    line->Quantity = std::max(line->Quantity - 5, std::floor(line->Quantity / 2));
    const TOperationType correction =
        TOperationTypes::GetOperationType(TDeliveryNoteMode::CorrectionOperation(TOperationTypes::DeliveryNoteReceipt));
    try {
        TDeliveryNoteService::SaveDeliveryNote(*m_dataAccess, correction, *note, nullptr, TDateTime::FromDate(day));
    } catch (const EDeliveryNoteRefused&) {
        // More was used of it already than the correction would leave: the note stays as received, as the
        // dialog would leave it.
    }
    m_lastReceipt = -1;
}

// Redeems one prescription for a random patient and seal, dispensing 1 to 3 units of one stocked
// medicine; returns false when none of the tries finds unexpired stock.
bool TDemoFolder::Redeem(const QDate& day, int number) {
    const TPerson& patient = m_patients.at(Random(0, PatientCount - 1));
    const TSeal& seal = m_seals.at(Random(0, SealCount - 1));
    // A stocked medicine with stock that has not expired; the first one tried mostly has it.
    std::unique_ptr<TStockQuantityItemList> picks;
    for (int attempt = 0; attempt < StockedMedicines; ++attempt) {
        // Each try draws a new random start and adds the try count, wrapping at the end of the
        // list.
        const TMedicineInfo& medicine = m_stocked.at((Random(0, StockedMedicines - 1) + attempt) % StockedMedicines);
        picks =
            m_dataAccess->GetAvailableStockQuantityItemList(medicine.Id, true, TDataAccess::ExpirationFilterNotExpired);
        if (picks && picks->Count() > 0)
            break;
        picks.reset();
    }
    if (!picks)
        return false;
    // The earliest expiry day first, as the picker offers it; sorted here, the list's order is not promised.
    QList<int> byExpiry;
    for (int i = 0; i < picks->Count(); ++i)
        byExpiry << i;
    std::stable_sort(byExpiry.begin(), byExpiry.end(), [&picks](int a, int b) {
        return picks->GetItem(a)->ExpirationDate.Days() < picks->GetItem(b)->ExpirationDate.Days();
    });
    // Filled from the earliest expiry; when less is available, requested ends below the amount
    // drawn. Example: wanted 3 with rows of 2 and 5 selects 2, then 1.
    double wanted = Random(1, 3);
    double requested = 0;
    for (const int i : byExpiry) {
        if (wanted <= 0)
            break;
        TStockQuantityItem* pick = picks->GetItem(i);
        pick->SelectedQuantity = std::min(wanted, pick->AvailableQuantity);
        wanted -= pick->SelectedQuantity;
        requested += pick->SelectedQuantity;
    }
    const TDateTime redeemed = TDateTime::FromDate(day);
    // The identifier uses the redemption year, the seal and the running number. The written day is
    // 0 to 20 days before redemption. The ten-character number is 100000 plus number, zero-padded:
    // 7 gives "0000100007".
    TPrescription prescription(TPrescription::UndefinedId(), PrescriptionIdentifier(day.year(), seal.Number, number),
                               QString(), QString(), patient.Id, patient.Name, m_clock->Now(),
                               TDateTime::FromDate(day.addDays(-Random(0, 20))), redeemed, redeemed,
                               QString::number(100000 + number).rightJustified(10, QLatin1Char('0')), QString(),
                               m_diseaseCodes.at(Random(0, static_cast<int>(m_diseaseCodes.size()) - 1)), seal.Number,
                               QStringLiteral("T0"), false);
    for (int i = 0; i < picks->Count(); ++i) {
        const TStockQuantityItem* pick = picks->GetItem(i);
        // Rows left unselected by the filling loop above get no line.
        if (pick->SelectedQuantity <= 0)
            continue;
        TStockItem* line = prescription.StockItems.AddNew();
        line->StockItemRef = pick->StockItemRef;
        line->BatchId = pick->BatchId;
        line->TTTRef = pick->TTTRef;
        line->TTTName = pick->TTTName;
        line->ExpirationDate = pick->ExpirationDate;
        line->OperationRef = TOperationTypes::Prescription;
        line->Quantity = pick->SelectedQuantity;
        line->StockDate = redeemed;
        line->CreationDate = m_clock->Now();
    }
    const TPatient storedPatient(patient.Id, QLatin1String(TPatient::HungarianNationality),
                                 QLatin1String(TPatient::TajIdentityType), QString(), patient.Name, patient.Gender,
                                 patient.BirthDate);
    const TPrescriptionMode mode(TOperationTypes::GetOperationType(TOperationTypes::Prescription).Kind);
    // requested, the total selected, goes with the prescription to the service.
    TPrescriptionService::SavePrescription(*m_dataAccess, mode, prescription, storedPatient,
                                           TDoctorSeal(seal.Number, seal.Name, QStringLiteral("0")), requested);
    return true;
}

// Writes the report of one month into the Output folder of the data folder, creating the folder
// when needed.
void TDemoFolder::Report(int year, int month) {
    const QString folder = QDir(m_options.DataPath).filePath(QStringLiteral("Output"));
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(folder));
    // The service releases the settings it holds before GetSettings passes them to the report.
    m_settingsService->ReleaseSettings();
    TPerscriptionReportService service(*m_dataAccess, m_settingsService->GetSettings(), folder, year, month, 4, 1);
    service.CreateReport();
    Progress(QStringLiteral("%1-%2: jelentés elkészült (%3 tétel)")
                 .arg(year)
                 .arg(month, 2, 10, QLatin1Char('0'))
                 .arg(service.Report().RecordCount));
}
