/*
 * Exports rows to an .xlsx file the user chooses. Both Export overloads end in Run. The list
 * overload wraps its rows in a builder that returns them, and the other passes its builder on. Run
 * asks for the file name through the prompter and adds the default suffix when none was typed. It
 * then builds and writes the rows under an hourglass and tells the user whether it worked.
 */
#include "gui/reporting/TSpreadsheetExport.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/reporting/TXlsxWriter.h"
#include "core/services/TClientMessage.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

bool TSpreadsheetExport::Export(QWidget* owner, const QString& sheetName, const QStringList& headers,
                                const QList<TSheetRow>& rows) {
    TTraceScope trace("TSpreadsheetExport", "Export", {sheetName, int(rows.size())});
    // The lambda captures the list by reference; Run calls it while the list is still alive, and
    // it returns a copy.
    return trace.Result(Run(owner, sheetName, headers, [&rows] { return rows; }));
}

bool TSpreadsheetExport::Export(QWidget* owner, const QString& sheetName, const QStringList& headers,
                                const TRowBuilder& buildRows) {
    TTraceScope trace("TSpreadsheetExport", "Export", {sheetName});
    return trace.Result(Run(owner, sheetName, headers, buildRows));
}

bool TSpreadsheetExport::Run(QWidget* owner, const QString& sheetName, const QStringList& headers,
                             const TRowBuilder& buildRows) {
    QString fileName = Prompter().SaveFileName(owner, QStringLiteral("Mentés másként"), QString::fromUtf8(FileFilter));
    // An empty name means the user cancelled, so this returns false without a message.
    if (fileName.isEmpty())
        return false;
    // A name typed without extension gets the spreadsheet's one, as the save dialog would add it.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + QLatin1String(DefaultSuffix);

    // By now "stock" has become "stock.xlsx", while a typed "stock.csv" keeps its suffix and is
    // still written as a spreadsheet. buildRows runs inside the try, so an exception from building
    // the rows is caught like one from writing.
    try {
        THourglass hourglass;
        TXlsxWriter::Write(fileName, sheetName, headers, buildRows());
    } catch (const EFileError& e) {
        const QFileInfo target(fileName);
        DisplayError(owner,
                     Translate(QStringLiteral("A(z) %1 fájl nem menthető a(z) %2 mappába!"))
                         .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath())),
                     e.Message());
        return false;
    } catch (...) {
        DisplayError(owner,
                     Translate(QStringLiteral("Hiba történt a(z) %1 táblázat elkészítése közben!"))
                         .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath())),
                     ExceptionMessage(std::current_exception()));
        return false;
    }
    // Only a completed write reaches this confirmation; every failure path has already returned
    // false.
    ShowMessageBox(owner, mkInformation, QStringLiteral("Az Excel export sikeresen elkészült."));
    return true;
}
