/*
 * Drives TfrmPerscriptionReport through its static CreateReport entry point against a fresh test
 * database, a clock fixed at 2009-03-15 10:00 and a user with the report right. TModalDriver runs
 * each case's step once the modal dialog named TfrmPerscriptionReport is shown. TRecordingPrompter
 * answers confirmations and file dialogs and records every message. init sets up the database,
 * clock, user, test data and output folder in that order, and cleanup undoes them in reverse, so
 * each case starts with an empty Output folder. Cases cover the dialog's initial state, the rights
 * check, the picker's enabling and the report, export, import and merge runs with their files and
 * messages.
 */
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TReportTestData.h"
#include "TTestDatabase.h"
#include "core/base/TClock.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "gui/reporting/TfrmPerscriptionReport.h"

#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// The confirmation asked before report, export and merge; it is compared verbatim, so it must
// match the dialog's text character for character.
const QString Confirmation =
    QStringLiteral("A jelentés készítésével minden – a jelentés feltételeinek megfelelő – forgalmi tétel a jelentés "
                   "szémpontjából \"lezárásra kerül\"!\nFolytatja a műveletet?");

// Finds a named child of the given type and stops the whole run with qFatal if none exists, so a
// renamed widget fails loudly instead of crashing on a null pointer.
template <class T> T* Child(QWidget* window, const char* name) {
    T* child = window->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no %s", name);
    return child;
}

// A click on the button's circle: the buttons are as wide as the longest caption, their centre may lie past
// the caption's end, where a click does nothing.
void Choose(QWidget* window, const char* radio) {
    QRadioButton* button = Child<QRadioButton>(window, radio);
    // x = 8 lands on the indicator; y is the vertical middle of the button.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

void ClickOK(QWidget* window) {
    QTest::mouseClick(Child<QPushButton>(window, "bbOK"), Qt::LeftButton);
}

// Lists every file, hidden ones included, under the folder and its subfolders as sorted relative
// paths, so comparisons do not depend on iteration order.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    // Creates the parent folders first; a failed open or a short write aborts the run.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// Installs a user whose rights mask is the given value; only the rights differ between cases.
void LoginWithRights(int32_t rights) {
    TUser user(1, QStringLiteral("Teszt Elek"), QStringLiteral("teszt"), QString(), TDateTime(), TDateTime(),
               TDateTime(), false, rights);
    TAppContext::SetCurrentUser(&user);
}
} // namespace

// The monthly report dialog driven through its entry point, as the main window opens it.
class tst_TfrmPerscriptionReport : public QObject {
    Q_OBJECT

private:
    // Recreated in init; its root path holds both the Output folder and the usb source folder.
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TReportTestData> m_data;
    // The output folder given to the dialog; cases inspect the files below it.
    QString m_output;

    // Runs the dialog; the step acts on it while it is shown. Returns the entry point's result.
    bool RunDialog(std::function<void(QWidget*)> step) {
        // The step is registered before CreateReport because CreateReport blocks in the modal
        // loop; the driver calls the step when the window named TfrmPerscriptionReport appears.
        TModalDriver::WhenModal(
            [step](QWidget* window) {
                if (!QTest::qWaitForWindowExposed(window))
                    qWarning("the dialog is not exposed");
                step(window);
            },
            "TfrmPerscriptionReport");
        const bool result = TfrmPerscriptionReport::CreateReport(nullptr);
        // If the step never ran, the dialog was not shown or had another name; this only warns,
        // and the result is still returned.
        if (!TModalDriver::AllDone())
            qWarning("the dialog step did not run");
        return result;
    }

