/*
 * Tests `TDatabaseCreator::CreateDataFolder`, which builds a new data folder holding one SQLite
 * database with an administrator user. `init` installs a fixed clock before each test so every
 * stored timestamp can be compared exactly, and `cleanup` resets the app context. Each test works
 * in its own subfolder of one shared temporary root. The helpers open the finished `Kalvo.db`
 * under a named connection and remove that connection afterwards. The tests cover a successful
 * build, refusal to replace an existing database or leftovers, and failures that must leave no
 * database or temporary file behind.
 */
#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TPasswordHash.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/persistence/TDatabaseCreator.h"
#include "core/services/TAppContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
// The valid password for most tests; later checks verify the stored hash against it.
const QString kPassword = QStringLiteral("Első-Jelszó9");

// The database path the creator is expected to produce inside a folder.
QString DatabaseIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Kalvo.db"));
}

// The error text of a failing creation; empty when it did not fail.
QString CreationError(const QString& folder, const QString& password) {
    // Only `EDatabaseError` is caught; any other exception escapes and fails the test. A success
    // returns an empty string, which contains no non-empty fragment, so callers checking
    // `contains(errorPart)` fail on an unexpected success.
    try {
        TDatabaseCreator::CreateDataFolder(folder, password, TAppContext::Clock().Now());
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QString();
}

// The stored password hash of the administrator of the data folder.
QString AdminHashIn(const QString& folder) {
    // Stays empty if the file will not open or no `Admin` row exists; `Verify` then gets an empty
    // hash.
    QString hash;
    {
        // `db` and `query` live in the inner block so both are destroyed before `removeDatabase`
        // drops the named connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("adminhash"));
        db.setDatabaseName(DatabaseIn(folder));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select PasswordHash from Users where LoginName = 'Admin'")) && query.next())
                hash = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("adminhash"));
    return hash;
}

// Returns an empty array for a file that cannot be opened; otherwise it returns the SHA-256 of the
// whole content, used to prove that a file was not rewritten.
QByteArray FileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
} // namespace

// Making a new data folder (what `kalvoctl init` and the first start do).
class tst_DataFolder : public QObject {
    Q_OBJECT

private:
    // One temporary root for all test functions and removed with the object, so each test uses its
    // own subfolder name.
    QTemporaryDir m_root;
    // Milliseconds are included so that exact comparisons of `Created` and `LastModified` also
    // check sub-second precision.
    const TDateTime m_now = TDateTime::FromDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 400)));

