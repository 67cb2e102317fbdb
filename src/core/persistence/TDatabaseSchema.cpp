#include "core/persistence/TDatabaseSchema.h"

#include "core/base/EKalvoError.h"
#include "core/persistence/TReferenceData.h"
#include "core/persistence/TSqliteSupport.h"
#include "core/stock/TOperationTypes.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// Column types: integers and booleans (0/1) INTEGER, numbers and money REAL, texts, text dates and
// date-times (ISO text) TEXT. Keys that the store hands out are AUTOINCREMENT, so sqlite_sequence keeps
// the last value issued even after the newest row is deleted. No foreign keys: the program keeps its
// references by its own rules (soft deletion of master rows).
const char* const kInitialSchema[] = {
    R"(create table SchemaVersion (
  Version INTEGER NOT NULL PRIMARY KEY,
  Applied TEXT))",

    R"(create table Users (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  LoginName TEXT,
  PasswordHash TEXT,
  PasswordExpired TEXT,
  Created TEXT,
  LastLoginDate TEXT,
  IsClosedLogin INTEGER,
  Rights INTEGER,
  LastModifier INTEGER,
  LastModified TEXT,
  IsDeleted INTEGER DEFAULT 0))",
    "create index Users_LoginName on Users (LoginName)",

    // Duplicates of the three key texts are tolerated (the lookup takes the first), hence no unique key.
    R"(create table ClientMessage (
  Language TEXT,
  MessageType TEXT,
  ComponentText TEXT,
  TranslatedText TEXT))",
    "create index ClientMessage_Key on ClientMessage (Language, MessageType, ComponentText)",

    R"(create table KalvoSetting (
  CountryCode TEXT,
  PartnerCode TEXT,
  PartnerName TEXT,
  DealerCode TEXT,
  DealerAddress TEXT,
  Indication TEXT,
  WorkStationID TEXT,
  Created TEXT,
  StockOpenDate TEXT))",

    // A counter is updated in place, or inserted when the update finds no row: one row per key pair.
    R"(create table Sequence (
  SequenceKey TEXT,
  SubKey TEXT,
  CurrentValue INTEGER))",
    "create unique index Sequence_Key on Sequence (SequenceKey, SubKey)",

    R"(create table Patient (
  Id TEXT NOT NULL PRIMARY KEY,
  IdentityTypeRef TEXT,
  NationalityRef TEXT,
  Name TEXT,
  Gender INTEGER,
  BirthDate TEXT,
  LastModifier INTEGER,
  LastModified TEXT,
  IsDeleted INTEGER DEFAULT 0))",

    R"(create table IdentityType (
  Id TEXT NOT NULL PRIMARY KEY,
  Name TEXT))",

    R"(create table ORSZAG (
  KOD TEXT NOT NULL PRIMARY KEY,
  NEV TEXT))",

    R"(create table MEGYEK (
  MEGYEKOD TEXT NOT NULL PRIMARY KEY,
  MEGYENEV TEXT))",

    R"(create table DoctorSeal (
  SealNumber TEXT NOT NULL PRIMARY KEY,
  Name TEXT,
  ANTSZNumber TEXT,
  LastModifier INTEGER,
  LastModified TEXT,
  IsDeleted INTEGER DEFAULT 0))",

    // One product code may have several validity periods, so QAV_TTT is not unique.
    R"(create table TTT (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  SOURCE_ID INTEGER,
  QAV_TTT TEXT,
  QAV_KEZD TEXT,
  QAV_VEGE TEXT,
  QAV_NEV TEXT,
  QAV_TK TEXT,
  QAV_AFA TEXT,
  QAV_FAB REAL,
  QAV_TAB REAL,
  QAV_KSZ TEXT,
  QAV_KSZFORMULA INTEGER,
  KK_INDIKACIO TEXT,
  KK_BNOK TEXT,
  QAV_ATC TEXT))",
    "create index TTT_QAV_TTT on TTT (QAV_TTT)",

    R"(create table BNO (
  KOD10 TEXT,
  NEV TEXT,
  ERV_VEGE TEXT))",
    "create index BNO_KOD10 on BNO (KOD10)",

    R"(create table StockOperationType (
  Id INTEGER NOT NULL PRIMARY KEY,
  Name TEXT,
  Multiplier REAL))",

    R"(create table StockItem (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  StockItemRef INTEGER,
  BatchId INTEGER,
  OperationRef INTEGER,
  TTTRef INTEGER,
  ExpirationDate TEXT,
  Quantity REAL,
  DeliveryNoteRef INTEGER,
  PrescriptionRef INTEGER,
  StockDate TEXT,
  CreationDate TEXT,
  LastModifier INTEGER,
  LastModified TEXT))",
    "create index StockItem_TTTRef_ExpirationDate on StockItem (TTTRef, ExpirationDate)",
    "create index StockItem_BatchId on StockItem (BatchId)",
    "create index StockItem_PrescriptionRef on StockItem (PrescriptionRef)",
    "create index StockItem_DeliveryNoteRef on StockItem (DeliveryNoteRef)",

    // DeliveryNoteNumber is unique only among the rows not deleted, which the dialogs check.
    R"(create table DeliveryNote (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  CompanyName TEXT,
  CompanyAddress TEXT,
  DeliveryNoteNumber TEXT,
  DeliveryDate TEXT,
  TradeDate TEXT,
  ResumeDate TEXT,
  DeliveryName TEXT,
  DeliveryAddress TEXT,
  DeliveryReason TEXT,
  LastModifier INTEGER,
  LastModified TEXT,
  IsDeleted INTEGER DEFAULT 0))",
    "create index DeliveryNote_DeliveryNoteNumber on DeliveryNote (DeliveryNoteNumber)",

    R"(create table Prescription (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  PrescriptionId TEXT,
  SerialNumber TEXT,
  CertificateNumber TEXT,
  TransactionTypeRef TEXT,
  PatientRef TEXT,
  PrescriptionDate TEXT,
  RedemptionDate TEXT,
  AttendanceDate TEXT,
  JurnalNumber TEXT,
  RegistryNumber TEXT,
  BNORef TEXT,
  DoctorSealRef TEXT,
  IsReported INTEGER,
  CreationDate TEXT,
  LastModifier INTEGER,
  LastModified TEXT))",
    "create index Prescription_IsReported_AttendanceDate on Prescription (IsReported, AttendanceDate)",

    R"(create table TransactionType (
  Id TEXT NOT NULL PRIMARY KEY,
  Name TEXT))",

    R"(create table PrescriptionReport (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  StartDate TEXT,
  EndDate TEXT,
  CreationDate TEXT,
  MediaCount INTEGER,
  RecordCount INTEGER,
  ReportYear INTEGER,
  SerialNumber INTEGER,
  ReportPath TEXT,
  HeaderFileName TEXT,
  BodyFileName TEXT,
  ReportHeader TEXT,
  IsMerged INTEGER))",
};

