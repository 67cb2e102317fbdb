#include "gui/masterdata/TfrmPatientList.h"
#include "ui_TfrmPatientList.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TSortHelper.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"
#include "gui/masterdata/TfrmPatientData.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {
constexpr const char* TraceClass = "TfrmPatientList";

// The sort property of each column, first to fourth.
const char* const ColumnProperties[] = {"Name", "IdentityTypeName", "TajFmt", "BirthDate"};

QAction* NewAction(QWidget* owner, const char* name, const QString& text, QPushButton* button) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    // The button is the action's face on the window: it follows its state and triggers it.
    QObject::connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
}
} // namespace

bool TfrmPatientList::ShowPatientList(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowPatientList", {owner});
    TfrmPatientList window(owner);
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmPatientList::TfrmPatientList(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPatientList>()), m_model(new TItemTableModel(this)) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_aiNew = NewAction(this, "aiNew", QStringLiteral("Új páciens"), m_ui->bbNew);
    m_aiModify = NewAction(this, "aiModify", QStringLiteral("Módosítás"), m_ui->bbModify);
    m_aiDelete = NewAction(this, "aiDelete", QStringLiteral("Törlés"), m_ui->bbDelete);
    connect(m_aiNew, &QAction::triggered, this, &TfrmPatientList::aiNewExecute);
    connect(m_aiModify, &QAction::triggered, this, &TfrmPatientList::aiModifyExecute);
    connect(m_aiDelete, &QAction::triggered, this, &TfrmPatientList::aiDeleteExecute);
    m_pmMain = new QMenu(this);
    m_pmMain->setObjectName(QStringLiteral("pmMain"));
    m_pmMain->addActions({m_aiNew, m_aiModify, m_aiDelete});

    m_columns = TItemColumns<TPatient>()
                    .Add(
                        QStringLiteral("Név"), [](const TPatient& p) { return p.Name; }, 230)
                    .Compare(TPatientList::Comparer(QLatin1String(ColumnProperties[0])))
                    .Add(
                        QStringLiteral("Azonosító típus"), [](const TPatient& p) { return p.IdentityTypeName; }, 180)
                    .Compare(TPatientList::Comparer(QLatin1String(ColumnProperties[1])))
                    .Add(
                        QStringLiteral("Azonosító"), [](const TPatient& p) { return p.TajFmt(); }, 140)
                    .Compare(TPatientList::Comparer(QLatin1String(ColumnProperties[2])))
                    .Add(
                        QStringLiteral("Születési dátum"),
                        [](const TPatient& p) { return DateToTextOrDefault(QString(), p.BirthDate); }, 120)
                    .Compare(TPatientList::Comparer(QLatin1String(ColumnProperties[3])))
                    .Columns();
    m_model->SetColumns(m_columns);
    m_model->PrepareView(m_ui->lvMain);
    DrawAlternateRowColor(m_ui->lvMain);
    // Column clicks follow the program's own rule (another column starts ascending), not the header's.
    m_ui->lvMain->setSortingEnabled(false);
    m_ui->lvMain->horizontalHeader()->setSectionsClickable(true);
    m_ui->lvMain->horizontalHeader()->setSortIndicatorShown(true);
    connect(m_ui->lvMain->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmPatientList::lvMainColumnClick);
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmPatientList::SetButtons);
    connect(m_ui->lvMain, &QTableView::doubleClicked, this, &TfrmPatientList::lvMainDblClick);
    connect(m_ui->lvMain, &QWidget::customContextMenuRequested, this, &TfrmPatientList::lvMainContextPopup);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfrmPatientList::LoadPatientList);

    LoadPatientList();
    SetButtons();
}

TfrmPatientList::~TfrmPatientList() = default;

void TfrmPatientList::LoadPatientList() {
    TTraceScope trace(TraceClass, "LoadPatientList");
    m_model->SetList(nullptr);
    // A reload shows the rows in the store's order; the sort column stays for the next click.
    m_model->SetColumns(m_columns);
    m_list =
        TAppContext::DataAccess().GetPatientListFiltered(m_ui->edSearchName->text(), m_ui->edSearchIdNumber->text());
    m_model->SetList(m_list.get());
    m_ui->lvMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    for (int i = 0; i < m_columns.size(); ++i)
        m_ui->lvMain->setColumnWidth(i, m_columns.at(i).Width);
    SetButtons();
}

void TfrmPatientList::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    m_aiNew->setEnabled(user != nullptr && user->HasRight(RightPatientAdmin));
    m_aiModify->setEnabled(SelectedPatient() != nullptr && m_aiNew->isEnabled());
    m_aiDelete->setEnabled(m_aiModify->isEnabled());
}

TPatient* TfrmPatientList::SelectedPatient() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : static_cast<TPatient*>(m_model->ItemAt(rows.first().row()));
}

void TfrmPatientList::aiNewExecute() {
    TTraceScope trace(TraceClass, "aiNewExecute");
    if (TfrmPatientData::AddPatient(this))
        LoadPatientList();
}

void TfrmPatientList::aiModifyExecute() {
    TTraceScope trace(TraceClass, "aiModifyExecute");
    TPatient* patient = SelectedPatient();
    if (patient != nullptr && TfrmPatientData::ModifyPatient(this, *patient))
        LoadPatientList();
}

void TfrmPatientList::aiDeleteExecute() {
    TTraceScope trace(TraceClass, "aiDeleteExecute");
    TPatient* patient = SelectedPatient();
    if (patient == nullptr)
        return;
    if (ShowMessageBox(this, mkConfirmation, Translate(QStringLiteral("Biztosan törli a páciens tételt?"))) != mbYes)
        return;
    TAppContext::DataAccess().DeletePatient(*patient);
    LoadPatientList();
}

void TfrmPatientList::lvMainColumnClick(int column) {
    if (column < 0 || column >= static_cast<int>(std::size(ColumnProperties)))
        return;
    TSortHelper::ChangeSortProperty(m_sortProperty, QLatin1String(ColumnProperties[column]));
    const Qt::SortOrder order = m_sortProperty.Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    m_ui->lvMain->horizontalHeader()->setSortIndicator(column, order);
}

void TfrmPatientList::lvMainDblClick(const QModelIndex& index) {
    // Only where the button would do it: a selected row and the right to change it.
    if (index.isValid() && m_aiModify->isEnabled())
        m_aiModify->trigger();
}

void TfrmPatientList::lvMainContextPopup(const QPoint& position) {
    SetButtons();
    m_pmMain->popup(m_ui->lvMain->viewport()->mapToGlobal(position));
}