private slots:
    void init() {
        QVERIFY(m_root.isValid());
        // Both the tests and the creator read `TAppContext::Clock().Now()`, so each gets `m_now`.
        TAppContext::SetClock(std::make_unique<TFixedClock>(m_now));
    }
    void cleanup() { TAppContext::Reset(); }

    void createsFolderWithParentsAndNothingElse() {
        // Two parents of `Adatok` do not exist yet; the creator must make the whole chain.
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("a/b/Adatok"));
        TDatabaseCreator::CreateDataFolder(folder, kPassword, TAppContext::Clock().Now());
        // The temporary build file is gone: only the finished database is left.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Kalvo.db")});
    }

    void administratorIsTheOnlyUser() {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("admin"));
        TDatabaseCreator::CreateDataFolder(folder, kPassword, TAppContext::Clock().Now());
        {
            // The connection name `check` differs from the helper's `adminhash`, so the two never
            // clash.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(DatabaseIn(folder));
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("select * from Users")));
            QVERIFY(query.next());
            QCOMPARE(TDataAccess::FieldText(query, "Name"), QStringLiteral("Adminisztrátor"));
            QCOMPARE(TDataAccess::FieldText(query, "LoginName"), QStringLiteral("Admin"));
            QCOMPARE(TDataAccess::FieldInt(query, "Rights"), AllRights);
            const QString hash = TDataAccess::FieldText(query, "PasswordHash");
            // The hash must be in Argon2id's encoded form, not a plain or other hash.
            QVERIFY2(hash.startsWith(QLatin1String("$argon2id$")), qPrintable(hash));
            QVERIFY(TPasswordHash::Verify(hash, kPassword));
            // The login name must not be accepted as the password.
            QVERIFY(!TPasswordHash::Verify(hash, QStringLiteral("Admin")));
            // Due already (today is later than the expiry day): the first login asks for a new password.
            QVERIFY(TDataAccess::FieldDateTime(query, "PasswordExpired") < m_now.DateOnly());
            // The expiry is the calendar day before `m_now`'s day, with the time part not checked
            // here.
            QCOMPARE(TDataAccess::FieldDateTime(query, "PasswordExpired").ToDate(), QDate(2024, 3, 14));
            QCOMPARE(TDataAccess::FieldDateTime(query, "Created"), m_now);
            QCOMPARE(TDataAccess::FieldDateTime(query, "LastModified"), m_now);
            // Zero as the modifier, since no user exists before the administrator.
            QCOMPARE(TDataAccess::FieldInt(query, "LastModifier"), 0);
            QCOMPARE(TDataAccess::FieldBool(query, "IsClosedLogin"), false);
            QCOMPARE(TDataAccess::FieldBool(query, "IsDeleted"), false);
            // A second row would mean a user other than the administrator was created.
            QVERIFY(!query.next());
        }
        // Called after the block so no `QSqlDatabase` copy is still alive.
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    void refusesExistingDatabase() {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("existing"));
        TDatabaseCreator::CreateDataFolder(folder, kPassword, TAppContext::Clock().Now());
        // The digest before the second attempt; equal bytes afterwards show the existing file was
        // neither written nor replaced.
        const QByteArray before = FileDigest(DatabaseIn(folder));
        // A different password, so an overwrite would also change the stored hash.
        const QString error = CreationError(folder, QStringLiteral("Masik-Jelszo2"));
        QVERIFY2(error.contains(QStringLiteral("már létezik")), qPrintable(error));
        QCOMPARE(FileDigest(DatabaseIn(folder)), before);
    }

    void failureLeavesNoDatabase_data() {
        QTest::addColumn<QString>("subPath");
        QTest::addColumn<QString>("password");
        // Names the preparation `failureLeavesNoDatabase` does before creating; an empty string
        // prepares nothing.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("empty password") << "nopassword"
                                        << ""
                                        << ""
                                        << "jelszava nem lehet üres";
        // The first password of the settings meets the same rules as every later one.
        QTest::newRow("two-character password") << "shortpassword"
                                                << "ab"
                                                << ""
                                                << "A megadott jelszó túl rövid!";
        // Setup creates a regular file named `file` in the root, so the parent `file` of
        // `file/Data` cannot become a folder.
        QTest::newRow("under a regular file") << "file/Data" << kPassword << "file"
                                              << "nem hozható létre";
        // Setup creates the folder with owner read and execute only.
        QTest::newRow("read-only folder") << "readonly" << kPassword << "readonly"
                                          << "nem írható";
        // A leftover that cannot be cleared away stops the rename after the database was built.
        QTest::newRow("stale companion") << "stale" << kPassword << "stale-wal-dir"
                                         << "maradványa";
    }

    void failureLeavesNoDatabase() {
        QFETCH(QString, subPath);
        QFETCH(QString, password);
        QFETCH(QString, setup);
        QFETCH(QString, errorPart);
        const QString folder = QDir(m_root.path()).filePath(subPath);
        if (setup == QLatin1String("file")) {
            QFile blocker(QDir(m_root.path()).filePath(QStringLiteral("file")));
            // Opening write-only creates an empty file; it is closed when `blocker` goes out of
            // scope.
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (setup == QLatin1String("readonly")) {
            // Permission bits do not stop root, so the case could not fail as expected.
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (setup == QLatin1String("stale-wal-dir")) {
            // `Kalvo.db-wal` is made a non-empty directory, so it cannot be deleted the way a
            // stray file could.
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Kalvo.db-wal/inside")));
        }

        const QString error = CreationError(folder, password);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // Holds for every row, including the one where `folder` itself could not be created.
        QVERIFY(!QFileInfo::exists(DatabaseIn(folder)));
        // Temporary build files match `*.tmp*`; none may remain after a failure. A folder that
        // does not exist lists as empty.
        const QStringList leftovers = QDir(folder).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers, QStringList());
        // Restores write permission so the temporary root can be deleted later.
        if (setup == QLatin1String("readonly"))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Two creators on one folder: the one that finishes second fails and the first one's database stays.
    void secondCreatorNeverReplacesTheFirst() {
        const QString folder = QDir(m_root.path()).filePath(QStringLiteral("race"));
        // The hook runs inside the second creator just before its final move. It first clears
        // itself so the nested creation does not call it again, then completes the first creator
        // in the same folder.
        TDatabaseCreator::SetBeforeFinalMove([&] {
            TDatabaseCreator::SetBeforeFinalMove(nullptr);
            TDatabaseCreator::CreateDataFolder(folder, QStringLiteral("first-one1"), TAppContext::Clock().Now());
        });
        try {
            TDatabaseCreator::CreateDataFolder(folder, QStringLiteral("second-one2"), TAppContext::Clock().Now());
            // The hook is cleared on both paths so it cannot leak into later tests.
            TDatabaseCreator::SetBeforeFinalMove(nullptr);
            QFAIL("the second creator reported success");
        } catch (const EDatabaseError& e) {
            TDatabaseCreator::SetBeforeFinalMove(nullptr);
            QVERIFY2(e.Message().contains(QStringLiteral("már létezik")), qPrintable(e.Message()));
        }
        // The surviving database is the first creator's, because its administrator hash matches
        // `first-one1`.
        QVERIFY(TPasswordHash::Verify(AdminHashIn(folder), QStringLiteral("first-one1")));
        // Only `Kalvo.db` remains, so the second creator's temporary file was removed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Kalvo.db")});
    }

    // What lies where the database goes is never written through, replaced or deleted: the creator refuses
    // with a message naming it and leaves the folder as it found it.
    void refusesWhatIsAlreadyThere_data() {
        // A suffix appended to the database path, or `link` for a symbolic link at the database
        // path itself.
        QTest::addColumn<QString>("kind");
        // The file name the error message must mention.
        QTest::addColumn<QString>("named");
        QTest::newRow("stray wal") << "-wal"
                                   << "Kalvo.db-wal";
        QTest::newRow("stray journal") << "-journal"
                                       << "Kalvo.db-journal";
        QTest::newRow("dangling link") << "link"
                                       << "Kalvo.db";
    }
    void refusesWhatIsAlreadyThere() {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        // Built from the data tag, for example `stray wal` gives `leftovers-stray-wal`, so every
        // row gets a fresh folder.
        const QString folder =
            QDir(m_root.path())
                .filePath(QStringLiteral("leftovers-") + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        // Never created, so the link made below dangles.
        const QString linkTarget = QDir(m_root.path()).filePath(QStringLiteral("elsewhere.db"));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(linkTarget, DatabaseIn(folder)));
        } else {
            QFile stale(DatabaseIn(folder) + kind);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("from a database that was removed");
        }
        // Listing before the attempt, including hidden and system entries, compared unchanged
        // afterwards.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        try {
            TDatabaseCreator::CreateDataFolder(folder, kPassword, TAppContext::Clock().Now());
            QFAIL("the creator went ahead");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.Message().contains(named), qPrintable(e.Message()));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        // Writing through the link would have created its target.
        QVERIFY(!QFileInfo::exists(linkTarget));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(tst_DataFolder)
#include "tst_datafolder.moc"
