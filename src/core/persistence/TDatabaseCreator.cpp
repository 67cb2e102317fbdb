#include "TDatabaseCreator.h"

#include "TDataAccess.h"
#include "TDatabaseSchema.h"
#include "TSqliteSupport.h"
#include "shell/EKalvoError.h"
#include "shell/TAppContext.h"
#include "shell/TClock.h"
#include "shell/TLogHelper.h"
#include "shell/TPasswordHash.h"
#include "shell/TUser.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {
QString NextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("KalvoCreate_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// Companion files SQLite keeps beside a database; on open it would replay them into a file of that name.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Removes the temporary database (and its rollback journal) unless the finished file was renamed away.
class TemporaryDatabase {
public:
    explicit TemporaryDatabase(QString path) : m_path(std::move(path)) {}
    ~TemporaryDatabase() {
        if (m_keep)
            return;
        QFile::remove(m_path);
        for (const char* suffix : kCompanionSuffixes)
            QFile::remove(m_path + QLatin1String(suffix));
    }
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    const QString& Path() const { return m_path; }
    void Keep() { m_keep = true; }

private:
    QString m_path;
    bool m_keep = false;
};

void InsertAdministrator(QSqlDatabase& db, const QString& passwordHash, TDateTime now) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "insert into Users\n"
        "  (Name, LoginName, PasswordHash, PasswordExpired, Created, LastLoginDate, IsClosedLogin, Rights,\n"
        "   LastModifier, LastModified, IsDeleted)\n"
        "values\n"
        "  (:Name, :LoginName, :PasswordHash, :PasswordExpired, :Created, :LastLoginDate, :IsClosedLogin, :Rights,\n"
        "   :LastModifier, :LastModified, :IsDeleted)"));
    query.bindValue(QStringLiteral(":Name"), QString::fromUtf8(TDatabaseCreator::AdminName));
    query.bindValue(QStringLiteral(":LoginName"), QString::fromUtf8(TDatabaseCreator::AdminLoginName));
    query.bindValue(QStringLiteral(":PasswordHash"), passwordHash);
    // A password is due once today is later than its expiry day: yesterday makes the first login ask for
    // a new one.
    query.bindValue(QStringLiteral(":PasswordExpired"),
                    TDataAccess::DateTimeValue(TDateTime(now.DateOnly().Days() - 1)));
    query.bindValue(QStringLiteral(":Created"), TDataAccess::DateTimeValue(now));
    query.bindValue(QStringLiteral(":LastLoginDate"), TDataAccess::DateTimeValue(TDateTime()));
    query.bindValue(QStringLiteral(":IsClosedLogin"), false);
    query.bindValue(QStringLiteral(":Rights"), AllRights);
    // Nobody is logged in while the folder is made.
    query.bindValue(QStringLiteral(":LastModifier"), 0);
    query.bindValue(QStringLiteral(":LastModified"), TDataAccess::DateTimeValue(now));
    query.bindValue(QStringLiteral(":IsDeleted"), false);
    if (!query.exec())
        throw EDatabaseError(
            QStringLiteral("Az adminisztrátor nem vehető fel: %1").arg(TSqliteSupport::EngineText(query.lastError())));
}

void BuildDatabase(const QString& fileName, const QString& passwordHash) {
    const QString connectionName = NextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(TSqliteSupport::DriverName), connectionName);
        db.setDatabaseName(fileName);
        try {
            if (!db.open())
                throw EDatabaseError(TSqliteSupport::EngineText(db.lastError()));
            // A rollback journal that is gone after the commit: nothing but the database file is renamed.
            TSqliteSupport::Exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
            TSqliteSupport::Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
            const TDateTime now = TAppContext::Clock().Now();
            TDatabaseSchema::Upgrade(db, 0, now);
            InsertAdministrator(db, passwordHash, now);
            TSqliteSupport::Exec(db, QStringLiteral("COMMIT"));
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
} // namespace

void TDatabaseCreator::CreateDataFolder(const QString& dataPath, const QString& adminPassword) {
    TTraceScope trace("TDatabaseCreator", "CreateDataFolder", {dataPath, TLogArg::Secret()});
    const QString folder = QDir::cleanPath(dataPath);
    const QString target = QDir(folder).filePath(QLatin1String(TDataAccess::DatabaseFileName));
    if (adminPassword.isEmpty())
        throw EDatabaseError(QStringLiteral("Az adminisztrátor jelszava nem lehet üres!"));
    if (folder.isEmpty())
        throw EDatabaseError(QStringLiteral("Nincs megadva az adatkönyvtár!"));
    if (QFileInfo::exists(target))
        throw EDatabaseError(QStringLiteral("Az adatbázis már létezik: %1").arg(target));
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("Az adatkönyvtár nem hozható létre: %1").arg(folder));

    // Hashing first: a failure here must not leave any file behind.
    QString passwordHash;
    try {
        passwordHash = TPasswordHash::HashForStorage(adminPassword);
    } catch (const EKalvoError& e) {
        throw EDatabaseError(QStringLiteral("Az adminisztrátor jelszava nem tárolható: %1").arg(e.Message()));
    }

    QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral("Kalvo.db.XXXXXX.tmp")));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw EDatabaseError(QStringLiteral("Az adatkönyvtár nem írható: %1 (%2)").arg(folder, reserve.errorString()));
    TemporaryDatabase temporary(reserve.fileName());
    reserve.close();

    try {
        BuildDatabase(temporary.Path(), passwordHash);
    } catch (const EKalvoError& e) {
        throw EDatabaseError(QStringLiteral("Az adatbázis létrehozása nem sikerült (%1): %2").arg(target, e.Message()));
    }

    // Leftovers of a removed database would be replayed into the new file on its first open.
    for (const char* suffix : kCompanionSuffixes) {
        const QString companion = target + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            throw EDatabaseError(QStringLiteral("Egy korábbi adatbázis maradványa nem törölhető: %1").arg(companion));
    }
    // QFile::rename never replaces an existing file, so a database made meanwhile by someone else stays.
    QFile file(temporary.Path());
    if (!file.rename(target)) {
        if (QFileInfo::exists(target))
            throw EDatabaseError(QStringLiteral("Az adatbázis már létezik: %1").arg(target));
        throw EDatabaseError(QStringLiteral("Az adatbázis nem nevezhető át (%1): %2").arg(target, file.errorString()));
    }
    temporary.Keep();
}