void CreateInitialSchema(QSqlDatabase& db) {
    for (const char* statement : kInitialSchema)
        TSqliteSupport::Exec(db, QString::fromUtf8(statement));
    TReferenceData::Insert(db);
}

// The stock views' indexes (medicine and expiry, batch, prescription, delivery note, and the report's
// Prescription(IsReported, AttendanceDate)) came with the first step. The list of stock out at other institutions
// and the start-up check of it read the lines of five operations out of a journal of millions: without an index
// on the operation they scan every line.
void IndexStockOperation(QSqlDatabase& db) {
    TSqliteSupport::Exec(db, QStringLiteral("create index if not exists StockItem_OperationRef on StockItem "
                                            "(OperationRef)"));
}

// The stock window's pages must show their first rows at once even over a journal of a million lines.
// - The stock-line page lists the lines summed per operation, delivery note, medicine and expiry day, newest
//   last: StockItemGroup keeps those sums, kept up to date by triggers in the same transaction as every
//   change of a line (the group of the old and of the new line is summed again from its lines), and an
//   index in the page's order lets the first rows be read without summing the whole journal.
// - The current stock is summed per expiry day and medicine in expiry order: a covering index in that order.
// - The prescription list walks the prescriptions in creation order.
// - The list of stock out at other institutions sums the hand-over lines per batch and medicine: a covering index
//   of those lines alone, in that order.
QString GroupOfLine(const char* line) {
    const QString key = QStringLiteral("TTTRef is %1.TTTRef and ExpirationDate is %1.ExpirationDate and "
                                       "OperationRef is %1.OperationRef and DeliveryNoteRef is %1.DeliveryNoteRef")
                            .arg(QLatin1String(line));
    return QStringLiteral("  delete from StockItemGroup where %1;\n"
                          "  insert into StockItemGroup (OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id,\n"
                          "    StockItemRef, BatchId, Quantity, PrescriptionRef, StockDate, CreationDate)\n"
                          "  select %2.OperationRef, %2.DeliveryNoteRef, %2.TTTRef, %2.ExpirationDate, max(Id),\n"
                          "    min(StockItemRef), min(BatchId), sum(Quantity), min(PrescriptionRef), max(StockDate),\n"
                          "    max(CreationDate)\n"
                          "  from StockItem where %1 and not OperationRef in (%3)\n"
                          "  having count(*) > 0;\n")
        .arg(key, QLatin1String(line), TOperationTypes::GetIdList(TOperationTypes::CancellingOperations));
}

