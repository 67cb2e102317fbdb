/*
 * Lets the user browse the code tables that TCodeTable::All lists, add codes, and disable or
 * re-enable them. The combo box stores each table's name as item data; CurrentTable resolves it
 * through TCodeTableService, and choosing another table reloads the grid through LoadCodes. After
 * an add or a state change the list is reloaded and the affected code is selected again, which
 * refreshes the buttons through the selection signal. An EKalvoError from the service becomes an
 * error box and leaves the list as it was.
 */
#include "gui/shell/TfrmCodeTables.h"
#include "ui_TfrmCodeTables.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/business/TCodeTable.h"
#include "core/business/TNameValueItemList.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TCodeTableService.h"
#include "gui/common/TItemTableModel.h"
#include "gui/common/TMessageDialogs.h"

namespace {
constexpr const char* TraceClass = "TfrmCodeTables";
} // namespace

void TfrmCodeTables::ShowCodeTables(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowCodeTables", {owner});
    TfrmCodeTables window(owner);
    window.exec();
}

TfrmCodeTables::TfrmCodeTables(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmCodeTables>()) {
    TTraceScope trace(TraceClass, "Create", {owner});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    for (const TCodeTable& table : TCodeTable::All())
        m_ui->cbCodeTable->addItem(Translate(table.Caption), table.TableName);

    m_model = new TItemTableModel(this);
    m_model->SetColumns(TItemColumns<TNameValueItem>()
                            .Add(
                                QStringLiteral("Kód"), [](const TNameValueItem& c) { return c.Id; }, 60)
                            .Add(
                                QStringLiteral("Megnevezés"), [](const TNameValueItem& c) { return c.Name; }, 380)
                            .Add(
                                QStringLiteral("Állapot"),
                                [](const TNameValueItem& c) {
                                    return c.IsActive ? QStringLiteral("aktív") : QStringLiteral("letiltva");
                                },
                                80)
                            .Columns());
    // Disabled codes stand out in grey.
    m_model->SetRowColor([this](const TBaseBusinessItem& item) {
        return static_cast<const TNameValueItem&>(item).IsActive ? QColor()
                                                                 : palette().color(QPalette::Disabled, QPalette::Text);
    });
    m_model->PrepareView(m_ui->lvMain);

    // This is connected only after the combo is filled, so filling it cannot call LoadCodes before
    // the model exists; the call below loads the first table.
    connect(m_ui->cbCodeTable, &QComboBox::currentIndexChanged, this, &TfrmCodeTables::LoadCodes);
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmCodeTables::SetButtons);
    connect(m_ui->bbAdd, &QPushButton::clicked, this, &TfrmCodeTables::bbAddClick);
    connect(m_ui->bbDisable, &QPushButton::clicked, this, [this] { SetSelectedActive(false); });
    connect(m_ui->bbEnable, &QPushButton::clicked, this, [this] { SetSelectedActive(true); });
    connect(m_ui->bbClose, &QPushButton::clicked, this, &QDialog::accept);
    LoadCodes();
}

// The model is detached before m_list is destroyed.
TfrmCodeTables::~TfrmCodeTables() {
    // The model refers to the list: detach before the list goes.
    m_model->SetList(nullptr);
}

const TCodeTable& TfrmCodeTables::CurrentTable() const {
    return TCodeTableService::Table(m_ui->cbCodeTable->currentData().toString());
}

void TfrmCodeTables::LoadCodes() {
    TTraceScope trace(TraceClass, "LoadCodes");
    const TCodeTable& table = CurrentTable();
    // The code field accepts no more characters than the current table's codes allow.
    m_ui->edCode->setMaxLength(table.CodeLength);
    auto list = TCodeTableService::List(TAppContext::DataAccess(), table);
    // The model is switched to the new list before the move frees the old one, so it never refers
    // to a freed list.
    m_model->SetList(list.get());
    m_list = std::move(list);
    // Called directly because the reload may change the selection without the buttons following.
    SetButtons();
}

const TNameValueItem* TfrmCodeTables::SelectedCode() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    // Only the first selected row counts; with no selection the result is null.
    return rows.isEmpty() ? nullptr : static_cast<const TNameValueItem*>(m_model->ItemAt(rows.first().row()));
}

void TfrmCodeTables::SetButtons() {
    const TNameValueItem* selected = SelectedCode();
    // Disabling is offered only for an active code that is not in the table's ProgramCodes, while
    // any disabled code can be enabled.
    m_ui->bbDisable->setEnabled(selected != nullptr && selected->IsActive &&
                                !CurrentTable().ProgramCodes.contains(selected->Id));
    m_ui->bbEnable->setEnabled(selected != nullptr && !selected->IsActive);
}

void TfrmCodeTables::SelectCode(const QString& code) {
    // Every row whose Id matches is selected; if no row matches, the selection stays as it was.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (static_cast<const TNameValueItem*>(m_model->ItemAt(row))->Id == code)
            m_ui->lvMain->selectRow(row);
}

void TfrmCodeTables::bbAddClick() {
    TTraceScope trace(TraceClass, "bbAddClick");
    // The code is trimmed, and the trimmed value is used for both the add and the reselection; the
    // name is passed untrimmed.
    const QString code = m_ui->edCode->text().trimmed();
    try {
        TCodeTableService::Add(TAppContext::DataAccess(), CurrentTable(), code, m_ui->edName->text());
    } catch (const EKalvoError& error) {
        ShowMessageBox(this, mkError, error.Message());
        // On failure both fields keep their text so the user can correct it.
        return;
    }
    m_ui->edCode->clear();
    m_ui->edName->clear();
    LoadCodes();
    SelectCode(code);
}

void TfrmCodeTables::SetSelectedActive(bool active) {
    TTraceScope trace(TraceClass, "SetSelectedActive", {active});
    const TNameValueItem* selected = SelectedCode();
    if (selected == nullptr)
        return;
    // The Id is copied now because LoadCodes frees the list that selected points into.
    const QString code = selected->Id;
    try {
        TCodeTableService::SetActive(TAppContext::DataAccess(), CurrentTable(), code, active);
    } catch (const EKalvoError& error) {
        ShowMessageBox(this, mkError, error.Message());
        return;
    }
    LoadCodes();
    SelectCode(code);
}
