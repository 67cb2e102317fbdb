#include "gui/masterdata/TfrmDoctorSealList.h"
#include "ui_TfrmDoctorSealList.h"

#include "core/base/TLogHelper.h"
#include "core/business/TSortHelper.h"
#include "core/business/TUser.h"
#include "core/persistence/TDataAccess.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"
#include "gui/masterdata/TfrmDoctorSealData.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {
constexpr const char* TraceClass = "TfrmDoctorSealList";

// The second column sorts by name, any other by seal number.
QString ColumnProperty(int column) {
    return column == 1 ? QStringLiteral("Name") : QStringLiteral("SealNumber");
}

QAction* NewAction(QWidget* owner, const char* name, const QString& text, QPushButton* button) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    // The button is the action's face on the window: it follows its state and triggers it.
    QObject::connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
}
} // namespace

bool TfrmDoctorSealList::ShowDoctorSealList(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowDoctorSealList", {owner});
    TfrmDoctorSealList window(owner);
    return trace.Result(window.exec() == QDialog::Accepted);
}

TfrmDoctorSealList::TfrmDoctorSealList(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDoctorSealList>()), m_model(new TItemTableModel(this)) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_aiNew = NewAction(this, "aiNew", QStringLiteral("Új pecsét"), m_ui->bbNew);
    m_aiModify = NewAction(this, "aiModify", QStringLiteral("Módosítás"), m_ui->bbModify);
    m_aiDelete = NewAction(this, "aiDelete", QStringLiteral("Törlés"), m_ui->bbDelete);
    connect(m_aiNew, &QAction::triggered, this, &TfrmDoctorSealList::aiNewExecute);
    connect(m_aiModify, &QAction::triggered, this, &TfrmDoctorSealList::aiModifyExecute);
    connect(m_aiDelete, &QAction::triggered, this, &TfrmDoctorSealList::aiDeleteExecute);
    m_pmMain = new QMenu(this);
    m_pmMain->setObjectName(QStringLiteral("pmMain"));
    m_pmMain->addActions({m_aiNew, m_aiModify, m_aiDelete});

    m_columns = TItemColumns<TDoctorSeal>()
                    .Add(
                        QStringLiteral("Pecsétszám"), [](const TDoctorSeal& s) { return s.SealNumber; }, 150)
                    .Compare(TDoctorSealList::Comparer(ColumnProperty(0)))
                    .Add(
                        QStringLiteral("Név"), [](const TDoctorSeal& s) { return s.Name; }, 400)
                    .Compare(TDoctorSealList::Comparer(ColumnProperty(1)))
                    .Columns();
    m_model->SetColumns(m_columns);
    m_model->PrepareView(m_ui->lvMain);
    DrawAlternateRowColor(m_ui->lvMain);
    // Column clicks follow the program's own rule (another column starts ascending), not the header's.
    m_ui->lvMain->setSortingEnabled(false);
    m_ui->lvMain->horizontalHeader()->setSectionsClickable(true);
    m_ui->lvMain->horizontalHeader()->setSortIndicatorShown(true);
    connect(m_ui->lvMain->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmDoctorSealList::lvMainColumnClick);
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmDoctorSealList::SetButtons);
    connect(m_ui->lvMain, &QTableView::doubleClicked, this, &TfrmDoctorSealList::lvMainDblClick);
    connect(m_ui->lvMain, &QWidget::customContextMenuRequested, this, &TfrmDoctorSealList::lvMainContextPopup);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfrmDoctorSealList::LoadDoctorSealList);

    LoadDoctorSealList();
    SetButtons();
}

TfrmDoctorSealList::~TfrmDoctorSealList() = default;

void TfrmDoctorSealList::LoadDoctorSealList() {
    TTraceScope trace(TraceClass, "LoadDoctorSealList");
    m_model->SetList(nullptr);
    // A reload shows the rows in the store's order; the sort column stays for the next click.
    m_model->SetColumns(m_columns);
    m_list = TAppContext::DataAccess().GetDoctorSealListFiltered(m_ui->edSearchName->text(),
                                                                 m_ui->edSearchSealNumber->text());
    m_model->SetList(m_list.get());
    m_ui->lvMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    for (int i = 0; i < m_columns.size(); ++i)
        m_ui->lvMain->setColumnWidth(i, m_columns.at(i).Width);
    SetButtons();
}

void TfrmDoctorSealList::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    m_aiNew->setEnabled(user != nullptr && user->HasRight(RightDoctorSealAdmin));
    m_aiModify->setEnabled(SelectedDoctorSeal() != nullptr && m_aiNew->isEnabled());
    m_aiDelete->setEnabled(m_aiModify->isEnabled());
}

TDoctorSeal* TfrmDoctorSealList::SelectedDoctorSeal() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : static_cast<TDoctorSeal*>(m_model->ItemAt(rows.first().row()));
}

void TfrmDoctorSealList::aiNewExecute() {
    TTraceScope trace(TraceClass, "aiNewExecute");
    if (TfrmDoctorSealData::AddDoctorSeal(this))
        LoadDoctorSealList();
}

void TfrmDoctorSealList::aiModifyExecute() {
    TTraceScope trace(TraceClass, "aiModifyExecute");
    TDoctorSeal* seal = SelectedDoctorSeal();
    if (seal != nullptr && TfrmDoctorSealData::ModifyDoctorSeal(this, *seal))
        LoadDoctorSealList();
}

void TfrmDoctorSealList::aiDeleteExecute() {
    TTraceScope trace(TraceClass, "aiDeleteExecute");
    TDoctorSeal* seal = SelectedDoctorSeal();
    if (seal == nullptr)
        return;
    if (ShowMessageBox(this, mkConfirmation, Translate(QStringLiteral("Biztosan törli az orvospecsét tételt?"))) !=
        mbYes)
        return;
    TAppContext::DataAccess().DeleteDoctorSeal(*seal);
    LoadDoctorSealList();
}

void TfrmDoctorSealList::lvMainColumnClick(int column) {
    if (column < 0 || column >= m_columns.size())
        return;
    TSortHelper::ChangeSortProperty(m_sortProperty, ColumnProperty(column));
    const Qt::SortOrder order = m_sortProperty.Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    m_ui->lvMain->horizontalHeader()->setSortIndicator(column, order);
}

void TfrmDoctorSealList::lvMainDblClick(const QModelIndex& index) {
    // Only where the button would do it: a selected row and the right to change it.
    if (index.isValid() && m_aiModify->isEnabled())
        m_aiModify->trigger();
}

void TfrmDoctorSealList::lvMainContextPopup(const QPoint& position) {
    SetButtons();
    m_pmMain->popup(m_ui->lvMain->viewport()->mapToGlobal(position));
}
