// The main window's backup entries and its automatic backup on close, driven through the real actions with the
// replaceable prompt interface.
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "TZipContent.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "gui/shell/TfrmMain.h"

#include <QAction>
#include <QDir>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Lists the backup archives in a folder, sorted by name; their count tells how many backups were
// made.
QStringList Archives(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("Kalvo-*.zip")}, QDir::Files, QDir::Name);
}

// Counts patients straight through SQL. The result is -1 when the query returns no row, so it can
// never match a real count.
int Patients() {
    QSqlQuery query = TAppContext::DataAccess().CreateQuery();
    query.exec(QStringLiteral("select count(*) from Patient"));
    return query.next() ? query.value(0).toInt() : -1;
}

// A failed insert calls qFatal and aborts the whole run, because the counts checked after a
// restore depend on this row.
void AddPatient(const QString& id) {
    QSqlQuery query = TAppContext::DataAccess().CreateQuery();
    query.prepare(QStringLiteral("insert into Patient (Id, Name, IsDeleted) values (:Id, 'Próba Páciens', 0)"));
    query.bindValue(QStringLiteral(":Id"), id);
    if (!query.exec())
        qFatal("cannot add a patient");
}
} // namespace

class tst_TBackupActions : public QObject {
    Q_OBJECT

    std::unique_ptr<TUser> m_admin;

    // The main window with the administrator logged in, on the installed test database.
    std::unique_ptr<TfrmMain> Window(TTestDatabase& db) {
        // The user is kept in m_admin because the context receives only its raw pointer, which
        // must stay valid while the window lives.
        m_admin = db.DataAccess().GetUserByLoginName(QStringLiteral("Admin"));
        TAppContext::SetCurrentUser(m_admin.get());
        auto window = std::make_unique<TfrmMain>();
        // SetRights enables the entries according to the current user's rights, so it must come
        // after SetCurrentUser.
        window->SetRights();
        window->show();
        return window;
    }

    static QString BackupFolder() { return TAppContext::Settings().BackupFolder(); }

private slots:
    void cleanup() {
        TModalDriver::Reset();
        // Clears the context's user pointer, which may point to a user destroyed at the end of the
        // test function.
        TAppContext::SetCurrentUser(nullptr);
    }

    void backup_writesIntoTheBackupFolder() {
        if (TTestDatabase::IsServerRun())
            QSKIP("copies the SQLite database file; a server database is backed up on the server");
        TTestDatabase db(true);
        const auto window = Window(db);
        TRecordingPrompter prompter;
        // aiBackup runs at once, and the recording prompter receives its result message.
        window->Action(QStringLiteral("aiBackup"))->trigger();

        const QStringList archives = Archives(BackupFolder());
        QCOMPARE(archives.size(), 1);
        const QString file = QDir(BackupFolder()).filePath(archives.first());
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        // The message begins with the archive's path in native separators; whatever follows the
        // path is not checked.
        QVERIFY2(prompter.Last().Text.startsWith(QStringLiteral("A biztonsági mentés elkészült és ellenőrizve:\n%1\n")
                                                     .arg(QDir::toNativeSeparators(file))),
                 qPrintable(prompter.Last().Text));
        // The archive holds Kalvo.db, whose first bytes are the SQLite file header.
        QVERIFY(TZipContent(file).Read(QStringLiteral("Kalvo.db")).startsWith("SQLite format 3"));
        QVERIFY(window->isVisible());
    }