void IndexStockViews(QSqlDatabase& db) {
    TSqliteSupport::Exec(db, QStringLiteral(R"(create table StockItemGroup (
  OperationRef INTEGER,
  DeliveryNoteRef INTEGER,
  TTTRef INTEGER,
  ExpirationDate TEXT,
  Id INTEGER,
  StockItemRef INTEGER,
  BatchId INTEGER,
  Quantity REAL,
  PrescriptionRef INTEGER,
  StockDate TEXT,
  CreationDate TEXT))"));
    TSqliteSupport::Exec(
        db, QStringLiteral("insert into StockItemGroup (OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id,\n"
                           "  StockItemRef, BatchId, Quantity, PrescriptionRef, StockDate, CreationDate)\n"
                           "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, max(Id), min(StockItemRef),\n"
                           "  min(BatchId), sum(Quantity), min(PrescriptionRef), max(StockDate), max(CreationDate)\n"
                           "from StockItem where not OperationRef in (%1)\n"
                           "group by OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate")
                .arg(TOperationTypes::GetIdList(TOperationTypes::CancellingOperations)));
    TSqliteSupport::Exec(db, QStringLiteral("create index StockItemGroup_Key on StockItemGroup "
                                            "(TTTRef, ExpirationDate, OperationRef, DeliveryNoteRef)"));
    TSqliteSupport::Exec(db, QStringLiteral("create index StockItemGroup_CreationDate on StockItemGroup "
                                            "(CreationDate, OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate)"));
    TSqliteSupport::Exec(db, QStringLiteral("create trigger StockItemGroup_Insert after insert on StockItem\n"
                                            "begin\n%1end")
                                 .arg(GroupOfLine("new")));
    TSqliteSupport::Exec(db, QStringLiteral("create trigger StockItemGroup_Update after update on StockItem\n"
                                            "begin\n%1%2end")
                                 .arg(GroupOfLine("old"), GroupOfLine("new")));
    TSqliteSupport::Exec(db, QStringLiteral("create trigger StockItemGroup_Delete after delete on StockItem\n"
                                            "begin\n%1end")
                                 .arg(GroupOfLine("old")));
    TSqliteSupport::Exec(db, QStringLiteral("create index StockItem_ExpirationDate_Level on StockItem "
                                            "(ExpirationDate, TTTRef, StockDate, OperationRef, Quantity)"));
    TSqliteSupport::Exec(db, QStringLiteral("create index Prescription_CreationDate on Prescription (CreationDate)"));
    TSqliteSupport::Exec(db, QStringLiteral("create index StockItem_HandOver on StockItem (BatchId, TTTRef, "
                                            "OperationRef, Quantity, DeliveryNoteRef, ExpirationDate, StockItemRef, "
                                            "CreationDate) where OperationRef in (%1)")
                                 .arg(TOperationTypes::GetIdList(TOperationTypes::OtherInstituteOperations)));
}

// Logins: the failed attempts per login name are kept so that waiting between them survives a restart of the
// program, and names unknown to the program are kept alike (the waiting must not tell which names exist). A user
// that an administrator created must set an own password at the first login.
void AddLoginGuards(QSqlDatabase& db) {
    TSqliteSupport::Exec(db, QStringLiteral(R"(create table LoginFailure (
  LoginName TEXT NOT NULL PRIMARY KEY,
  FailedCount INTEGER,
  LastFailed TEXT))"));
    TSqliteSupport::Exec(db, QStringLiteral("alter table Users add column MustChangePassword INTEGER DEFAULT 0"));
}

