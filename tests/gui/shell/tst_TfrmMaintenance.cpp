/*
 * Tests the maintenance dialog's layout, its cancel path, the reindex run, a run against a locked
 * database, the static entry point and the integrity check. TWatchedMaintenance records what the
 * label, bar and indicator show after each progress call, so a test can compare that record with
 * the table names from GetTableNames. A TRecordingPrompter is created before the dialog acts, so
 * the tests can count and inspect the messages it records. Each test builds its own TTestDatabase
 * and TMaintenanceService, and the dialog takes the service when it is created.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TMaintenanceService.h"
#include "gui/shell/TfrmMaintenance.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {
// Calls qFatal when the name is not found instead of returning null, so a renamed widget stops the
// run at once rather than crashing on a null pointer later.
template <class T> T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// What the user sees at each step of the run.
struct TSeenStep {
    QString Progress;
    int Value;
    int Maximum;
    bool Visible;
    QString Indicator;
};

// Keeps the dialog's behaviour unchanged and only observes it: the base ShowProgress runs first,
// so each snapshot holds what the base call has just put on screen.
class TWatchedMaintenance : public TfrmMaintenance {
public:
    using TfrmMaintenance::TfrmMaintenance;
    // Visible is true only when both the label and the bar are visible at that moment.
    void ShowProgress(int32_t count, int32_t position, const QString& text) override {
        TfrmMaintenance::ShowProgress(count, position, text);
        Seen.append(
            {Find<QLabel>(*this, "lbProgress")->text(), Find<QProgressBar>(*this, "pbProgress")->value(),
             Find<QProgressBar>(*this, "pbProgress")->maximum(),
             Find<QLabel>(*this, "lbProgress")->isVisible() && Find<QProgressBar>(*this, "pbProgress")->isVisible(),
             Find<QLabel>(*this, "lbIndicatorReindex")->text()});
    }
    // Holds one entry per ShowProgress call, in call order, so an empty list proves that no
    // progress was ever reported.
    QList<TSeenStep> Seen;
};
} // namespace

class tst_TfrmMaintenance : public QObject {
    Q_OBJECT

private slots:
    void Create_layout();
    void Cancel_beforeStart_runsNothing();
    void Start_progressPerTable();
    void Start_databaseInUse_errorThenClosed();
    void ShowMaintenance_entryPoint();
    void Check_showsFindingsAndStaysOpen_data();
    void Check_showsFindingsAndStaysOpen();
};

void tst_TfrmMaintenance::Create_layout() {
    TTestDatabase db;
    TMaintenanceService service(db.DataAccess());
    TfrmMaintenance dialog(nullptr, service);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Karbantartási feladatok"));
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    QCOMPARE(Find<QLabel>(dialog, "lblCaption")->text(), QStringLiteral("Karbantartási feladatok"));
    QVERIFY(!Find<QLabel>(dialog, "imgHeader")->pixmap().isNull());
    QCOMPARE(Find<QLabel>(dialog, "lbIndicatorReindex")->text(), QString());
    QCOMPARE(Find<QLabel>(dialog, "lbTaskReindex")->text(), QStringLiteral("Táblaindexek karbantartása..."));
    QVERIFY(Find<QLabel>(dialog, "lbTaskReindex")->font().bold());
    QCOMPARE(Find<QPushButton>(dialog, "bbOK")->text(), QStringLiteral("Start"));
    QCOMPARE(Find<QPushButton>(dialog, "bbCancel")->text(), QStringLiteral("Mégse"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The progress widgets stay hidden after showing, until a run starts.
    QVERIFY(!Find<QLabel>(dialog, "lbProgress")->isVisible());
    QVERIFY(!Find<QProgressBar>(dialog, "pbProgress")->isVisible());
}

void tst_TfrmMaintenance::Cancel_beforeStart_runsNothing() {
    TTestDatabase db;
    TRecordingPrompter prompter;
    TMaintenanceService service(db.DataAccess());
    TWatchedMaintenance dialog(nullptr, service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Escape rejects the dialog before Start, so neither progress nor a message may appear and the
    // indicator stays blank.
    QTest::keyClick(&dialog, Qt::Key_Escape);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.Seen.isEmpty());
    QCOMPARE(prompter.Count(), 0);
    QCOMPARE(Find<QLabel>(dialog, "lbIndicatorReindex")->text(), QString());
}

void tst_TfrmMaintenance::Start_progressPerTable() {
    TTestDatabase db;
    TRecordingPrompter prompter;
    QStringList names;
    db.DataAccess().GetTableNames(names);
    TMaintenanceService service(db.DataAccess());
    TWatchedMaintenance dialog(nullptr, service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Return acts like a click on Start here; the whole run finishes inside this call.
    QTest::keyClick(&dialog, Qt::Key_Return);

    // The end of the run is told, with what it did.
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
    QCOMPARE(prompter.Last().Text,
             QStringLiteral("A karbantartás befejeződött: %1 tábla indexei újraépítve.").arg(names.size()));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // There is one snapshot per table, in table order: with three tables, the values read 1, 2 and
    // 3 against a maximum of 3, and the indicator reads ">" while the run is in progress.
    QCOMPARE(dialog.Seen.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(dialog.Seen.at(i).Progress, names.at(i));
        QCOMPARE(dialog.Seen.at(i).Value, int(i + 1));
        QCOMPARE(dialog.Seen.at(i).Maximum, int(names.size()));
        QVERIFY(dialog.Seen.at(i).Visible);
        QCOMPARE(dialog.Seen.at(i).Indicator, QStringLiteral(">"));
    }
    QCOMPARE(Find<QProgressBar>(dialog, "pbProgress")->value(), int(names.size()));
    QCOMPARE(Find<QLabel>(dialog, "lbIndicatorReindex")->text(), QStringLiteral("•"));
    // The busy cursor must be restored when the run ends.
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_TfrmMaintenance::Start_databaseInUse_errorThenClosed() {
    // The lock is made with a second SQLite connection on the same file, so this case only applies
    // to a file-based run.
    if (TTestDatabase::IsServerRun())
        QSKIP("a second SQLite connection holding the file's write lock");
    TTestDatabase db;
    TRecordingPrompter prompter;
    QStringList names;
    db.DataAccess().GetTableNames(names);
    {
        // BEGIN IMMEDIATE on a second connection takes the file's write lock, so the run cannot
        // open the first table for exclusive use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("OTHER"));
        other.setDatabaseName(db.DataAccess().DatabasePath());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));

        TMaintenanceService service(db.DataAccess());
        TWatchedMaintenance dialog(nullptr, service);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::mouseClick(Find<QPushButton>(dialog, "bbOK"), Qt::LeftButton);

        // A single snapshot shows that the run stopped at the first table.
        QCOMPARE(dialog.Seen.size(), 1);
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().ShortDescription,
                 QStringLiteral("Hiba történt a karbantartási feladatok végrehajtása közben!"));
        QVERIFY2(prompter.Last().LongDescription.startsWith(
                     QStringLiteral("A(z) %1 tábla nem nyitható meg kizárólagos használatra").arg(names.first())),
                 qPrintable(prompter.Last().LongDescription));
        // The dialog still closes as Accepted after the error, and the indicator stays at ">"
        // instead of the finished mark.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Find<QLabel>(dialog, "lbIndicatorReindex")->text(), QStringLiteral(">"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    // removeDatabase is called after the block so that the QSqlDatabase handle named other has
    // already been destroyed; Qt warns about removing a connection that is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("OTHER"));
}

void tst_TfrmMaintenance::ShowMaintenance_entryPoint() {
    TTestDatabase db(true);
    TRecordingPrompter prompter;
    // The zero-delay timer fires once the modal loop of ShowMaintenance is running, finds the
    // dialog as the active modal widget and presses Escape, so the call returns false.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<TfrmMaintenance*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QVERIFY(!TfrmMaintenance::ShowMaintenance(nullptr));

    // The second round clicks Start, so the run completes and ShowMaintenance returns true.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<TfrmMaintenance*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QTest::mouseClick(Find<QPushButton>(*dialog, "bbOK"), Qt::LeftButton);
    });
    QVERIFY(TfrmMaintenance::ShowMaintenance(nullptr));
    // No error; only the run's end is told.
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
}

// The integrity check tells a sound database in one line and lists the findings of a damaged one; the dialog stays
// open either way and nothing is repaired.
void tst_TfrmMaintenance::Check_showsFindingsAndStaysOpen_data() {
    // Each row gives the SQL that damages the database, the expected message icon, and text
    // fragments that the message must contain.
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("sound") << QStringList{} << QMessageBox::Information
                           << QStringList{"Az adatbázis ép: az ellenőrzés nem talált eltérést."};
    // Inserts a stock level row that claims one line but has none; the finding names the row by
    // its key fields.
    QTest::newRow("kept stock level without lines")
        << QStringList{"insert into StockLevel (TTTRef, ExpirationDate, Quantity, LineCount) values (77, "
                       "'2030-01-01T00:00:00.000', 5, 1)"}
        << QMessageBox::Warning
        << QStringList{"Az ellenőrzés 1 eltérést talált:", "StockLevel: TTTRef=77;ExpirationDate=2030-01-01"};
}

void tst_TfrmMaintenance::Check_showsFindingsAndStaysOpen() {
    QFETCH(QStringList, damage);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QStringList, texts);
    TTestDatabase db;
    // The damage is written before the dialog exists, so the check sees it on its first run.
    for (const QString& statement : damage) {
        QSqlQuery query = db.DataAccess().CreateQuery();
        QVERIFY(query.exec(statement));
    }
    TRecordingPrompter prompter;
    TMaintenanceService service(db.DataAccess());
    TWatchedMaintenance dialog(nullptr, service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(Find<QPushButton>(dialog, "btCheck")->text(), QStringLiteral("Adatbázis ellenőrzése"));

    QTest::mouseClick(Find<QPushButton>(dialog, "btCheck"), Qt::LeftButton);

    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().Icon, icon);
    // Checks for each fragment with contains, because the message may hold more than the listed
    // lines.
    for (const QString& text : texts)
        QVERIFY2(prompter.Last().Text.contains(text), qPrintable(prompter.Last().Text));
    QVERIFY(dialog.isVisible());
    // The check never reports progress, so Seen stays empty.
    QVERIFY(dialog.Seen.isEmpty());
    // Nothing was repaired: the same findings again.
    QTest::mouseClick(Find<QPushButton>(dialog, "btCheck"), Qt::LeftButton);
    QCOMPARE(prompter.Count(), 2);
    // Identical text on the second check shows that the first check changed nothing.
    QCOMPARE(prompter.Records().at(1).Text, prompter.Records().at(0).Text);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    SaveScreenshot(&dialog, QStringLiteral("TfrmMaintenance"));
    // The check leaves the dialog open, so the test closes it itself.
    dialog.reject();
}

QTEST_MAIN(tst_TfrmMaintenance)
#include "tst_TfrmMaintenance.moc"