    QString OwnExportName() const {
        // The export name this installation writes; exportOfTheChosenMonth expects it, and the
        // import check rejects it as an own export.
        return QStringLiteral("Exp-130123-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-2009-03401.txt");
    }

private slots:
    void init() {
        m_db = std::make_unique<TTestDatabase>(true);
        // Fixing the clock at 2009-03-15 10:00 sets the picker's range and preselected date and
        // gives the 20090315100000 run folder names checked below.
        TAppContext::SetClock(
            std::make_shared<TFixedClock>(TDateTime::FromDateTime(QDateTime(QDate(2009, 3, 15), QTime(10, 0)))));
        LoginWithRights(RightReportCreation);
        m_data = std::make_unique<TReportTestData>(TAppContext::DataAccess());
        m_output = m_db->RootPath() + QStringLiteral("/Output");
        // Redirects output into the database root; cleanup clears it again with an empty string.
        TfrmPerscriptionReport::SetOutputFolder(m_output);
    }
    void cleanup() {
        // Drops any unused modal step, then the output folder, then the test data before the
        // database it uses, and finally the shared context.
        TModalDriver::Reset();
        TfrmPerscriptionReport::SetOutputFolder(QString());
        m_data.reset();
        m_db.reset();
        TAppContext::Reset();
    }

    void opensOnThePreviousMonth() {
        const bool result = RunDialog([](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Jelentés készítése"));
            QCOMPARE(Child<QGroupBox>(window, "gbReportType")->title(), QStringLiteral(" Jelentés típusa "));
            const QList<QRadioButton*> radios = Child<QGroupBox>(window, "gbReportType")->findChildren<QRadioButton*>();
            QStringList texts;
            for (QRadioButton* radio : radios)
                texts << radio->text();
            QCOMPARE(texts, (QStringList{"Jelentés készítése", "Exportállomány készítése", "Exportállomány importálása",
                                         "Partneri hálózat jelentésének készítése (importállományok összefésülése)"}));
            QVERIFY(Child<QRadioButton>(window, "rbReport")->isChecked());
            QDateEdit* picker = Child<QDateEdit>(window, "dtReportDate");
            QCOMPARE(picker->displayFormat(), QStringLiteral("yyyy. MM."));
            // With the clock on 15 March, the range runs from 1 February to 31 March, and the
            // preselected date is one month back, 2009-02-15.
            QCOMPARE(picker->minimumDate(), QDate(2009, 2, 1));
            QCOMPARE(picker->maximumDate(), QDate(2009, 3, 31));
            QCOMPARE(picker->date(), QDate(2009, 2, 15));
            QCOMPARE(Child<QLabel>(window, "lbReportDate")->text(), QStringLiteral("Jelentés időszak (év, hó):"));
            QCOMPARE(Child<QLabel>(window, "lbProgress")->text(), QStringLiteral("Végrehajtás állapota"));
            // The progress widgets stay disabled until a run starts.
            QVERIFY(!Child<QProgressBar>(window, "pbProgress")->isEnabled());
            QVERIFY(!Child<QLabel>(window, "lbProgress")->isEnabled());
            QVERIFY(Child<QPushButton>(window, "bbOK")->isEnabled());
            QCOMPARE(Child<QPushButton>(window, "bbCancel")->text(), QStringLiteral("Mégse"));
            SaveScreenshot(window, QStringLiteral("TfrmPerscriptionReport"));
            QTest::mouseClick(Child<QPushButton>(window, "bbCancel"), Qt::LeftButton);
        });
        // Cancel makes CreateReport return false.
        QVERIFY(!result);
    }

    void withoutTheRightOKIsDisabled() {
        // All rights except report creation: the dialog still opens, but OK is disabled.
        LoginWithRights(AllRights & ~RightReportCreation);
        RunDialog([](QWidget* window) {
            QVERIFY(!Child<QPushButton>(window, "bbOK")->isEnabled());
            QTest::mouseClick(Child<QPushButton>(window, "bbCancel"), Qt::LeftButton);
        });
    }

    void importDisablesThePicker() {
        RunDialog([](QWidget* window) {
            QDateEdit* picker = Child<QDateEdit>(window, "dtReportDate");
            QLabel* label = Child<QLabel>(window, "lbReportDate");
            // Alternates import with each other type, so every transition is checked both ways;
            // only the import choice disables the picker and its label.
            for (const char* radio : {"rbImport", "rbMerge", "rbImport", "rbExport", "rbImport", "rbReport"}) {
                Choose(window, radio);
                const bool import = qstrcmp(radio, "rbImport") == 0;
                QCOMPARE(picker->isEnabled(), !import);
                QCOMPARE(label->isEnabled(), !import);
            }
            // The last choice was rbReport, so the type read back is rtReport.
            QCOMPARE(static_cast<TfrmPerscriptionReport*>(window)->ReportType(), int(TfrmPerscriptionReport::rtReport));
            // The window is closed rather than cancelled, and the result is not checked.
            window->close();
        });
    }

