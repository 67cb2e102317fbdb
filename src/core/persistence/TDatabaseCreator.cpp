#include "core/persistence/TDatabaseCreator.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUser.h"
#include "core/persistence/TDatabaseSchema.h"
#include "core/persistence/TPostgresDialect.h"
#include "core/persistence/TSqliteSupport.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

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

std::function<void()>& BeforeFinalMove() {
    static std::function<void()> hook;
    return hook;
}

QVariant StorageValue(TDateTime value) {
    return QVariant(value.ToStorageText());
}

// Moves the finished file to its name unless something of that name exists. There is no copying fallback:
// a copy over the target would replace a database another creator finished a moment earlier.
void MoveWithoutReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the no-replace rename: a hard link fails just as surely on an existing name.
        result = link(source.constData(), target.constData());
        if (result == 0)
            unlink(source.constData());
    }
    if (result == 0)
        return;
    if (errno == EEXIST)
        throw EDatabaseError(QStringLiteral("Az adatbázis már létezik: %1").arg(to));
    throw EDatabaseError(
        QStringLiteral("Az adatbázis nem nevezhető át (%1): %2").arg(to, QString::fromLocal8Bit(strerror(errno))));
}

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
    query.bindValue(QStringLiteral(":PasswordExpired"), StorageValue(TDateTime(now.DateOnly().Days() - 1)));
    query.bindValue(QStringLiteral(":Created"), StorageValue(now));
    query.bindValue(QStringLiteral(":LastLoginDate"), StorageValue(TDateTime()));
    // Flags are the integers 0 and 1 on every engine.
    query.bindValue(QStringLiteral(":IsClosedLogin"), 0);
    query.bindValue(QStringLiteral(":Rights"), AllRights);
    // Nobody is logged in while the folder is made.
    query.bindValue(QStringLiteral(":LastModifier"), 0);
    query.bindValue(QStringLiteral(":LastModified"), StorageValue(now));
    query.bindValue(QStringLiteral(":IsDeleted"), 0);
    if (!query.exec())
        throw EDatabaseError(
            QStringLiteral("Az adminisztrátor nem vehető fel: %1").arg(TSqliteSupport::EngineText(query.lastError())));
}

void BuildDatabase(const QString& fileName, const QString& passwordHash, TDateTime now) {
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

void TDatabaseCreator::CreateDataFolder(const QString& dataPath, const QString& adminPassword, TDateTime now) {
    TTraceScope trace("TDatabaseCreator", "CreateDataFolder", {dataPath, TLogArg::Secret()});
    const QString folder = QDir::cleanPath(dataPath);
    const QString target = QDir(folder).filePath(QLatin1String(TDatabaseCreator::DatabaseFileName));
    if (adminPassword.isEmpty())
        throw EDatabaseError(QStringLiteral("Az adminisztrátor jelszava nem lehet üres!"));
    // The first password meets the rules of every later one (whether typed for kalvoctl init or taken from the
    // settings at the first start).
    if (const QString refused =
            TPasswordRules::ValidateChange(false, QString(), QString(), adminPassword, adminPassword);
        !refused.isEmpty())
        throw EDatabaseError(refused);
    if (folder.isEmpty())
        throw EDatabaseError(QStringLiteral("Nincs megadva az adatkönyvtár!"));
    // A symbolic link, even a dangling one, would have the new database written wherever it points.
    const QFileInfo targetInfo(target);
    if (targetInfo.isSymLink())
        throw EDatabaseError(QStringLiteral("Az adatbázis helyén szimbolikus hivatkozás van: %1").arg(target));
    if (targetInfo.exists())
        throw EDatabaseError(QStringLiteral("Az adatbázis már létezik: %1").arg(target));
    // Companion files without their database are what is left of a database that was removed or lost; on
    // the first open SQLite would replay them into the new file. Whoever removed the database decides.
    QStringList strays;
    for (const char* suffix : kCompanionSuffixes) {
        const QFileInfo companion(target + QLatin1String(suffix));
        if (companion.exists() || companion.isSymLink())
            strays << companion.filePath();
    }
    if (!strays.isEmpty())
        throw EDatabaseError(QStringLiteral("Az adatkönyvtárban egy korábbi adatbázis maradványai vannak, adatbázis "
                                            "nélkül: %1\nKérem, nézze meg és távolítsa el őket, mielőtt új adatbázist "
                                            "hoz létre!")
                                 .arg(strays.join(QStringLiteral(", "))));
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
        BuildDatabase(temporary.Path(), passwordHash, now);
    } catch (const EKalvoError& e) {
        throw EDatabaseError(QStringLiteral("Az adatbázis létrehozása nem sikerült (%1): %2").arg(target, e.Message()));
    }

    if (const std::function<void()> hook = BeforeFinalMove())
        hook();
    MoveWithoutReplace(temporary.Path(), target);
    temporary.Keep();
}

