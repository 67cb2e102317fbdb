/*
 * Checks TSpreadsheetExport::Export, which asks for a save file name through the prompter, writes
 * the headers and rows to an xlsx workbook and reports the outcome in a message box or an error
 * dialog. TRecordingPrompter supplies the chosen name, or cancels when none is preset, and records
 * every prompt in order. Each case therefore checks both the prompt sequence and the files left in
 * a fresh temporary folder.
 */
#include "TRecordingPrompter.h"
#include "TXlsxContent.h"
#include "gui/reporting/TSpreadsheetExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {
// The sheet name contains a non-ASCII letter and must come back verbatim from the workbook.
const QString SheetName = QStringLiteral("Aktuális készlet");
const QStringList Headers = {QStringLiteral("TTT"), QStringLiteral("Megnevezés"), QStringLiteral("Mennyiség")};
// One data row; its first cell is text with leading zeros, which must read back as 001234567 in
// A2.
const QList<TSheetRow> Rows = {{TSheetCell::Text(QStringLiteral("001234567")),
                                TSheetCell::Text(QStringLiteral("Algopyrin")), TSheetCell::Number(12)}};
// The filter the save dialog must receive, compared verbatim.
const QString Filter = QStringLiteral("Excel állomány (*.xlsx);;Összes állomány (*)");
} // namespace

class tst_TSpreadsheetExport : public QObject {
    Q_OBJECT

private slots:
    void writesTheChosenFile_data();
    void writesTheChosenFile();
    void cancelWritesNothing();
    void failures_data();
    void failures();
};

// The rows show the extension rule: .xlsx is appended only when the typed name has no extension,
// so keszlet becomes keszlet.xlsx while keszlet.xls is written as typed.
void tst_TSpreadsheetExport::writesTheChosenFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("with extension") << "keszlet.xlsx"
                                    << "keszlet.xlsx";
    QTest::newRow("without extension") << "keszlet"
                                       << "keszlet.xlsx";
    QTest::newRow("other extension kept") << "keszlet.xls"
                                          << "keszlet.xls";
}

void tst_TSpreadsheetExport::writesTheChosenFile() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    TRecordingPrompter prompter;
    // The preset name is what the save dialog returns.
    prompter.AddFileName(dir.filePath(typed));
    QWidget owner;

    QVERIFY(TSpreadsheetExport::Export(&owner, SheetName, Headers, Rows));

    // Two prompts in order: the save dialog, then the success message.
    QCOMPARE(prompter.Count(), 2);
    const TPromptRecord dialog = prompter.Records().at(0);
    QCOMPARE(dialog.PromptKind, TPromptRecord::SaveFileName);
    QCOMPARE(dialog.Filter, Filter);
    QCOMPARE(dialog.Parent, &owner);
    const TPromptRecord done = prompter.Records().at(1);
    QCOMPARE(done.PromptKind, TPromptRecord::MessageBox);
    QCOMPARE(done.Icon, QMessageBox::Information);
    QCOMPARE(done.Text, QStringLiteral("Az Excel export sikeresen elkészült."));
    const TXlsxContent sheet(dir.filePath(written));
    QVERIFY(sheet.IsValid());
    QCOMPARE(sheet.SheetNames(), QStringList{SheetName});
    QCOMPARE(sheet.Cell(QStringLiteral("A2")).Value, QStringLiteral("001234567"));
    // Only the final file is in the folder; no temporary or hidden file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
}

void tst_TSpreadsheetExport::cancelWritesNothing() {
    TRecordingPrompter prompter; // no file name preset: the dialog is cancelled
    QWidget owner;

    QVERIFY(!TSpreadsheetExport::Export(&owner, SheetName, Headers, Rows));

    // Cancelling stops right after the dialog, with no further message and false returned.
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().PromptKind, TPromptRecord::SaveFileName);
}

void tst_TSpreadsheetExport::failures_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("longStart");
    // No spreadsheet program is involved any more: the texts name the file and its folder ("@" stands for the
    // test's folder) and the reason.
    QTest::newRow("folder missing") << "nincs/mappa/x.xlsx" << SheetName
                                    << "A(z) x.xlsx fájl nem menthető a(z) @/nincs/mappa mappába!"
                                    << "A(z) @/nincs/mappa/x.xlsx állomány nem írható: ";
    // The sheet name contains ':' and '/', characters a sheet name may not hold.
    QTest::newRow("bad sheet name") << "x.xlsx"
                                    << "Készlet: 2026/03"
                                    << "Hiba történt a(z) @/x.xlsx táblázat elkészítése közben!"
                                    << "Érvénytelen munkalapnév";
}

void tst_TSpreadsheetExport::failures() {
    QFETCH(QString, fileName);
    QFETCH(QString, sheetName);
    QFETCH(QString, shortText);
    QFETCH(QString, longStart);
    QTemporaryDir dir;
    TRecordingPrompter prompter;
    prompter.AddFileName(dir.filePath(fileName));
    QWidget owner;

    QVERIFY(!TSpreadsheetExport::Export(&owner, sheetName, Headers, Rows));

    // Both failures come after the name is chosen, so the error dialog is the second prompt.
    QCOMPARE(prompter.Count(), 2);
    const TPromptRecord error = prompter.Last();
    QCOMPARE(error.PromptKind, TPromptRecord::ErrorDialog);
    QCOMPARE(error.Parent, &owner);
    QCOMPARE(error.ShortDescription, QString(shortText).replace(QLatin1Char('@'), dir.path()));
    // Only the start of the long text is fixed; the reason that follows comes from the failed step
    // and is not compared.
    QVERIFY2(error.LongDescription.startsWith(QString(longStart).replace(QLatin1Char('@'), dir.path())),
             qPrintable(error.LongDescription));
    // No file, hidden or not, may be left in the folder after a failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(tst_TSpreadsheetExport)
#include "tst_TSpreadsheetExport.moc"
