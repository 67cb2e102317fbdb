#pragma once

#include "core/reporting/TStockReportContent.h"

#include <QString>

class QWidget;

// The stock report as a word-processor document: the "StockReport" template filled with the institution's
// identity and the listed medicines, written into a private folder of its own and opened in the desktop's
// program, where the user prints it or saves it elsewhere.
class TStockReport {
public:
    // The entries in the order to print; the owner gets the error messages. Neither is owned.
    TStockReport(QWidget* owner, TStockReportContent::TEntries entries);

    // True when the document was made and opened; otherwise the failure has been shown.
    bool PrepareAndPreview();
    // The document written by the last PrepareAndPreview; empty before.
    const QString& DocumentFileName() const { return m_documentFileName; }

private:
    QWidget* m_owner;
    TStockReportContent::TEntries m_entries;
    QString m_documentFileName;
};