namespace {
QString QuotedIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The program's role may read and write the rows, take keys and rebuild indexes through the owner's function;
// it may not change the tables.
void GrantProgramRole(QSqlDatabase& db, const QString& role) {
    QSqlQuery schemaQuery(db);
    if (!schemaQuery.exec(QStringLiteral("select current_schema()")) || !schemaQuery.next())
        throw EDatabaseError(TSqliteSupport::EngineText(schemaQuery.lastError()));
    const QString schema = QuotedIdentifier(schemaQuery.value(0).toString());
    const QString who = QuotedIdentifier(role);
    TSqliteSupport::Exec(db, QStringLiteral("grant usage on schema %1 to %2").arg(schema, who));
    TSqliteSupport::Exec(
        db, QStringLiteral("grant select, insert, update, delete on all tables in schema %1 to %2").arg(schema, who));
    TSqliteSupport::Exec(db,
                         QStringLiteral("grant usage, select on all sequences in schema %1 to %2").arg(schema, who));
    TSqliteSupport::Exec(db, QStringLiteral("revoke execute on function kalvo_reindex(text) from public"));
    TSqliteSupport::Exec(db, QStringLiteral("grant execute on function kalvo_reindex(text) to %1").arg(who));
}
} // namespace

void TDatabaseCreator::CreateServerDatabase(const TDatabaseSettings& settings, const QString& adminPassword,
                                            TDateTime now, const QString& programRole) {
    TTraceScope trace("TDatabaseCreator", "CreateServerDatabase", {settings.Name, TLogArg::Secret()});
    if (const QString refused =
            TPasswordRules::ValidateChange(false, QString(), QString(), adminPassword, adminPassword);
        adminPassword.isEmpty() || !refused.isEmpty())
        throw EDatabaseError(adminPassword.isEmpty() ? QStringLiteral("Az adminisztrátor jelszava nem lehet üres!")
                                                     : refused);
    QString passwordHash;
    try {
        passwordHash = TPasswordHash::HashForStorage(adminPassword);
    } catch (const EKalvoError& e) {
        throw EDatabaseError(QStringLiteral("Az adminisztrátor jelszava nem tárolható: %1").arg(e.Message()));
    }

    const TPostgresDialect dialect(settings);
    const QString target = dialect.TargetDescription(QString());
    const QString connectionName = NextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.DriverName(), connectionName);
        dialect.SetConnectionTarget(db, QString());
        try {
            if (!db.open())
                throw EDatabaseError(QStringLiteral("A kiszolgálóhoz nem sikerült kapcsolódni (%1): %2")
                                         .arg(target, TSqliteSupport::EngineText(db.lastError())));
            dialect.PrepareSession(db);
            // One transaction: a failure leaves the database as empty as it was; a second creator waits and
            // then finds the tables made.
            TSqliteSupport::Exec(db, dialect.BeginWriteStatement());
            if (TDatabaseSchema::StoredVersion(db) >= 0)
                throw EDatabaseError(
                    QStringLiteral("A(z) %1 adatbázisban már vannak Kalvo táblák; a parancs nem írja felül őket.")
                        .arg(target));
            TDatabaseSchema::Upgrade(db, 0, now);
            InsertAdministrator(db, passwordHash, now);
            if (!programRole.isEmpty())
                GrantProgramRole(db, programRole);
            TSqliteSupport::Exec(db, QStringLiteral("commit"));
        } catch (const EKalvoError& e) {
            QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw EDatabaseError(
                QStringLiteral("Az adatbázis létrehozása nem sikerült (%1): %2").arg(target, e.Message()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void TDatabaseCreator::SetBeforeFinalMove(std::function<void()> hook) {
    BeforeFinalMove() = std::move(hook);
}
