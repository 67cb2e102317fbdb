/*
 * Implements the shared list frame. The constructor applies the setup's texts and object names to
 * the designer form, ties three actions to the buttons and the popup menu, and connects the
 * table's header, selection, double click and context menu. LoadList asks the subclass for the
 * filtered rows, gives them to the table model, and resets the sort arrow and column widths.
 * SetButtons then enables the actions from the current user's right and the selection. Each new or
 * change that saves, and each confirmed delete, reloads the list.
 */
#include "gui/masterdata/TfrmMasterDataList.h"
#include "ui_TfrmMasterDataList.h"

#include "core/base/TLogHelper.h"
#include "core/business/TSortHelper.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {
// Creates an action owned by the window. Whenever the action changes, the button copies its
// enabled state, and a button click triggers the action. That way the button, the popup menu and a
// double click all go through the same slot.
QAction* NewAction(QWidget* owner, const char* name, const QString& text, QPushButton* button) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    // The button is the action's face on the window: it follows its state and triggers it.
    QObject::connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return action;
}
} // namespace

// Members are initialised in declaration order, and m_setup comes first, so m_sortProperty can
// already read InitialSort from it.
TfrmMasterDataList::TfrmMasterDataList(QWidget* parent, TListSetup setup)
    : QDialog(parent), m_setup(std::move(setup)), m_ui(std::make_unique<Ui::TfrmMasterDataList>()),
      m_model(new TItemTableModel(this)), m_sortProperty(m_setup.InitialSort) {
    // The window goes by its own class name, which the designer form would otherwise give it.
    setObjectName(QLatin1String(m_setup.ClassName));
    // The name is set before setupUi, because the generated code gives the form its own name only
    // while the object name is still empty.
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(m_setup.Title);
    m_ui->lblHeader->setText(m_setup.Title);
    m_ui->lblSearchNumber->setText(m_setup.NumberLabel);
    // For example, NumberName "SealNumber" gives lblSearchSealNumber and edSearchSealNumber.
    m_ui->lblSearchNumber->setObjectName(QStringLiteral("lblSearch") + QLatin1String(m_setup.NumberName));
    m_ui->edSearchNumber->setObjectName(QStringLiteral("edSearch") + QLatin1String(m_setup.NumberName));
    m_ui->edSearchNumber->setMaxLength(m_setup.NumberMaxLength);
    m_ui->bbNew->setText(m_setup.NewText);

    // The actions are built after setupUi, because they need the buttons the form creates.
    m_aiNew = NewAction(this, "aiNew", m_setup.NewText, m_ui->bbNew);
    m_aiModify = NewAction(this, "aiModify", QStringLiteral("Módosítás"), m_ui->bbModify);
    m_aiDelete = NewAction(this, "aiDelete", QStringLiteral("Törlés"), m_ui->bbDelete);
    connect(m_aiNew, &QAction::triggered, this, &TfrmMasterDataList::aiNewExecute);
    connect(m_aiModify, &QAction::triggered, this, &TfrmMasterDataList::aiModifyExecute);
    connect(m_aiDelete, &QAction::triggered, this, &TfrmMasterDataList::aiDeleteExecute);
    m_pmMain = new QMenu(this);
    m_pmMain->setObjectName(QStringLiteral("pmMain"));
    // The menu uses the same actions, so its entries are enabled and disabled together with the
    // buttons.
    m_pmMain->addActions({m_aiNew, m_aiModify, m_aiDelete});

    m_model->SetColumns(m_setup.Columns);
    m_model->PrepareView(m_ui->lvMain);
    DrawAlternateRowColor(m_ui->lvMain);
    // Column clicks follow the program's own rule (another column starts ascending), not the header's.
    m_ui->lvMain->setSortingEnabled(false);
    m_ui->lvMain->horizontalHeader()->setSectionsClickable(true);
    m_ui->lvMain->horizontalHeader()->setSortIndicatorShown(true);
    connect(m_ui->lvMain->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmMasterDataList::lvMainColumnClick);
    // Any change of selection recomputes which actions are enabled.
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmMasterDataList::SetButtons);
    connect(m_ui->lvMain, &QTableView::doubleClicked, this, &TfrmMasterDataList::lvMainDblClick);
    connect(m_ui->lvMain, &QWidget::customContextMenuRequested, this, &TfrmMasterDataList::lvMainContextPopup);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfrmMasterDataList::LoadList);
}