// The administrator disables codes the insurer withdraws instead of deleting them: stored records keep
// showing them, new records are offered only the active ones.
void AddCodeActiveFlag(QSqlDatabase& db) {
    for (const char* table : {"TransactionType", "IdentityType", "ORSZAG", "MEGYEK"})
        TSqliteSupport::Exec(
            db,
            QStringLiteral("alter table %1 add column IsActive INTEGER NOT NULL DEFAULT 1").arg(QLatin1String(table)));
}

// Stock levels kept as the journal changes, at a cost per change that does not grow with the journal.
// - StockLevel keeps per medicine and expiry day the signed sum of every line (quantity times the operation's
//   multiplier), whatever the line's stock day, with the number of lines and the newest line's key and stock day.
//   The "as of today" views read it; a medicine and expiry day with a line dated after the day asked is summed
//   from its lines instead (its newest stock day tells which), so lines dated ahead are never counted early.
// - StockItemGroup keeps the stock-line page's sums, now with the number of lines of each group.
// Both follow each change by its delta in the same transaction: the new line's values are added, the old line's
// taken away. Only a newest/oldest value that leaves with the old line is looked up again, through an index.
// Sums are rounded to nine decimals so that adding and taking away the same quantities returns the same sum.
// A replacing insert removes the old line through the delete trigger when recursive triggers are on.
QString StockLevelKey(const char* line) {
    return QStringLiteral("TTTRef is %1.TTTRef and ExpirationDate is %1.ExpirationDate").arg(QLatin1String(line));
}

QString SignedQuantity(const char* line) {
    return QStringLiteral("coalesce(%1.Quantity * (select Multiplier from StockOperationType "
                          "where Id = %1.OperationRef), 0)")
        .arg(QLatin1String(line));
}

// The update finds the row of a medicine and expiry day seen before; the insert makes the row of a new one whole,
// so that a new row is written once.
QString AddToStockLevel(const char* line) {
    const QString key = StockLevelKey(line);
    const QLatin1String l(line);
    return QStringLiteral(
               "  update StockLevel set\n"
               "    Quantity = round(Quantity + %3, 9),\n"
               "    LineCount = LineCount + 1,\n"
               "    LastId = case when LastId > %1.Id then LastId else %1.Id end,\n"
               "    LastStockDate = case when LastStockDate >= %1.StockDate or %1.StockDate is null\n"
               "      then LastStockDate else %1.StockDate end\n"
               "  where %2;\n"
               "  insert into StockLevel (TTTRef, ExpirationDate, Quantity, LineCount, LastId, LastStockDate)\n"
               "  select %1.TTTRef, %1.ExpirationDate, round(%3, 9), 1, %1.Id, %1.StockDate\n"
               "  where not exists (select 1 from StockLevel where %2);\n")
        .arg(l, key, SignedQuantity(line));
}

QString TakeFromStockLevel(const char* line) {
    const QString key = StockLevelKey(line);
    const QLatin1String l(line);
    return QStringLiteral("  update StockLevel set\n"
                          "    Quantity = round(Quantity - %3, 9),\n"
                          "    LineCount = LineCount - 1,\n"
                          "    LastId = case when LastId = %1.Id\n"
                          "      then (select max(Id) from StockItem where %2) else LastId end,\n"
                          "    LastStockDate = case when LastStockDate = %1.StockDate\n"
                          "      then (select max(StockDate) from StockItem where %2) else LastStockDate end\n"
                          "  where %2;\n"
                          "  delete from StockLevel where %2 and LineCount <= 0;\n")
        .arg(l, key, SignedQuantity(line));
}

QString GroupKey(const char* line) {
    return QStringLiteral("TTTRef is %1.TTTRef and ExpirationDate is %1.ExpirationDate and "
                          "OperationRef is %1.OperationRef and DeliveryNoteRef is %1.DeliveryNoteRef")
        .arg(QLatin1String(line));
}

// The lowest (or highest) of the remaining lines of the old line's group, looked up only when the old line
// held it.
QString Extreme(const char* line, const char* column, bool lowest) {
    return QStringLiteral("    %2 = case when %2 = %1.%2\n"
                          "      then (select %3(%2) from StockItem where %4) else %2 end")
        .arg(QLatin1String(line), QLatin1String(column), QLatin1String(lowest ? "min" : "max"), GroupKey(line));
}

