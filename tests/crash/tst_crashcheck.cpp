// The crash campaign's check must see the damage a killed write could leave; otherwise a campaign that finds
// nothing proves nothing. Each case damages a prepared campaign folder the way a half-done save would.
#include "TCrashCheck.h"
#include "TCrashFlows.h"

#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The folder of a prepared campaign with one report run; made once, copied for every case.
QString g_prepared;

// Returns an empty string when KALVO_TEST_DATA is unset.
QString Fixtures() {
    return qEnvironmentVariable("KALVO_TEST_DATA");
}

// Copies every file, hidden ones included, and rebuilds the subfolders under to.
void CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The part of the path after from is kept and appended to to.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY2(QFile::copy(source, target), qPrintable(source));
    }
}

void Execute(const QString& folder, const QString& statement) {
    {
        // A named connection, so the default connection is left untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("Data/Kalvo.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
}

// The first file below the folder whose name ends so.
QString FindFile(const QString& folder, const QString& ending) {
    // Returns an empty string when no file matches.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(ending))
            return path;
    }
    return QString();
}
} // namespace

class tst_CrashCheck : public QObject {
    Q_OBJECT

private slots:
    // The static QTemporaryDir keeps the prepared folder until the process ends, so every case can
    // copy it.
    void initTestCase() {
        static QTemporaryDir folder;
        QVERIFY(folder.isValid());
        g_prepared = folder.filePath(QStringLiteral("campaign"));
        TCrashFlows flows(g_prepared);
        flows.Prepare(Fixtures());
        // restore, report-create and backup leave the kept database of 14:00:00, a report and the
        // backup of 12:00:00 that the damage cases cut.
        flows.Run(QStringLiteral("restore"), 1, Fixtures());
        flows.Run(QStringLiteral("report-create"), 1, Fixtures());
        flows.Run(QStringLiteral("backup"), 1, Fixtures());
    }

    // Without damage, the check must report nothing at all.
    void aPreparedFolderIsClean() { QCOMPARE(TCrashCheck(g_prepared).Findings(), QStringList()); }

    void damageIsFound_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("finding");
        // Each row either runs an SQL statement on the copied database or damages the file whose
        // name ends with the file column. The expected finding is matched as a prefix of a line.
        QTest::newRow("a line of a receipt missing")
            << "delete from StockItem where Id = (select max(s.Id) from StockItem s join DeliveryNote d on d.Id = "
               "s.DeliveryNoteRef where d.DeliveryNoteNumber = 'SZ-1')"
            << QString() << "note csonka: SZ-1 (3 tétel a 4 helyett)";
        // Moves the 2025 counter one past the highest stored number, from 1 to 2.
        QTest::newRow("a numbered counter used up")
            << "update Sequence set CurrentValue = CurrentValue + 1 where SubKey = '2025'" << QString()
            << "sorszám I/2025: a számláló 2, a legnagyobb tárolt szám 1";
        QTest::newRow("a kept group off its lines")
            << "update StockItemGroup set Quantity = Quantity + 1 where rowid = (select min(rowid) from "
               "StockItemGroup)"
            << QString() << "tételcsoport";
        QTest::newRow("a prescription without lines")
            << "delete from StockItem where PrescriptionRef = (select min(Id) from Prescription)" << QString()
            << "vény tételek nélkül";
        // Only PartnerName gets #7, so it no longer matches DealerAddress.
        QTest::newRow("settings saved in part") << "update KalvoSetting set PartnerName = 'Kampány Kórház #7'"
                                                << QString() << "intézményi adatok felemás mentése";
        // The report body loses its last 3 bytes.
        QTest::newRow("a report body cut off") << QString() << "FRG02301.txt"
                                               << "jelentésfájl csonka (nincs sorvég a végén)";
        QTest::newRow("a backup cut off") << QString() << "-120000.zip"
                                          << "mentés nem olvasható";
        QTest::newRow("the database kept by a restore cut off") << QString() << "-140000.db"
                                                                << "visszaállításkor megőrzött adatbázis csonka";
        // The whole folder holding Fej.txt is removed.
        QTest::newRow("a recorded report's folder gone") << QString() << "Fej.txt"
                                                         << "jelentés könyvelve, fájlja hiányzik";
    }
    void damageIsFound() {
        QFETCH(QString, statement);
        QFETCH(QString, file);
        QFETCH(QString, finding);
        QTemporaryDir copy;
        const QString folder = copy.filePath(QStringLiteral("campaign"));
        // Each case works on its own copy, so the damage does not carry over into the next row.
        CopyFolder(g_prepared, folder);
        if (!statement.isEmpty())
            Execute(folder, statement);
        if (file == QLatin1String("FRG02301.txt")) {
            QFile body(FindFile(folder, file));
            // Cutting 3 bytes removes the final line end, which the check then reports missing.
            QVERIFY(body.resize(body.size() - 3));
        } else if (file.endsWith(QLatin1String(".zip")) || file.endsWith(QLatin1String(".db"))) {
            QFile cut(FindFile(folder, file));
            QVERIFY2(cut.exists(), qPrintable(file));
            // Backups and kept databases are cut to half their size.
            QVERIFY(cut.resize(cut.size() / 2));
        } else if (!file.isEmpty()) {
            // Any other file name removes the folder that holds the first matching file.
            QVERIFY(QDir(QFileInfo(FindFile(folder, file)).path()).removeRecursively());
        }
        const QStringList findings = TCrashCheck(folder).Findings();
        // On failure, every finding the check returned is printed.
        QVERIFY2(std::any_of(findings.cbegin(), findings.cend(),
                             [&](const QString& line) { return line.startsWith(finding); }),
                 qPrintable(findings.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(tst_CrashCheck)
#include "tst_crashcheck.moc"
