/*
 * Produces the stock report document for the entries given at construction. PrepareAndPreview
 * creates a fresh private temporary folder and names the document after today's date. It fills the
 * stock report template with the entries and the institution's settings, then opens the document.
 * The path is kept in m_documentFileName only after the document was written.
 */
#include "gui/reporting/TStockReport.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TOfficeFolders.h"
#include "core/reporting/TReportFormat.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/reporting/TOfficeDocument.h"

#include <QDir>
#include <QTemporaryDir>

TStockReport::TStockReport(QWidget* owner, TStockReportContent::TEntries entries)
    : m_owner(owner), m_entries(std::move(entries)) {}

bool TStockReport::PrepareAndPreview() {
    TTraceScope trace("TStockReport", "PrepareAndPreview", {int(m_entries.size())});
    // Today is read once, so the file name and the document's contents use the same date.
    const TDateTime today = TAppContext::Clock().Today();
    // A folder of its own, readable by the user only: the report names the institution's stock. It stays for
    // the office program, which reads the file after we are done.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("Kalvo-XXXXXX")));
    if (!folder.isValid()) {
        DisplayError(m_owner, Translate(QStringLiteral("Hiba!")),
                     QStringLiteral("A kimutatás munkamappája nem hozható létre: %1").arg(folder.errorString()));
        return trace.Result(false);
    }
    // Without this, the QTemporaryDir destructor would delete the folder and the document when the
    // method returns, before the office program reads the file.
    folder.setAutoRemove(false);
    const QString documentFileName =
        folder.filePath(QStringLiteral("Készletkimutatás_%1.odt").arg(TReportFormat::Date(today)));
    const TPlaceholders placeholders =
        TStockReportContent::Placeholders(m_entries, TAppContext::KalvoSettingsService().GetSettings(), today);
    const bool created = TOfficeDocument::CreateFromTemplate(
        m_owner, TOfficeFolders::TemplateFileName(QLatin1String(TStockReportContent::TemplateName)), placeholders,
        documentFileName);
    if (!created) {
        // With auto-removal off, a failed fill must remove the folder here; each run gets a new
        // folder, so documents from earlier runs are not touched.
        QDir(folder.path()).removeRecursively();
        return trace.Result(false);
    }
    // Set before Open, so a document that was written but failed to open is still available from
    // DocumentFileName.
    m_documentFileName = documentFileName;
    return trace.Result(TOfficeDocument::Open(m_owner, documentFileName));
}
