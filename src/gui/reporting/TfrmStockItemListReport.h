#pragma once

#include "core/masterdata/TMedicineReportList.h"
#include "core/reporting/TStockReportContent.h"
#include "gui/common/TItemTableModel.h"

#include <QDialog>
#include <memory>

class QAction;

namespace Ui {
class TfrmStockItemListReport;
}

// The stock of every medicine (or of one) on a chosen day, handed on as a spreadsheet or as a printable
// document.
class TfrmStockItemListReport : public QDialog {
    Q_OBJECT

public:
    // Opened from the main window's "Készlet kimutatás"; true when it was closed with "Bezár".
    static bool ShowLoadStockItemListReport(QWidget* owner);

    explicit TfrmStockItemListReport(QWidget* parent);
    ~TfrmStockItemListReport() override;

    // Fills the medicine chooser: the all-products entry first and selected.
    void LoadComboBoxData();
    // Reloads the list for the chosen medicine and day.
    void LoadStockItemListReport();
    // The listed entries in the order the list shows them.
    TStockReportContent::TEntries ShownEntries() const;

private slots:
    void ExcelExport();
    void WordExport();

private:
    std::unique_ptr<Ui::TfrmStockItemListReport> m_ui;
    QAction* m_aiExcelExport;
    QAction* m_aiWordExport;
    QAction* m_aiExit;
    TItemTableModel* m_model;
    std::unique_ptr<TMedicineReportList> m_list;
};