QString Combined(const char* line, const char* column, bool lowest) {
    return QStringLiteral("    %2 = case when %1.%2 is null or %2 %3 %1.%2 then %2 else %1.%2 end")
        .arg(QLatin1String(line), QLatin1String(column), QLatin1String(lowest ? "<=" : ">="));
}

QString AddToGroup(const char* line) {
    const QString key = GroupKey(line);
    const QLatin1String l(line);
    return QStringLiteral("  update StockItemGroup set\n"
                          "    Quantity = case when %1.Quantity is null then Quantity\n"
                          "      else round(coalesce(Quantity, 0) + %1.Quantity, 9) end,\n"
                          "    LineCount = LineCount + 1,\n%4\n"
                          "  where %2 and not %1.OperationRef in (%3);\n"
                          "  insert into StockItemGroup (OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id,\n"
                          "    StockItemRef, BatchId, Quantity, PrescriptionRef, StockDate, CreationDate, LineCount)\n"
                          "  select %1.OperationRef, %1.DeliveryNoteRef, %1.TTTRef, %1.ExpirationDate, %1.Id,\n"
                          "    %1.StockItemRef, %1.BatchId, round(%1.Quantity, 9), %1.PrescriptionRef, %1.StockDate,\n"
                          "    %1.CreationDate, 1\n"
                          "  where not %1.OperationRef in (%3)\n"
                          "    and not exists (select 1 from StockItemGroup where %2);\n")
        .arg(l, key, TOperationTypes::GetIdList(TOperationTypes::CancellingOperations),
             QStringList{Combined(line, "Id", false), Combined(line, "StockItemRef", true),
                         Combined(line, "BatchId", true), Combined(line, "PrescriptionRef", true),
                         Combined(line, "StockDate", false), Combined(line, "CreationDate", false)}
                 .join(QStringLiteral(",\n")));
}

QString TakeFromGroup(const char* line) {
    const QString key = GroupKey(line);
    const QLatin1String l(line);
    return QStringLiteral("  update StockItemGroup set\n"
                          "    Quantity = round(Quantity - coalesce(%1.Quantity, 0), 9),\n"
                          "    LineCount = LineCount - 1,\n%3\n"
                          "  where %2;\n"
                          "  delete from StockItemGroup where %2 and LineCount <= 0;\n")
        .arg(l, key,
             QStringList{Extreme(line, "Id", false), Extreme(line, "StockItemRef", true),
                         Extreme(line, "BatchId", true), Extreme(line, "PrescriptionRef", true),
                         Extreme(line, "StockDate", false), Extreme(line, "CreationDate", false)}
                 .join(QStringLiteral(",\n")));
}

void KeepStockLevels(QSqlDatabase& db) {
    for (const char* trigger : {"StockItemGroup_Insert", "StockItemGroup_Update", "StockItemGroup_Delete"})
        TSqliteSupport::Exec(db, QStringLiteral("drop trigger if exists %1").arg(QLatin1String(trigger)));
    TSqliteSupport::Exec(db, QStringLiteral("alter table StockItemGroup add column LineCount INTEGER"));
    TSqliteSupport::Exec(db, QStringLiteral(R"(create table StockLevel (
  TTTRef INTEGER,
  ExpirationDate TEXT,
  Quantity REAL,
  LineCount INTEGER,
  LastId INTEGER,
  LastStockDate TEXT))"));
    for (const QString& statement : TDatabaseSchema::RefillKeptStockTables())
        TSqliteSupport::Exec(db, statement);
    // The current stock is listed in expiry order; one medicine's levels are found by the medicine.
    TSqliteSupport::Exec(db, QStringLiteral("create index StockLevel_Expiry on StockLevel (ExpirationDate, TTTRef)"));
    TSqliteSupport::Exec(db, QStringLiteral("create index StockLevel_Medicine on StockLevel (TTTRef)"));
    TSqliteSupport::Exec(db, QStringLiteral("create trigger StockLevel_Insert after insert on StockItem\n"
                                            "begin\n%1%2end")
                                 .arg(AddToStockLevel("new"), AddToGroup("new")));
    TSqliteSupport::Exec(
        db, QStringLiteral("create trigger StockLevel_Update after update on StockItem\n"
                           "begin\n%1%2%3%4end")
                .arg(TakeFromStockLevel("old"), TakeFromGroup("old"), AddToStockLevel("new"), AddToGroup("new")));
    TSqliteSupport::Exec(db, QStringLiteral("create trigger StockLevel_Delete after delete on StockItem\n"
                                            "begin\n%1%2end")
                                 .arg(TakeFromStockLevel("old"), TakeFromGroup("old")));
}

