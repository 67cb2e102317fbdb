/*
 * Tests the current-stock report window against a test database that init seeds with the
 * institution's settings, five medicines and stock lines on fixed days. The clock is fixed to
 * StockFixture's Now(), which the checks below treat as 2024-05-06. The window is either opened
 * modally through ShowLoadStockItemListReport and inspected in a WhenModal handler, or built
 * directly and driven by clicking its buttons. Exports use a temporary program folder holding a
 * copy of the shipped StockReport.ott template, and the document opener is replaced so that made
 * files are recorded in m_opened; cleanup resets each of these globals.
 */
#include "../../core/stock/TStockFixture.h"
#include "../masterdata/TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"
#include "TXlsxContent.h"
#include "TZipContent.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/services/TMedicineService.h"
#include "core/stock/TOperationTypes.h"
#include "gui/reporting/TOfficeDocument.h"
#include "gui/reporting/TfrmStockItemListReport.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace MasterDataTest;
using namespace StockFixture;

// The stock report window, driven as the user drives it.
namespace {
// Resolves the shipped templates folder relative to KALVO_TEST_DATA, two levels up, and normalises
// the path with cleanPath.
QString ShippedTemplates() {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates"));
}
} // namespace

class tst_TfrmStockItemListReport : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestDatabase> m_db;
    // A fresh program folder for each test, so removing the template in documentWithoutTemplate
    // does not affect the next test.
    std::unique_ptr<QTemporaryDir> m_program;
    // File names handed to the replaced opener, in call order; cleanup deletes the folder of each
    // one.
    QStringList m_opened;

    // These helpers find widgets by object name, so renaming a widget in the form breaks every
    // test that uses it.
    static QTableView* List(QWidget& window) { return window.findChild<QTableView*>(QStringLiteral("lvMain")); }
    static QPushButton* Button(QWidget& window, const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }
    static QComboBox* Chooser(QWidget& window) {
        return window.findChild<QComboBox*>(QStringLiteral("cbMedicineList"));
    }
    static QDateEdit* Day(QWidget& window) { return window.findChild<QDateEdit*>(QStringLiteral("dtStockDate")); }