TfrmMasterDataList::~TfrmMasterDataList() = default;

void TfrmMasterDataList::LoadList() {
    TTraceScope trace(m_setup.ClassName, m_setup.LoadMethodName);
    // The model holds a raw pointer into m_list, and the assignment below frees the old list, so
    // the model lets go of it first.
    m_model->SetList(nullptr);
    // A reload shows the rows in the store's order; the sort column stays for the next click.
    m_model->SetColumns(m_setup.Columns);
    m_list = LoadItems(m_ui->edSearchName->text(), m_ui->edSearchNumber->text());
    m_model->SetList(m_list.get());
    // Section -1 removes the sort arrow, which matches the unsorted rows.
    m_ui->lvMain->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Column widths go back to the setup's values on every reload.
    for (int i = 0; i < m_setup.Columns.size(); ++i)
        m_ui->lvMain->setColumnWidth(i, m_setup.Columns.at(i).Width);
    // The new list has no selection, so Modify and Delete are turned off again.
    SetButtons();
}

// New needs a logged-in user with the setup's right. Modify also needs a selected row, and Delete
// follows Modify. For example, a user without the right gets all three disabled even with a row
// selected. aiNew must be set first, because the next line reads its state.
void TfrmMasterDataList::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    m_aiNew->setEnabled(user != nullptr && user->HasRight(m_setup.Right));
    m_aiModify->setEnabled(SelectedItem() != nullptr && m_aiNew->isEnabled());
    m_aiDelete->setEnabled(m_aiModify->isEnabled());
}

TBaseBusinessItem* TfrmMasterDataList::SelectedItem() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    // With several selected rows, only the first one counts.
    return rows.isEmpty() ? nullptr : m_model->ItemAt(rows.first().row());
}

void TfrmMasterDataList::aiNewExecute() {
    TTraceScope trace(m_setup.ClassName, "aiNewExecute");
    // The list is reloaded only when the dialog reports that it saved.
    if (AddItem())
        LoadList();
}

void TfrmMasterDataList::aiModifyExecute() {
    TTraceScope trace(m_setup.ClassName, "aiModifyExecute");
    TBaseBusinessItem* item = SelectedItem();
    // The item points into m_list. LoadList frees it only after ModifyItem has returned, so it is
    // not used once freed.
    if (item != nullptr && ModifyItem(*item))
        LoadList();
}

void TfrmMasterDataList::aiDeleteExecute() {
    TTraceScope trace(m_setup.ClassName, "aiDeleteExecute");
    const TBaseBusinessItem* item = SelectedItem();
    if (item == nullptr)
        return;
    // Nothing happens unless the user answers Yes.
    if (ShowMessageBox(this, mkConfirmation, Translate(m_setup.DeleteQuestion)) != mbYes)
        return;
    DeleteItem(*item);
    LoadList();
}

void TfrmMasterDataList::lvMainColumnClick(int column) {
    if (column < 0 || column >= m_setup.SortProperties.size())
        return;
    // ChangeSortProperty updates m_sortProperty from the clicked column's property. Its Descending
    // flag then drives both the model sort and the header arrow, so the two always agree.
    TSortHelper::ChangeSortProperty(m_sortProperty, m_setup.SortProperties.at(column));
    const Qt::SortOrder order = m_sortProperty.Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(column, order);
    m_ui->lvMain->horizontalHeader()->setSortIndicator(column, order);
}

void TfrmMasterDataList::lvMainDblClick(const QModelIndex& index) {
    // Only where the button would do it: a selected row and the right to change it.
    if (index.isValid() && m_aiModify->isEnabled())
        m_aiModify->trigger();
}

void TfrmMasterDataList::lvMainContextPopup(const QPoint& position) {
    // Recomputed just before the popup, so the menu reflects the current selection and right.
    SetButtons();
    // The position arrives relative to the table's viewport, and popup needs screen coordinates.
    m_pmMain->popup(m_ui->lvMain->viewport()->mapToGlobal(position));
}
