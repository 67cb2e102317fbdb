#include "core/persistence/TSqliteBackupEngine.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TSqliteSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {
constexpr const char* TraceClass = "TSqliteBackupEngine";

// The engine's handle behind the connection: the Qt plugin and this library share one libsqlite3.
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant handle = db.driver() != nullptr ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw EDatabaseError(QStringLiteral("A mentés és a visszaállítás csak a beépített (SQLite) adatbázison "
                                            "érhető el; PostgreSQL-kiszolgálón a kiszolgáló saját mentését "
                                            "(pg_dump) kell használni."));
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (connection == nullptr)
        throw EDatabaseError(QStringLiteral("Az adatbázis-kapcsolat nincs megnyitva!"));
    return connection;
}

// A connection of the C API of its own to an image file, closed however the work ends.
class TImageConnection {
public:
    TImageConnection(const QString& file, int flags) {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            m_error = m_db != nullptr ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        else
            sqlite3_busy_timeout(m_db, TSqliteSupport::BusyTimeoutMs);
    }
    ~TImageConnection() { sqlite3_close_v2(m_db); }
    TImageConnection(const TImageConnection&) = delete;
    TImageConnection& operator=(const TImageConnection&) = delete;

    bool IsOpen() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }
    sqlite3* Db() const { return m_db; }
    QString LastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Runs the statement and hands each row's columns to the reader; false with the engine's words in error.
    template <class Reader> bool Each(const QString& statement, Reader&& reader, QString& error) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = LastError();
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            reader(stmt);
        if (rc != SQLITE_DONE)
            error = LastError();
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

QString Column(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

// Copies every page of the source's main database into the destination's in one step: one read snapshot of the
// source, one write transaction of the destination. Returns the engine's words when it failed.
QString CopyPages(sqlite3* destination, sqlite3* source) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (backup == nullptr)
        return QString::fromUtf8(sqlite3_errmsg(destination));
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(step == SQLITE_OK ? finish : step));
    if (finish != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(destination));
    return QString();
}
} // namespace

TSqliteBackupEngine::TSqliteBackupEngine(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

QString TSqliteBackupEngine::EngineName() const {
    return QStringLiteral("SQLite");
}

QString TSqliteBackupEngine::ImageName() const {
    return QLatin1String(TDataAccess::DatabaseFileName);
}

void TSqliteBackupEngine::WriteImage(const QString& imageFile) {
    TTraceScope trace(TraceClass, "WriteImage", {imageFile});
    if (m_dataAccess.InTransaction())
        throw EDatabaseError(QStringLiteral("Mentés nem készíthető folyamatban lévő adatbázis-művelet közben!"));
    sqlite3* live = Handle(m_dataAccess.Connection());
    if (QFileInfo::exists(imageFile))
        throw EFileError(QStringLiteral("A mentés célfájlja már létezik: %1").arg(imageFile));
    TImageConnection image(imageFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!image.IsOpen())
        throw EFileError(QStringLiteral("A mentés fájlja nem hozható létre (%1): %2").arg(imageFile, image.Error()));
    const QString failure = CopyPages(image.Db(), live);
    if (!failure.isEmpty())
        throw EDatabaseError(QStringLiteral("Az adatbázis nem másolható a mentésbe (%1): %2").arg(imageFile, failure));
    // The copy keeps the live file's write-ahead log mode, which would need companion files beside it; the image
    // is one self-contained file instead.
    QString error;
    if (!image.Each(
            QStringLiteral("PRAGMA journal_mode = DELETE"), [](sqlite3_stmt*) {}, error))
        throw EDatabaseError(QStringLiteral("A mentés fájlja nem zárható le (%1): %2").arg(imageFile, error));
}

TDatabaseImageFacts TSqliteBackupEngine::InspectImage(const QString& imageFile) {
    TTraceScope trace(TraceClass, "InspectImage", {imageFile});
    TDatabaseImageFacts facts;
    TImageConnection image(imageFile, SQLITE_OPEN_READONLY);
    if (!image.IsOpen()) {
        facts.Problems << image.Error();
        return facts;
    }
    QString error;
    image.Each(
        QStringLiteral("PRAGMA integrity_check"),
        [&facts](sqlite3_stmt* stmt) {
            const QString line = Column(stmt, 0);
            if (line != QLatin1String("ok"))
                facts.Problems << line;
        },
        error);
    if (!error.isEmpty()) {
        facts.Problems << error;
        return facts;
    }
    QStringList tables;
    if (!image.Each(
            QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' "
                           "escape '\\' order by name"),
            [&tables](sqlite3_stmt* stmt) { tables << Column(stmt, 0); }, error)) {
        facts.Problems << error;
        return facts;
    }
    for (const QString& table : tables) {
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!image.Each(
                QStringLiteral("select count(*) from \"%1\"").arg(quoted),
                [&facts, &table](sqlite3_stmt* stmt) { facts.RowCounts.insert(table, sqlite3_column_int64(stmt, 0)); },
                error))
            facts.Problems << error;
    }
    if (tables.contains(QStringLiteral("SchemaVersion"))) {
        image.Each(
            QStringLiteral("select max(Version) from SchemaVersion"),
            [&facts](sqlite3_stmt* stmt) { facts.SchemaVersion = sqlite3_column_int(stmt, 0); }, error);
        if (!error.isEmpty())
            facts.Problems << error;
    }
    return facts;
}

void TSqliteBackupEngine::ReplaceWith(const QString& imageFile) {
    TTraceScope trace(TraceClass, "ReplaceWith", {imageFile});
    if (m_dataAccess.InTransaction())
        throw EDatabaseError(
            QStringLiteral("A visszaállítás nem végezhető folyamatban lévő adatbázis-művelet közben!"));
    TImageConnection image(imageFile, SQLITE_OPEN_READONLY);
    if (!image.IsOpen())
        throw EDatabaseError(QStringLiteral("A mentés nem nyitható meg (%1): %2").arg(imageFile, image.Error()));
    // A fresh connection: statements and list readers still open on the old one would hold a read snapshot that
    // keeps the write out.
    m_dataAccess.Configure();
    const QString failure = CopyPages(Handle(m_dataAccess.Connection()), image.Db());
    // The connection's kept statements and schema knowledge belong to the content replaced: it starts afresh (and
    // brings an image of an older release up to the program's schema step).
    m_dataAccess.Configure();
    if (!failure.isEmpty())
        throw EDatabaseError(QStringLiteral("Az adatbázis nem állítható vissza a mentésből: %1").arg(failure));
    m_dataAccess.Connection();
}
