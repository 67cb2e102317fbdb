#pragma once

#include <QDialog>
#include <memory>

class TPerscriptionReportService;

namespace Ui {
class TfrmPerscriptionReport;
}

// The monthly report dialog: the user with the report right chooses the month and one of four operations
// (report, export file for the partner network, import of another workstation's export file, the network's
// report merged from the imported exports) and runs it.
class TfrmPerscriptionReport : public QDialog {
    Q_OBJECT

public:
    // The operations, in the order of their radio buttons (the tags of the buttons).
    enum TReportType { rtReport = 0, rtExport = 1, rtImport = 2, rtMerge = 3 };

    // The main window's action: shows the dialog modally; true when it closed with OK (after every operation
    // that did not fail).
    static bool CreateReport(QWidget* owner);

    explicit TfrmPerscriptionReport(QWidget* parent);
    ~TfrmPerscriptionReport() override;

    // Where the report files go: "Output" in the program's work folder (TProgramLocations) unless a test set another
    // folder (empty: the default again).
    static QString OutputFolder();
    static void SetOutputFolder(const QString& folder);

    int ReportType() const { return m_reportType; }

private:
    void Initialize();
    void rbReportClick(int tag);
    void bbOKClick();
    void Execute();
    void CreateReport(TPerscriptionReportService& service);
    void CreateExport(TPerscriptionReportService& service);
    void ImportExport(TPerscriptionReportService& service);
    void MergeReport(TPerscriptionReportService& service);
    bool Confirm();

    std::unique_ptr<Ui::TfrmPerscriptionReport> m_ui;
    int m_reportType = rtReport;
};