// The delivery note page reads the first line of each operation of its notes: an index on the note and the
// operation answers that from the index alone (the key of the line rides along in it), where the note's index
// alone reads every line's row. It serves every look-up by the note too, so it takes the place of that index.
void IndexDeliveryNoteOperations(QSqlDatabase& db) {
    TSqliteSupport::Exec(db, QStringLiteral("create index StockItem_DeliveryNoteRef_OperationRef on StockItem "
                                            "(DeliveryNoteRef, OperationRef)"));
    TSqliteSupport::Exec(db, QStringLiteral("drop index if exists StockItem_DeliveryNoteRef"));
}

struct Migration {
    int version;
    void (*apply)(QSqlDatabase&);
};

// Append only: a released step never changes, later releases add steps.
const Migration kMigrations[] = {
    {1, &CreateInitialSchema},
    {2, &IndexStockOperation},
    {3, &IndexStockViews},
    {4, &AddLoginGuards},
    {5, &AddCodeActiveFlag},
    {6, &KeepStockLevels},
    {7, &IndexDeliveryNoteOperations},
};
} // namespace

QStringList TDatabaseSchema::RefillKeptStockTables() {
    return {QStringLiteral("delete from StockItemGroup"),
            QStringLiteral("insert into StockItemGroup (OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, Id,\n"
                           "  StockItemRef, BatchId, Quantity, PrescriptionRef, StockDate, CreationDate, LineCount)\n"
                           "select OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate, max(Id), min(StockItemRef),\n"
                           "  min(BatchId), round(sum(Quantity), 9), min(PrescriptionRef), max(StockDate),\n"
                           "  max(CreationDate), count(*)\n"
                           "from StockItem where not OperationRef in (%1)\n"
                           "group by OperationRef, DeliveryNoteRef, TTTRef, ExpirationDate")
                .arg(TOperationTypes::GetIdList(TOperationTypes::CancellingOperations)),
            QStringLiteral("delete from StockLevel"),
            QStringLiteral("insert into StockLevel (TTTRef, ExpirationDate, Quantity, LineCount, LastId, "
                           "LastStockDate)\n"
                           "select TTTRef, ExpirationDate,\n"
                           "  round(coalesce(sum(Quantity * (select Multiplier from StockOperationType\n"
                           "    where Id = OperationRef)), 0), 9),\n"
                           "  count(*), max(Id), max(StockDate)\n"
                           "from StockItem group by TTTRef, ExpirationDate")};
}

int TDatabaseSchema::LatestVersion() {
    return std::end(kMigrations)[-1].version;
}

int TDatabaseSchema::StoredVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = 'SchemaVersion'")))
        throw EDatabaseError(QStringLiteral("Adatbázis hiba: %1").arg(TSqliteSupport::EngineText(query.lastError())));
    if (!query.next() || query.value(0).toInt() == 0)
        return -1;
    if (!query.exec(QStringLiteral("select max(Version) from SchemaVersion")))
        throw EDatabaseError(QStringLiteral("Adatbázis hiba: %1").arg(TSqliteSupport::EngineText(query.lastError())));
    return query.next() ? query.value(0).toInt() : 0;
}

void TDatabaseSchema::Upgrade(QSqlDatabase& db, int fromVersion, TDateTime now) {
    for (const Migration& migration : kMigrations) {
        if (migration.version <= fromVersion)
            continue;
        migration.apply(db);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("insert into SchemaVersion (Version, Applied) values (:Version, :Applied)"));
        query.bindValue(QStringLiteral(":Version"), migration.version);
        query.bindValue(QStringLiteral(":Applied"), now.ToStorageText());
        if (!query.exec())
            throw EDatabaseError(QStringLiteral("Az adatbázis %1. verzióra frissítése nem sikerült: %2")
                                     .arg(migration.version)
                                     .arg(TSqliteSupport::EngineText(query.lastError())));
    }
}