    void reportOfThePreselectedMonth() {
        // A prescription on the last day of the preselected February is the one that gets
        // reported.
        m_data->AddPrescription(QStringLiteral("FEB1"), TDateTime::FromYmd(2009, 2, 28));
        TRecordingPrompter prompter;
        // Yes answers the confirmation; the second prompt is the success message.
        prompter.AddAnswer(mbYes);
        QVERIFY(RunDialog([](QWidget* window) { ClickOK(window); }));
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Records().at(0).Text, Confirmation);
        QCOMPARE(prompter.Records().at(0).Buttons, QMessageBox::Yes | QMessageBox::No);
        // The run folder 20090315100000 is the fixed clock time, placed below the period folder.
        const QString folder = m_output + QStringLiteral("/2009023/20090315100000/");
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("A jelentés sikeresen elkészült!\nAz elkészült jelentés az alábbi útvonalon érhető "
                                "el:\n") +
                     folder + QStringLiteral("\nA jelentésbe került vények száma: 1"));
        QCOMPARE(FilesBelow(m_output),
                 (QStringList{"2009023/20090315100000/FRG02301.txt", "2009023/20090315100000/Fej.txt"}));
        QCOMPARE(QFileInfo(folder + QStringLiteral("FRG02301.txt")).size(), 385);
    }

    void exportOfTheChosenMonth() {
        m_data->AddTypicalPrescription();
        TRecordingPrompter prompter;
        prompter.AddAnswer(mbYes);
        QVERIFY(RunDialog([](QWidget* window) {
            Choose(window, "rbExport");
            // Picking 20 March moves the output from the February period folder into 2009034.
            Child<QDateEdit>(window, "dtReportDate")->setDate(QDate(2009, 3, 20));
            ClickOK(window);
        }));
        const QString folder = m_output + QStringLiteral("/2009034/20090315100000/");
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("Az export sikeresen elkészült!\nAz elkészült export állomány az alábbi útvonalon "
                                "érhető el:\n") +
                     folder + QStringLiteral("\nA jelentésbe került vények száma: 1"));
        // The export is a single file with the name OwnExportName gives.
        QCOMPARE(FilesBelow(m_output), QStringList{QStringLiteral("2009034/20090315100000/") + OwnExportName()});
    }

    void declinedConfirmationClosesWithoutAReport_data() {
        QTest::addColumn<QByteArray>("radio");
        QTest::newRow("report") << QByteArray("rbReport");
        QTest::newRow("export") << QByteArray("rbExport");
        QTest::newRow("merge") << QByteArray("rbMerge");
    }

    // For each type that needs confirmation, No must leave the prescription unreported and write
    // nothing, yet CreateReport still returns true.
    void declinedConfirmationClosesWithoutAReport() {
        QFETCH(QByteArray, radio);
        const int32_t id = m_data->AddPrescription(QStringLiteral("FEB1"), TDateTime::FromYmd(2009, 2, 28));
        TRecordingPrompter prompter;
        prompter.AddAnswer(mbNo);
        QVERIFY(RunDialog([radio](QWidget* window) {
            Choose(window, radio.constData());
            ClickOK(window);
        }));
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().Text, Confirmation);
        QVERIFY(!m_data->IsReported(id));
        QVERIFY(FilesBelow(m_output).isEmpty());
    }

    // One row for each rejection: the own export name, another network's identifier, a name
    // outside the export form, and a period part that is not digits; %1 is filled with the source
    // path.
    void importChecksTheFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("own export") << OwnExportName() << "Saját export állomány nem importálható!\n[%1]";
        QTest::newRow("another network") << "Exp-140123-11111111-2222-3333-4444-555555555555-2009-03401.txt"
                                         << "Az importálandó állomány más partneri hálózatba tartozik!\n[%1]";
        QTest::newRow("not an export file") << "FRG03401.txt"
                                            << "Hibás, vagy nem megfelelő export-állomány!\n[%1]";
        QTest::newRow("period not digits") << "Exp-130123-11111111-2222-3333-4444-555555555555-2009-.a401.txt"
                                           << "Hibás, vagy nem megfelelő export-állomány!\n[%1]";
    }

    void importChecksTheFileName() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QString source = m_db->RootPath() + QStringLiteral("/usb/") + name;
        // The content is a single byte; the rows differ only in the file name.
        WriteFile(source, "x");
        TRecordingPrompter prompter;
        prompter.AddFileName(source);
        QVERIFY(RunDialog([](QWidget* window) {
            Choose(window, "rbImport");
            ClickOK(window);
        }));
        QCOMPARE(prompter.Count(), 2);
        // Import asks for a file through an open dialog instead of the confirmation.
        QCOMPARE(prompter.Records().at(0).PromptKind, TPromptRecord::OpenFileName);
        QCOMPARE(prompter.Records().at(0).Filter, QStringLiteral("Export fájlok (*.txt)"));
        QCOMPARE(prompter.Last().Icon, QMessageBox::Warning);
        QCOMPARE(prompter.Last().Text, message.arg(source));
        // A rejected file must not create the period folder.
        QVERIFY(!QFileInfo::exists(m_output + QStringLiteral("/2009034")));
    }

    void importCopiesIntoThePeriodFolder() {
        const QString name = TReportTestData::OtherExportFileName();
        const QString source = m_db->RootPath() + QStringLiteral("/usb/") + name;
        const QString target = m_output + QStringLiteral("/2009034/") + name;
        WriteFile(source, "first");
        {
            TRecordingPrompter prompter;
            prompter.AddFileName(source);
            QVERIFY(RunDialog([](QWidget* window) {
                Choose(window, "rbImport");
                ClickOK(window);
            }));
            // A first import prompts only for the file and copies it straight into the period
            // folder, not into a run folder.
            QCOMPARE(prompter.Count(), 1);
        }
        QCOMPARE(FilesBelow(m_output), QStringList{QStringLiteral("2009034/") + name});
        // A second copy of the same name asks first; No keeps the file there, Yes replaces it.
        WriteFile(source, "second");
        // No keeps the first content and Yes replaces it with the second; either way only one file
        // remains.
        for (const TMessageButton answer : {mbNo, mbYes}) {
            TRecordingPrompter prompter;
            prompter.AddFileName(source);
            prompter.AddAnswer(answer);
            RunDialog([](QWidget* window) {
                Choose(window, "rbImport");
                ClickOK(window);
            });
            QCOMPARE(prompter.Count(), 2);
            QCOMPARE(prompter.Last().Buttons, QMessageBox::Yes | QMessageBox::No);
            // The question names the existing target path.
            QVERIFY(prompter.Last().Text.contains(target));
            QFile file(target);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), answer == mbYes ? QByteArray("second") : QByteArray("first"));
        }
        QCOMPARE(FilesBelow(m_output), QStringList{QStringLiteral("2009034/") + name});
    }

    void cancelledImportDoesNothing() {
        TRecordingPrompter prompter;
        QVERIFY(RunDialog([](QWidget* window) {
            Choose(window, "rbImport");
            ClickOK(window);
        }));
        // With no preset file name the open dialog is cancelled and is the only prompt.
        QCOMPARE(prompter.Count(), 1);
        QVERIFY(FilesBelow(m_output).isEmpty());
    }

    // Merging March with no files in its period folder must fail.
    void mergeWithoutImportFilesFails() {
        TRecordingPrompter prompter;
        prompter.AddAnswer(mbYes);
        const bool result = RunDialog([&prompter](QWidget* window) {
            Choose(window, "rbMerge");
            Child<QDateEdit>(window, "dtReportDate")->setDate(QDate(2009, 3, 1));
            ClickOK(window);
            // The dialog stays open for another try, the progress bar reset and disabled.
            QVERIFY(window->isVisible());
            QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
            QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba!"));
            QVERIFY2(prompter.Last().LongDescription.contains(QStringLiteral("Nincs importálandó állomány!")),
                     qPrintable(prompter.Last().LongDescription));
            QProgressBar* bar = Child<QProgressBar>(window, "pbProgress");
            QCOMPARE(bar->value(), 0);
            QVERIFY(!bar->isEnabled() && !Child<QLabel>(window, "lbProgress")->isEnabled());
            QVERIFY(Child<QPushButton>(window, "bbOK")->isEnabled() &&
                    Child<QPushButton>(window, "bbCancel")->isEnabled());
            // No wait cursor may be left after the error.
            QVERIFY(QApplication::overrideCursor() == nullptr);
            QTest::mouseClick(Child<QPushButton>(window, "bbCancel"), Qt::LeftButton);
        });
        // Cancelling after the failure makes the result false.
        QVERIFY(!result);
    }

    void mergeShowsProgressAndRejectedFiles() {
        m_data->AddTypicalPrescription();
        const QString period = m_output + QStringLiteral("/2009034/");
        QFile record(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/report/body1.rec"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray body = record.readAll();
        // Another workstation's prescription: the same record, another identifier.
        QByteArray other = body;
        other.replace(49, 18, "MASIK-VENY        ");
        QByteArray header = "0000"
                            "01.00"
                            "130123"
                            "01"
                            "000001"
                            "20090301"
                            "20090331"
                            "0000000005"
                            "00";
        // An acceptable import file: the header, then the other record, each line ending in CR LF.
        WriteFile(period + TReportTestData::OtherExportFileName(), header + "\r\n" + other + "\r\n");
        const QString bad =
            TReportTestData::OtherExportFileName(QStringLiteral("22222222-2222-3333-4444-555555555555"));
        // A second import under another identifier is cut after 200 bytes of the record and has no
        // final CR LF, so the merge rejects it as truncated.
        WriteFile(period + bad, header + "\r\n" + body.left(200));

        TRecordingPrompter prompter;
        prompter.AddAnswer(mbYes);
        QList<int> positions;
        QVERIFY(RunDialog([&positions](QWidget* window) {
            Choose(window, "rbMerge");
            Child<QDateEdit>(window, "dtReportDate")->setDate(QDate(2009, 3, 1));
            QProgressBar* bar = Child<QProgressBar>(window, "pbProgress");
            // Records every progress value and checks that the bar is enabled whenever it changes.
            QObject::connect(bar, &QProgressBar::valueChanged, [&positions, bar](int value) {
                positions << value;
                QVERIFY(bar->isEnabled());
            });
            ClickOK(window);
            // After the run the bar is back at 0 and disabled.
            QCOMPARE(bar->value(), 0);
            QVERIFY(!bar->isEnabled());
        }));
        // Progress goes 1, 50 and 100, then back to 0 when reset.
        QCOMPARE(positions, (QList<int>{1, 50, 100, 0}));
        const QString folder = m_output + QStringLiteral("/2009034/20090315100000/");
        QCOMPARE(prompter.Last().Icon, QMessageBox::Information);
        // The rejected file is named after the run folder in the message, and the merge still
        // succeeds.
        QCOMPARE(prompter.Last().Text,
                 QStringLiteral("Az importálandó állomány nem megfelelő! [%1\nHibás, vagy nem megfelelő "
                                "export-állomány! [%2] (csonka: nem sorvéggel (CR LF) végződik)]")
                     .arg(folder, period + bad));
        QFile merged(folder + QStringLiteral("FRG03401.txt"));
        QVERIFY(merged.open(QIODevice::ReadOnly));
        // The merged file holds the own record, then the accepted one, each followed by CR LF, and
        // ends with a single 0x1A byte; the rejected file contributes nothing.
        QCOMPARE(merged.readAll(), body + "\r\n" + other + "\r\n\x1a");
    }
};

// QTEST_MAIN provides main with an application object, which the dialog needs.
QTEST_MAIN(tst_TfrmPerscriptionReport)
#include "tst_TfrmPerscriptionReport.moc"
