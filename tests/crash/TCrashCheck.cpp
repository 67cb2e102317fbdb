#include "TCrashCheck.h"

#include "core/services/TBackupArchive.h"
#include "core/services/TBackupManifest.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cmath>

namespace {
// Operations whose lines keep their quantity but no longer count in the groups: the cancelled ("storno") rows,
// by the numbers of the operation table (opening stock, receipt, receipt from another unit, prescription,
// prescription of another institution, old prescription correction).
constexpr const char* CancellingOperations = "4, 8, 12, 19, 23, 25";
// Modifications, corrections and cancellations: a document with such lines no longer holds what it was saved with.
constexpr const char* ModifyingOperations = "2, 3, 4, 6, 7, 8, 10, 11, 12, 17, 18, 19, 21, 22, 23, 25";
// Header record: 51 characters, CR LF, end-of-file byte; the record count at columns 18 to 23.
constexpr int HeaderLength = 51;
constexpr int BodyLength = 382;
} // namespace

TCrashCheck::TCrashCheck(const QString& folder) : m_folder(folder), m_connection(QStringLiteral("crashcheck")) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_folder.filePath(QStringLiteral("Data/Kalvo.db")));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

TCrashCheck::~TCrashCheck() {
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QStringList TCrashCheck::Rows(const QString& statement) {
    QSqlQuery query(m_db);
    QStringList rows;
    if (!query.exec(statement)) {
        m_findings << QStringLiteral("lekérdezés hibás: %1 (%2)").arg(statement, query.lastError().text());
        return rows;
    }
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('\t'));
    }
    return rows;
}

QStringList TCrashCheck::Findings() {
    m_findings.clear();
    if (!QFile::exists(m_db.databaseName()) || !m_db.open()) {
        m_findings << QStringLiteral("az adatbázis nem nyitható meg: %1").arg(m_db.databaseName());
        return m_findings;
    }
    CheckEngine();
    CheckGroups();
    CheckDocuments();
    CheckCounters();
    CheckSettings();
    CheckReportFiles();
    CheckBackups();
    return m_findings;
}

void TCrashCheck::CheckEngine() {
    const QStringList integrity = Rows(QStringLiteral("pragma integrity_check"));
    if (integrity != QStringList{QStringLiteral("ok")})
        m_findings << QStringLiteral("integrity_check: %1").arg(integrity.join(QStringLiteral("; ")));
    for (const QString& row : Rows(QStringLiteral("pragma foreign_key_check")))
        m_findings << QStringLiteral("foreign_key_check: %1").arg(row);
}

void TCrashCheck::CheckGroups() {
    // The kept groups against the sums of their lines, recomputed here.
    const QString lines =
        QStringLiteral("select OperationRef, coalesce(DeliveryNoteRef, -1) d, TTTRef, ExpirationDate, "
                       "round(sum(Quantity), 6) q from StockItem where OperationRef not in (%1) "
                       "group by 1, 2, 3, 4")
            .arg(QLatin1String(CancellingOperations));
    const QString groups =
        QStringLiteral("select OperationRef, coalesce(DeliveryNoteRef, -1) d, TTTRef, ExpirationDate, "
                       "round(sum(Quantity), 6) q from StockItemGroup group by 1, 2, 3, 4");
    for (const QString& row : Rows(QStringLiteral("%1 except %2").arg(lines, groups)))
        m_findings << QStringLiteral("tételcsoport hiányzik vagy eltér (sorok szerint): %1").arg(row);
    for (const QString& row : Rows(QStringLiteral("%1 except %2").arg(groups, lines)))
        m_findings << QStringLiteral("tételcsoport sorok nélkül vagy eltérő összeggel: %1").arg(row);
}