private slots:
    void init() {
        // The C locale makes number and date texts compare the same on any machine; cleanup
        // restores the system locale.
        QLocale::setDefault(QLocale::c());
        TAppContext::SetClock(std::make_shared<TFixedClock>(Now()));
        m_db = std::make_unique<TTestDatabase>(true);
        // Logs in with prescription handling rights only.
        LoginWithRights(RightPrescriptionHandling);
        TDataAccess& da = TAppContext::DataAccess();
        da.PutKalvoSetting(TKalvoSettings(QStringLiteral("01"), QStringLiteral("0234"), QStringLiteral("Első Orvan"),
                                          QStringLiteral("005"), QStringLiteral("6720 Szeged, Fő tér 1."),
                                          QStringLiteral("C19"),
                                          QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), TDateTime()));
        // The ids returned here are used by the stock lines below. Epszilon gets no line, so it
        // appears in the chooser but never in the list.
        const int32_t alfa = AddMedicine(da, QStringLiteral("0012345"), QStringLiteral("Alfa kúp"));
        const int32_t beta = AddMedicine(da, QStringLiteral("200"), QStringLiteral("Béta"));
        const int32_t gamma = AddMedicine(da, QStringLiteral("300"), QStringLiteral("Gamma"));
        const int32_t delta = AddMedicine(da, QStringLiteral("400"), QStringLiteral("Delta"));
        AddMedicine(da, QStringLiteral("500"), QStringLiteral("Epszilon (nincs mozgása)"));
        // Per medicine, the quantities add up as the checks below expect: Alfa has 1000 + 234.6 =
        // 1234.6, shown rounded as 1235; Béta has 2 in and 2 out, which gives 0; Gamma's issue
        // counts as -3; Delta's only line falls on the day after today, so it is left out.
        for (TStockItem line : {Line(TOperationTypes::OpeningStock, alfa, StockFixture::Day(2026, 1, 31), 1000,
                                     StockFixture::Day(2024, 2, 1)),
                                Line(TOperationTypes::DeliveryNoteReceipt, alfa, StockFixture::Day(2026, 1, 31), 234.6,
                                     StockFixture::Day(2024, 4, 2)),
                                Line(TOperationTypes::OpeningStock, beta, StockFixture::Day(2026, 1, 31), 2),
                                Line(TOperationTypes::Withdrawal, beta, StockFixture::Day(2026, 1, 31), 2),
                                Line(TOperationTypes::IssueToOtherOrvan, gamma, StockFixture::Day(2024, 5, 1), 3),
                                // Recorded for tomorrow.
                                Line(TOperationTypes::OpeningStock, delta, StockFixture::Day(2026, 1, 31), 7,
                                     StockFixture::Day(2024, 5, 7))})
            da.PutStockItem(line);

        // The template is copied to Templates under the program folder set below, which is where
        // the export looks for it, as the error text in documentWithoutTemplate shows.
        m_program = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_program->filePath(QStringLiteral("Templates"))));
        QVERIFY(QFile::copy(QDir(ShippedTemplates()).filePath(QStringLiteral("StockReport.ott")),
                            m_program->filePath(QStringLiteral("Templates/StockReport.ott"))));
        TOfficeFolders::SetProgramFolder(m_program->path());
        m_opened.clear();
        // Replaces the opening of the made document with recording its name; returning true
        // reports the opening as done.
        TOfficeDocument::SetOpener([this](const QString& fileName) {
            m_opened.append(fileName);
            return true;
        });
    }
    void cleanup() {
        // The documents of the report stay for the office program: the test removes them.
        for (const QString& fileName : std::as_const(m_opened))
            QDir(QFileInfo(fileName).absolutePath()).removeRecursively();
        // Every global set in init is reset here, with the database and the context last, so the
        // next init starts from nothing.
        TOfficeDocument::SetOpener(nullptr);
        TOfficeFolders::SetProgramFolder(QString());
        // Releases the medicine list that the window loaded, so the next test's new database is
        // read afresh.
        TMedicineService::ReleaseMedicineList();
        m_program.reset();
        m_db.reset();
        TAppContext::Reset();
        QLocale::setDefault(QLocale::system());
    }

    void showsTheStockOfTheDay() {
        bool closed = false;
        TModalDriver::WhenModal(
            [&closed](QWidget* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Aktuális készletkimutatás"));
                QTableView* list = List(*dialog);
                const QAbstractItemModel* model = list->model();
                QCOMPARE(model->columnCount(), 4);
                QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Gyógyszer megnevezés"));
                QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("TTT"));
                QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Készlet mennyiség"));
                QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Készlet dátum"));
                // Every medicine with stock lines up to today, those at 0 or below too.
                QCOMPARE(ColumnTexts(list, 0), (QStringList{"Alfa kúp", "Béta", "Gamma"}));
                QCOMPARE(ColumnTexts(list, 1), (QStringList{"0012345", "200", "300"}));
                // 1234.6 is shown as 1235, so the list rounds quantities to whole units.
                QCOMPARE(ColumnTexts(list, 2), (QStringList{"1235", "0", "-3"}));
                // The date column shows the last counted line's date, in yyyy.MM.dd form:
                // 2024.04.02 for Alfa's receipt.
                QCOMPARE(ColumnTexts(list, 3), (QStringList{"2024.04.02", "2024.05.01", "2024.05.01"}));
                // Only the AlignRight bit is tested, so the vertical alignment of quantity and
                // date may be anything.
                for (int column : {2, 3})
                    QCOMPARE(model->data(model->index(0, column), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                             int(Qt::AlignRight));
                QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
                QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
                QVERIFY(list->alternatingRowColors());

                QComboBox* chooser = Chooser(*dialog);
                QCOMPARE(chooser->currentIndex(), 0);
                // Entry 0 selects every product. It is followed by one entry per medicine, 5 in
                // all, giving a count of 6; Epszilon is included although it has no lines.
                QCOMPARE(chooser->itemText(0), QStringLiteral("Össszes termék"));
                QCOMPARE(chooser->count(), 6);
                QVERIFY(chooser->itemText(1).startsWith(QStringLiteral("Alfa kúp - ")));
                QCOMPARE(Day(*dialog)->date(), QDate(2024, 5, 6));
                // Today is both the default day and the latest day the picker allows.
                QCOMPARE(Day(*dialog)->maximumDate(), QDate(2024, 5, 6));
                for (const char* name : {"aiExcelExport", "aiWordExport", "aiExit"})
                    QVERIFY2(dialog->findChild<QAction*>(QLatin1String(name)) != nullptr, name);
                QCOMPARE(Button(*dialog, "bbExcelExport")->text(), QStringLiteral("Export"));
                QCOMPARE(Button(*dialog, "bbWordExport")->text(), QStringLiteral("Export"));
                SaveScreenshot(dialog, QStringLiteral("TfrmStockItemListReport"));
                closed = true;
                QTest::mouseClick(Button(*dialog, "bbClose"), Qt::LeftButton);
            },
            "TfrmStockItemListReport");

        // Returns true after the handler has closed the window through bbClose.
        QVERIFY(TfrmStockItemListReport::ShowLoadStockItemListReport(nullptr));
        QVERIFY(TModalDriver::AllDone());
        QVERIFY(closed);
    }

    void search_data() {
        QTest::addColumn<QString>("medicine");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("rows");
        // Each expected row is written as name=quantity; an empty medicine means entry 0, every
        // product.
        QTest::newRow("one medicine") << "Béta" << QDate(2024, 5, 6) << QStringList{"Béta=0"};
        // On 2024-03-01 only Alfa's opening of 1000 counts; its receipt and every other line come
        // after that day.
        QTest::newRow("all on an earlier day") << "" << QDate(2024, 3, 1) << QStringList{"Alfa kúp=1000"};
        // Epszilon has no stock lines, so the search finds nothing.
        QTest::newRow("a medicine without lines") << "Epszilon" << QDate(2024, 5, 6) << QStringList{};
        // The picker takes no later day than today.
        QTest::newRow("a later day is not taken") << "Delta" << QDate(2024, 5, 7) << QStringList{};
    }
    void search() {
        QFETCH(QString, medicine);
        QFETCH(QDate, day);
        QFETCH(QStringList, rows);
        TfrmStockItemListReport window(nullptr);
        // Fills the chooser before an entry is picked from it.
        window.LoadComboBoxData();
        // Entries read as the name followed by " - " and more, as the check on entry 1 shows, so
        // MatchStartsWith finds a medicine by its name alone.
        const int entry = medicine.isEmpty() ? 0 : Chooser(window)->findText(medicine, Qt::MatchStartsWith);
        QVERIFY(entry >= 0);
        Chooser(window)->setCurrentIndex(entry);
        Day(window)->setDate(day);

        QTest::mouseClick(Button(window, "bbSearch"), Qt::LeftButton);

        QStringList shown;
        // Each row pairs its column 0 text (the name) with its column 2 text (the quantity).
        for (int row = 0; row < List(window)->model()->rowCount(); ++row)
            shown << ColumnTexts(List(window), 0).at(row) + QLatin1Char('=') + ColumnTexts(List(window), 2).at(row);
        QCOMPARE(shown, rows);
    }

    void spreadsheetFollowsTheShownOrder() {
        TfrmStockItemListReport window(nullptr);
        // Shown and exposed, so the header click lands on a header that has been laid out and
        // painted.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sorting by quantity orders -3, 0, 1235, that is Gamma, Béta, Alfa, and the spreadsheet's
        // column C must follow that order.
        ClickHeader(List(window), 2); // by quantity
        QTemporaryDir dir;
        TRecordingPrompter prompter;
        // Answer to the save prompt, given without an extension; the export writes kimutatas.xlsx.
        prompter.AddFileName(dir.filePath(QStringLiteral("kimutatas")));

        QTest::mouseClick(Button(window, "bbExcelExport"), Qt::LeftButton);

        // Two prompts are expected: the save-file choice and the success message.
        QCOMPARE(prompter.Count(), 2);
        QCOMPARE(prompter.Last().Text, QStringLiteral("Az Excel export sikeresen elkészült."));
        const TXlsxContent sheet(dir.filePath(QStringLiteral("kimutatas.xlsx")));
        QVERIFY(sheet.IsValid());
        QCOMPARE(sheet.SheetNames(), QStringList{QStringLiteral("Készlet kimutatás")});
        QCOMPARE(sheet.Cell(QStringLiteral("A1")).Value, QStringLiteral("Felhasználó Orvan kódja"));
        // The settings' first, second and fourth values are joined: 01, 0234 and 005 give
        // 010234005.
        QCOMPARE(sheet.Cell(QStringLiteral("A2")).Value, QStringLiteral("010234005"));
        QCOMPARE(sheet.Cell(QStringLiteral("B2")).Value, QStringLiteral("Első Orvan"));
        QCOMPARE(sheet.Cell(QStringLiteral("C2")).Value, QStringLiteral("300"));
        QCOMPARE(sheet.Cell(QStringLiteral("C3")).Value, QStringLiteral("200"));
        QCOMPARE(sheet.Cell(QStringLiteral("C4")).Value, QStringLiteral("0012345"));
        // Alfa's 1234.6 is written unrounded, unlike the list's 1235.
        QCOMPARE(sheet.Cell(QStringLiteral("F4")).Value, QStringLiteral("1234.6"));
        // 4 rows of 8 cells: a header row and the three listed medicines.
        QCOMPARE(sheet.CellCount(), 8 * 4);
    }

    void documentIsMadeAndOpened() {
        TfrmStockItemListReport window(nullptr);
        TRecordingPrompter prompter;

        // Makes the document from the template and hands it to the replaced opener; no prompt is
        // raised when this succeeds.
        QTest::mouseClick(Button(window, "bbWordExport"), Qt::LeftButton);

        QCOMPARE(prompter.Count(), 0);
        QCOMPARE(m_opened.size(), 1);
        const QFileInfo document(m_opened.first());
        // The file name carries today's date in the list's date format.
        QCOMPARE(document.fileName(), QStringLiteral("Készletkimutatás_2024.05.06.odt"));
        // A folder of its own, for the user alone.
        QCOMPARE(QFile::permissions(document.absolutePath()) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // content.xml is the part of the .odt archive that holds the document text.
        const QString content = QString::fromUtf8(TZipContent(document.filePath()).Read(QStringLiteral("content.xml")));
        // In the document the quantity is written as 1,235, not as the list's 1235.
        for (const QString& value :
             {QStringLiteral("Első Orvan"), QStringLiteral("010234005"),
              QStringLiteral("Készleten lévő mennyiség: 1,235"), QStringLiteral("Készítmény TTT: 300"),
              QStringLiteral("1899.12.30"), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")})
            QVERIFY2(content.contains(value), qPrintable(value));
    }

    void documentWithoutTemplate() {
        const QString templateFile = m_program->filePath(QStringLiteral("Templates/StockReport.ott"));
        // The template is removed before the window is made.
        QVERIFY(QFile::remove(templateFile));
        TfrmStockItemListReport window(nullptr);
        TRecordingPrompter prompter;
        // Kalvo-* folders in the temp directory before the export, so a working folder left behind
        // by a failed export shows up as a difference.
        const QStringList before = QDir::temp().entryList({QStringLiteral("Kalvo-*")}, QDir::Dirs);

        QTest::mouseClick(Button(window, "bbWordExport"), Qt::LeftButton);

        // Only one prompt, the error, is raised; it is parented to the window and names the
        // missing template's full path.
        QCOMPARE(prompter.Count(), 1);
        QCOMPARE(prompter.Last().PromptKind, TPromptRecord::ErrorDialog);
        QCOMPARE(prompter.Last().Parent, &window);
        QCOMPARE(prompter.Last().ShortDescription, QStringLiteral("Hiba!"));
        QCOMPARE(prompter.Last().LongDescription,
                 QStringLiteral("A sablon-fájl (%1) nem található!").arg(templateFile));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(QDir::temp().entryList({QStringLiteral("Kalvo-*")}, QDir::Dirs), before);
    }
};

QTEST_MAIN(tst_TfrmStockItemListReport)
#include "tst_TfrmStockItemListReport.moc"
