/*
 * Lists the stock quantity of each medicine, or of one, on a chosen day, and exports the listed
 * rows to a spreadsheet or a printable document. The constructor builds the grid columns, wires
 * three actions to their buttons and loads a first list. ShowLoadStockItemListReport then fills
 * the medicine chooser before it runs the dialog modally. Each reload asks TStockReportService for
 * a fresh list and swaps it into the model. Both exports work from ShownEntries, so they take the
 * rows in the model's row order rather than straight from the loaded list.
 */
#include "gui/reporting/TfrmStockItemListReport.h"
#include "ui_TfrmStockItemListReport.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TMedicine.h"
#include "core/reporting/TReportFormat.h"
#include "core/services/TAppContext.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TStockReportService.h"
#include "gui/common/TWidgetUtils.h"
#include "gui/masterdata/TMedicineChooser.h"
#include "gui/reporting/TSpreadsheetExport.h"
#include "gui/reporting/TStockReport.h"

#include <QAction>

namespace {
constexpr const char* TraceClass = "TfrmStockItemListReport";

// An action whose face on the window is the button: the button follows its state and triggers it.
QAction* NewAction(QWidget* owner, const char* name, const QString& text, QPushButton* button) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    owner->addAction(action);
    // Only later changes are mirrored; the button keeps its state from the form until the action
    // first changes. The button is the connection's context, so the link ends when the button is
    // destroyed.
    QObject::connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
}
} // namespace

bool TfrmStockItemListReport::ShowLoadStockItemListReport(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowLoadStockItemListReport", {owner});
    TfrmStockItemListReport window(owner);
    // The chooser is filled only after construction, so the list the constructor loaded used no
    // medicine selection.
    window.LoadComboBoxData();
    // Only the exit action accepts; closing the window any other way gives false.
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmStockItemListReport::TfrmStockItemListReport(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmStockItemListReport>()), m_model(new TItemTableModel(this)) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_aiExcelExport = NewAction(this, "aiExcelExport", QStringLiteral("Export"), m_ui->bbExcelExport);
    m_aiWordExport = NewAction(this, "aiWordExport", QStringLiteral("Export"), m_ui->bbWordExport);
    m_aiExit = NewAction(this, "aiExit", QStringLiteral("Bezár"), m_ui->bbClose);
    connect(m_aiExcelExport, &QAction::triggered, this, &TfrmStockItemListReport::ExcelExport);
    connect(m_aiWordExport, &QAction::triggered, this, &TfrmStockItemListReport::WordExport);
    connect(m_aiExit, &QAction::triggered, this, &QDialog::accept);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfrmStockItemListReport::LoadStockItemListReport);

    // Today comes from the application clock, not the system date: the picker starts on it and
    // cannot go past it.
    const QDate today = TAppContext::Clock().Today().ToDate();
    m_ui->dtStockDate->setMaximumDate(today);
    m_ui->dtStockDate->setDate(today);

    m_model->SetColumns(
        TItemColumns<TMedicineReport>()
            .Add(
                QStringLiteral("Gyógyszer megnevezés"), [](const TMedicineReport& m) { return m.Name; }, 300)
            .Add(
                QStringLiteral("TTT"), [](const TMedicineReport& m) { return m.TTT; }, 110)
            .AddNumber(
                QStringLiteral("Készlet mennyiség"),
                [](const TMedicineReport& m) { return TReportFormat::Quantity(m.Quantity); }, 130)
            .CompareBy<double>([](const TMedicineReport& m) { return m.Quantity; })
            .AddNumber(
                QStringLiteral("Készlet dátum"),
                [](const TMedicineReport& m) { return DateToTextOrDefault(QString(), m.StockDate); }, 110)
            .CompareBy<double>([](const TMedicineReport& m) { return m.StockDate.Days(); })
            .Columns());
    m_model->PrepareView(m_ui->lvMain);
    DrawAlternateRowColor(m_ui->lvMain);

    // The chooser is still empty: the first list holds every medicine.
    LoadStockItemListReport();
}

TfrmStockItemListReport::~TfrmStockItemListReport() = default;

void TfrmStockItemListReport::LoadComboBoxData() {
    TTraceScope trace(TraceClass, "LoadComboBoxData");
    m_ui->cbMedicineList->clear();
    TMedicineChooser::FillMedicineItems(m_ui->cbMedicineList, true);
    // The first entry is selected when the fill added any; otherwise -1 leaves nothing selected.
    m_ui->cbMedicineList->setCurrentIndex(m_ui->cbMedicineList->count() > 0 ? 0 : -1);
}

void TfrmStockItemListReport::LoadStockItemListReport() {
    TTraceScope trace(TraceClass, "LoadStockItemListReport");
    const TMedicine* medicine = TMedicineChooser::SelectedMedicine(m_ui->cbMedicineList);
    // The model lets go of the old list before the assignment below frees it.
    m_model->SetList(nullptr);
    // With no selected medicine the service gets id 0, which gives the list of every medicine.
    m_list = TStockReportService::LoadList(TAppContext::DataAccess(), medicine != nullptr ? medicine->Id : 0,
                                           TDateTime::FromDate(m_ui->dtStockDate->date()));
    m_model->SetList(m_list.get());
}

TStockReportContent::TEntries TfrmStockItemListReport::ShownEntries() const {
    TStockReportContent::TEntries entries;
    entries.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        entries.append(static_cast<const TMedicineReport*>(m_model->ItemAt(row)));
    return entries;
}

void TfrmStockItemListReport::ExcelExport() {
    TTraceScope trace(TraceClass, "ExcelExport");
    // The sheet rows combine the shown entries with the current settings and today's date from the
    // application clock.
    TSpreadsheetExport::Export(
        this, QString::fromUtf8(TStockReportContent::SheetName), TStockReportContent::SheetHeaders(),
        TStockReportContent::SheetRows(ShownEntries(), TAppContext::KalvoSettingsService().GetSettings(),
                                       TAppContext::Clock().Today()));
}

void TfrmStockItemListReport::WordExport() {
    TTraceScope trace(TraceClass, "WordExport");
    // The report is built from the same shown entries as the spreadsheet export.
    TStockReport report(this, ShownEntries());
    report.PrepareAndPreview();
}