void TCrashCheck::CheckDocuments() {
    for (const QString& row : Rows(QStringLiteral("select d.Id, d.DeliveryNoteNumber from DeliveryNote d where "
                                                  "coalesce(d.IsDeleted, 0) = 0 and not exists (select 1 from "
                                                  "StockItem s where s.DeliveryNoteRef = d.Id)")))
        m_findings << QStringLiteral("szállítólevél tételek nélkül: %1").arg(row);
    for (const QString& row : Rows(QStringLiteral("select p.Id, p.PrescriptionId from Prescription p where not exists "
                                                  "(select 1 from StockItem s where s.PrescriptionRef = p.Id)")))
        m_findings << QStringLiteral("vény tételek nélkül: %1").arg(row);
    for (const QString& row : Rows(QStringLiteral("select s.Id from StockItem s where (s.DeliveryNoteRef > 0 and not "
                                                  "exists (select 1 from DeliveryNote d where d.Id = "
                                                  "s.DeliveryNoteRef)) or (s.PrescriptionRef > 0 and not exists "
                                                  "(select 1 from Prescription p where p.Id = s.PrescriptionRef))")))
        m_findings << QStringLiteral("tétel nem létező bizonylattal: %1").arg(row);

    // Each document the journal names is whole (every line the flow built) or absent.
    QFile journal(m_folder.filePath(QStringLiteral("journal.txt")));
    if (!journal.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& raw : journal.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (fields.size() != 4)
            continue;
        // Lines of the journalled operation on the documents of that key (a take-back note shares the hand-over's
        // number); a document corrected since then holds other lines by right and is judged by the groups alone.
        const bool note = fields[0] == QLatin1String("note");
        const QString ofKey = note ? QStringLiteral("select Id from DeliveryNote where DeliveryNoteNumber = :%1 and "
                                                    "coalesce(IsDeleted, 0) = 0")
                                   : QStringLiteral("select Id from Prescription where PrescriptionId = :%1");
        const QString reference = note ? QStringLiteral("DeliveryNoteRef") : QStringLiteral("PrescriptionRef");
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("select count(*), count(distinct %1) from StockItem where %1 in (%2) and "
                                     "OperationRef = :operation and not exists (select 1 from StockItem c where "
                                     "c.%1 in (%3) and c.OperationRef in (%4))")
                          .arg(reference, ofKey.arg(QLatin1String("key")), ofKey.arg(QLatin1String("again")),
                               QLatin1String(ModifyingOperations)));
        query.bindValue(QStringLiteral(":key"), fields[1]);
        query.bindValue(QStringLiteral(":again"), fields[1]);
        query.bindValue(QStringLiteral(":operation"), fields[3].toInt());
        if (!query.exec() || !query.next()) {
            m_findings << QStringLiteral("a napló sora nem ellenőrizhető: %1").arg(QString::fromUtf8(raw));
            continue;
        }
        const int lines = query.value(0).toInt();
        const int stored = query.value(1).toInt();
        if (stored > 1)
            m_findings << QStringLiteral("%1 többször tárolva: %2").arg(fields[0], fields[1]);
        else if (stored == 1 && lines != fields[2].toInt())
            m_findings << QStringLiteral("%1 csonka: %2 (%3 tétel a %4 helyett)")
                              .arg(fields[0], fields[1])
                              .arg(lines)
                              .arg(fields[2]);
    }
}

void TCrashCheck::CheckCounters() {
    // A counter stands at the highest number its stored documents use: a save that did not happen used none.
    // Batch numbers are taken per document even when its lines keep the picked ones: gaps are allowed, but the
    // counter never stands below a stored batch.
    for (const QString& row : Rows(QStringLiteral("select s.CurrentValue, (select max(BatchId) from StockItem) from "
                                                  "Sequence s where s.SequenceKey = 'BATCH_ID' and s.CurrentValue < "
                                                  "(select max(BatchId) from StockItem)")))
        m_findings << QStringLiteral("a tételcsoport-számláló a tárolt legnagyobb alatt áll: %1").arg(row);
    for (const QString& row : Rows(QStringLiteral("select SequenceKey, SubKey, CurrentValue from Sequence where "
                                                  "length(SubKey) = 4"))) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("select DeliveryNoteNumber from DeliveryNote where DeliveryNoteNumber like ?"));
        query.addBindValue(fields[0] + QStringLiteral("-%/") + fields[1].mid(2) + QStringLiteral("/%"));
        int highest = 0;
        if (query.exec())
            while (query.next()) {
                const QString number = query.value(0).toString();
                highest = std::max(highest, number.mid(fields[0].size() + 1, 4).toInt());
            }
        if (highest != fields[2].toInt() % 10000)
            m_findings << QStringLiteral("sorszám %1/%2: a számláló %3, a legnagyobb tárolt szám %4")
                              .arg(fields[0], fields[1], fields[2])
                              .arg(highest);
    }
}