    void restore_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed: replaced, the program ends") << true;
        QTest::newRow("declined: nothing changes") << false;
    }

    void restore() {
        if (TTestDatabase::IsServerRun())
            QSKIP("copies the SQLite database file; a server database is backed up on the server");
        QFETCH(bool, confirm);
        TTestDatabase db(true);
        const auto window = Window(db);
        TRecordingPrompter prompter;
        window->Action(QStringLiteral("aiBackup"))->trigger();
        const QString backup = QDir(BackupFolder()).filePath(Archives(BackupFolder()).value(0));
        // The patient added after the backup shows whether the restore replaced the data: a
        // confirmed restore brings the count back, a declined one keeps one patient more.
        const int patients = Patients();
        AddPatient(QStringLiteral("123456788"));
        // Drops the backup's message, so Records() starts at the restore's own prompts.
        prompter.Clear();

        prompter.AddFileName(backup);
        // Queued answers: the file to restore, then Yes or No to the replace question.
        prompter.AddAnswer(confirm ? mbYes : mbNo);
        window->Action(QStringLiteral("aiRestore"))->trigger();

        QCOMPARE(prompter.Records().at(0).PromptKind, TPromptRecord::OpenFileName);
        QCOMPARE(prompter.Records().at(1).Icon, QMessageBox::Question);
        QVERIFY2(prompter.Records().at(1).Text.startsWith(QStringLiteral("Lecseréli az adatbázist a mentés "
                                                                         "tartalmára?\n\n%1\n")
                                                              .arg(QDir::toNativeSeparators(backup))),
                 qPrintable(prompter.Records().at(1).Text));
        QCOMPARE(Patients(), confirm ? patients : patients + 1);
        // A confirmed restore ends the program by hiding the main window.
        QCOMPARE(window->isVisible(), !confirm);
        // A confirmed restore first keeps the current database under a Kalvo-visszaallitas-elott-*
        // name in the data folder.
        const QStringList kept =
            QDir(db.DataPath()).entryList({QStringLiteral("Kalvo-visszaallitas-elott-*.db")}, QDir::Files);
        QCOMPARE(kept.size(), confirm ? 1 : 0);
        if (confirm) {
            // The third prompt tells where the replaced database was kept.
            QCOMPARE(prompter.Count(), 3);
            QVERIFY(
                prompter.Last().Text.contains(QDir::toNativeSeparators(QDir(db.DataPath()).filePath(kept.first()))));
            // No automatic backup after a restore: the window closed without one.
            QCOMPARE(Archives(BackupFolder()).size(), 1);
        } else {
            QCOMPARE(prompter.Count(), 2);
        }
    }

    void restore_damagedFileShowsError() {
        TTestDatabase db(true);
        const auto window = Window(db);
        TRecordingPrompter prompter;
        // A file that is not a zip archive. Restoring from it must fail without touching the
        // database, so the patient count stays the same and the window stays open.
        const QString file = QDir(db.RootPath()).filePath(QStringLiteral("rossz.zip"));
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("nem zip");
        bad.close();
        const int patients = Patients();

        prompter.AddFileName(file);
        window->Action(QStringLiteral("aiRestore"))->trigger();

        // Two prompts are expected: the file choice and the error, with no replace question
        // between them.
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Az adatbázis nem állítható vissza a mentésből!"));
        QVERIFY(prompter.Last().LongDescription.contains(file));
        QCOMPARE(Patients(), patients);
        QVERIFY(window->isVisible());
    }

    // Closing makes one verified backup a day, silently; a failed one is a warning, and the window still closes.
    void autoBackupOnClose_data() {
        QTest::addColumn<bool>("usableFolder");
        QTest::newRow("backup made") << true;
        QTest::newRow("backup failed") << false;
    }

    void autoBackupOnClose() {
        QFETCH(bool, usableFolder);
        if (TTestDatabase::IsServerRun())
            QSKIP("no automatic backup on close when the database is on a server (it is saved on the server)");
        QTemporaryDir other;
        // A plain file used as if it were a folder: a Backup folder cannot be made under it, which
        // makes the automatic backup fail.
        const QString blocked = other.filePath(QStringLiteral("fájl"));
        QFile plain(blocked);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // In the failing case, extra ini text points the backup folder below that file.
        TTestDatabase db(true,
                         usableFolder ? QString() : QStringLiteral("\n[Backup]\nFolder=%1/Backup\n").arg(blocked));
        auto window = Window(db);
        TRecordingPrompter prompter;

        // close() returns true in both cases; a failed backup only warns and does not stop the
        // closing.
        QVERIFY(window->close());

        QVERIFY(!window->isVisible());
        if (usableFolder) {
            // A backup that succeeds raises no prompt.
            QCOMPARE(prompter.Count(), 0);
            QCOMPARE(Archives(BackupFolder()).size(), 1);
            // The second close of the day adds none.
            window = Window(db);
            QVERIFY(window->close());
            QCOMPARE(Archives(BackupFolder()).size(), 1);
        } else {
            QCOMPARE(prompter.Count(), 1);
            QCOMPARE(prompter.Last().Icon, QMessageBox::Warning);
            QVERIFY2(prompter.Last().Text.startsWith(QStringLiteral("Az automatikus biztonsági mentés nem sikerült!")),
                     qPrintable(prompter.Last().Text));
            // The warning names the blocked path.
            QVERIFY(prompter.Last().Text.contains(blocked));
        }
    }

    void entriesNeedUserAdminRight() {
        TTestDatabase db(true);
        TUser user;
        // Stock and prescription rights, without user admin: both backup entries stay disabled.
        user.Rights = RightStockHandling | RightPrescriptionHandling;
        TAppContext::SetCurrentUser(&user);
        TfrmMain window;
        window.SetRights();
        QVERIFY(!window.Action(QStringLiteral("aiBackup"))->isEnabled());
        QVERIFY(!window.Action(QStringLiteral("aiRestore"))->isEnabled());
        // The user admin right alone enables both entries.
        user.Rights = RightUserAdmin;
        TAppContext::SetCurrentUser(&user);
        window.SetRights();
        QVERIFY(window.Action(QStringLiteral("aiBackup"))->isEnabled());
        QVERIFY(window.Action(QStringLiteral("aiRestore"))->isEnabled());
    }
};

QTEST_MAIN(tst_TBackupActions)
#include "tst_TBackupActions.moc"