void TCrashCheck::CheckSettings() {
    // The flow gives two fields the same serial: a row saved in part would tell them apart.
    for (const QString& row : Rows(QStringLiteral("select PartnerName, DealerAddress from KalvoSetting"))) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields[0].section(QLatin1Char('#'), 1) != fields[1].section(QLatin1Char('#'), 1))
            m_findings << QStringLiteral("intézményi adatok felemás mentése: %1").arg(row);
    }
    if (Rows(QStringLiteral("select 1 from KalvoSetting")).size() > 1)
        m_findings << QStringLiteral("több intézményi adatsor");
}

void TCrashCheck::CheckReportFiles() {
    // A run's files are written into a hidden folder (a dot and the run's stamp before its name) that gets the
    // run's name after the commit; a run killed between the two is put in place by the next run. So the files of
    // a recorded run are whole in its folder or in its hidden folder; the hidden folder of an unrecorded run is
    // left over for the next run to remove.
    const QRegularExpression hidden(QStringLiteral("/\\.(\\d{14})[^/]*/"));
    QSet<QString> recorded;
    const QStringList bookkeeping = Rows(QStringLiteral("select ReportPath, HeaderFileName, BodyFileName from "
                                                        "PrescriptionReport where coalesce(BodyFileName, '') <> ''"));
    for (const QString& row : bookkeeping)
        recorded.insert(QFileInfo(row.section(QLatin1Char('\t'), 0, 0)).dir().dirName());

    // Every report file in sight is whole: the header record with CR LF and the end-of-file byte; body records
    // each with CR LF, then the end-of-file byte; an export file the header and the body records with CR LF.
    // A header's record count matches the body beside it.
    QHash<QString, int> headerCounts;
    QDirIterator it(m_folder.filePath(QStringLiteral("Output")), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString relative = m_folder.relativeFilePath(path);
        // Only report files: a copy on its way in has another name until it is whole.
        if (!relative.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            continue;
        const QRegularExpressionMatch inHidden = hidden.match(relative);
        if (inHidden.hasMatch()) {
            if (!recorded.contains(inHidden.captured(1)))
                continue;
            relative.replace(inHidden.capturedStart(), inHidden.capturedLength(),
                             QLatin1Char('/') + inHidden.captured(1) + QLatin1Char('/'));
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_findings << QStringLiteral("jelentésfájl nem olvasható: %1").arg(relative);
            continue;
        }
        QByteArray bytes = file.readAll();
        if (bytes.endsWith('\x1a'))
            bytes.chop(1);
        if (!bytes.endsWith("\r\n")) {
            m_findings << QStringLiteral("jelentésfájl csonka (nincs sorvég a végén): %1").arg(relative);
            continue;
        }
        bytes.chop(2);
        int bodyRecords = 0;
        bool headerSeen = false;
        int headerCount = -1;
        for (QByteArray record : bytes.split('\n')) {
            if (record.endsWith('\r'))
                record.chop(1);
            if (record.size() == HeaderLength && !headerSeen) {
                headerSeen = true;
                headerCount = record.mid(17, 6).toInt();
            } else if (record.size() == BodyLength) {
                ++bodyRecords;
            } else {
                m_findings
                    << QStringLiteral("jelentésfájl hibás hosszú rekorddal: %1 (%2)").arg(relative).arg(record.size());
                break;
            }
        }
        const QString folder = QFileInfo(relative).path();
        if (headerSeen && bodyRecords > 0 && headerCount != bodyRecords)
            m_findings << QStringLiteral("export fájl tételszáma eltér: %1").arg(relative);
        if (headerSeen && bodyRecords == 0)
            headerCounts.insert(folder, headerCount);
        else if (!headerSeen)
            headerCounts.insert(folder + QStringLiteral("#body"), bodyRecords);
    }
    for (auto h = headerCounts.constBegin(); h != headerCounts.constEnd(); ++h) {
        if (h.key().endsWith(QStringLiteral("#body")))
            continue;
        const auto body = headerCounts.constFind(h.key() + QStringLiteral("#body"));
        if (body == headerCounts.constEnd() || *body != *h)
            m_findings << QStringLiteral("jelentésmappa fej- és tételfájlja nem egyezik: %1").arg(h.key());
    }
    // Each recorded run has its files, in its folder or still in its hidden one.
    for (const QString& row : bookkeeping) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        // The stored path names the folder the run wrote into; the campaign folder may be a copy of it since.
        const QString stored = QDir::cleanPath(fields[0]);
        const QDir final(m_folder.filePath(QStringLiteral("Output/") + stored.section(QLatin1Char('/'), -2)));
        const QDir period(QFileInfo(final.path()).path());
        const QStringList hiddenFolders = period.entryList({QLatin1Char('.') + final.dirName() + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (int i = 1; i < 3; ++i) {
            const QString name = QFileInfo(fields[i]).fileName();
            if (name.isEmpty())
                continue;
            bool found = QFile::exists(final.filePath(name));
            for (const QString& folder : hiddenFolders)
                found = found || QFile::exists(QDir(period.filePath(folder)).filePath(name));
            if (!found)
                m_findings << QStringLiteral("jelentés könyvelve, fájlja hiányzik: %1").arg(row);
        }
    }
}

void TCrashCheck::CheckBackups() {
    // A backup archive under its name is whole: its manifest reads and its image has the manifest's SHA-256.
    const QDir backups(m_folder.filePath(QStringLiteral("Backup")));
    for (const QString& name : backups.entryList({QStringLiteral("*.zip")}, QDir::Files)) {
        const QString archive = backups.filePath(name);
        try {
            TBackupManifest manifest;
            QString error;
            if (!TBackupManifest::FromJson(
                    TBackupArchive::ReadEntry(archive, QLatin1String(TBackupManifest::EntryName)), manifest, error)) {
                m_findings << QStringLiteral("mentés hibás leírással: %1 (%2)").arg(name, error);
                continue;
            }
            QTemporaryDir work;
            const QString image = QDir(work.path()).filePath(QStringLiteral("image.db"));
            if (TBackupArchive::ExtractImage(archive, manifest.ImageName, image) != manifest.ImageSha256)
                m_findings << QStringLiteral("mentés képe eltér a leírásától: %1").arg(name);
        } catch (const std::exception&) {
            m_findings << QStringLiteral("mentés nem olvasható: %1").arg(name);
        }
    }
    // A database kept by a restore is a whole database of the program.
    const QDir data(m_folder.filePath(QStringLiteral("Data")));
    for (const QString& name : data.entryList({QStringLiteral("Kalvo-visszaallitas-elott-*.db")}, QDir::Files)) {
        const QString connection = QStringLiteral("crashcheck-kept");
        {
            QSqlDatabase kept = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            kept.setDatabaseName(data.filePath(name));
            kept.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            bool whole = kept.open();
            if (whole) {
                QSqlQuery integrity(kept);
                QSqlQuery version(kept);
                whole = integrity.exec(QStringLiteral("PRAGMA integrity_check")) && integrity.next() &&
                        integrity.value(0).toString() == QLatin1String("ok") &&
                        version.exec(QStringLiteral("select count(*) from SchemaVersion")) && version.next() &&
                        version.value(0).toInt() > 0;
            }
            if (!whole)
                m_findings << QStringLiteral("visszaállításkor megőrzött adatbázis csonka: %1").arg(name);
            kept.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}
