/*
 * Implements the frame shared by the stock pages. A subclass sets up its .ui, creates its actions
 * with NewAction, then calls SetupPage and SetupList, and loads through Search, RefreshIfNeeded or
 * RefreshAfterChange into its LoadMainItemList. A load hands its list and reader to ShowList,
 * which reads the first portion. The model then pulls further portions through ReadNextPortion,
 * and ItemsRead tells the subclass about each new range. A column click reads the whole list,
 * changes the sort property, sorts, refreshes the model and selects the previously selected item
 * again.
 */
#include "gui/stock/TfraItemListBase.h"

#include "core/base/TLogHelper.h"
#include "core/business/TSortHelper.h"
#include "core/business/TUser.h"
#include "core/masterdata/TMedicine.h"
#include "core/services/TAppContext.h"
#include "gui/common/THourglass.h"
#include "gui/masterdata/TMedicineChooser.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
constexpr const char* TraceClass = "TfraItemListBase";

// The button shows the action's state and runs it; without an action it stays disabled.
void BindButton(QPushButton* button, QAction* action) {
    // No action: the button is disabled here and nothing is connected, so it stays disabled.
    if (action == nullptr) {
        button->setEnabled(false);
        return;
    }
    button->setEnabled(action->isEnabled());
    // The initial state is copied once, and the changed signal keeps the button following the
    // action afterwards.
    QObject::connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}
} // namespace

// The sort property starts on "Id", and the model is parented to the frame, which owns it.
TfraItemListBase::TfraItemListBase(QWidget* parent)
    : QWidget(parent), m_sortProperty(TSortHelper::MakeSortProperty(QStringLiteral("Id"), false)),
      m_model(new TItemTableModel(this)) {}

TfraItemListBase::~TfraItemListBase() = default;

void TfraItemListBase::UpdateCtrls() {}

void TfraItemListBase::LoadMainItemList() {
    // The base has no list to load and only runs UpdateCtrls.
    UpdateCtrls();
}

void TfraItemListBase::RefreshAfterChange() {
    TTraceScope trace(TraceClass, "RefreshAfterChange");
    // Reloads before notifying, so the sender's own list is already fresh when the window reacts
    // to the change.
    LoadMainItemList();
    if (m_onDataChanged)
        m_onDataChanged(this);
}

void TfraItemListBase::RefreshIfNeeded() {
    if (!m_needsRefresh)
        return;
    LoadMainItemList();
    // Cleared only after the reload returns; a load that throws leaves the page marked.
    m_needsRefresh = false;
}

void TfraItemListBase::Search() {
    THourglass hourglass;
    LoadMainItemList();
}

void TfraItemListBase::SetupPage(const QString& title, const QList<QAction*>& actions, QAction* correction,
                                 QAction* view) {
    m_headerTitle = title;
    // The page's .ui must give the frame a box layout. The header goes in front of everything and
    // the footer after it.
    auto* box = qobject_cast<QBoxLayout*>(layout());
    Q_ASSERT(box != nullptr);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* lbHeader = new QLabel(title, header);
    lbHeader->setObjectName(QStringLiteral("lbHeader"));
    QFont font = lbHeader->font();
    font.setPointSize(12);
    font.setBold(true);
    lbHeader->setFont(font);
    auto* pmOperations = new QMenu(header);
    pmOperations->setObjectName(QStringLiteral("pmOperations"));
    // The menu and the tool bar hold the same action objects, so one setEnabled call updates both.
    pmOperations->addActions(actions);
    auto* bbOperations = new QToolButton(header);
    bbOperations->setObjectName(QStringLiteral("bbOperations"));
    bbOperations->setText(QStringLiteral("Műveletek"));
    bbOperations->setMenu(pmOperations);
    bbOperations->setPopupMode(QToolButton::InstantPopup);
    headerLayout->addWidget(lbHeader);
    headerLayout->addStretch();
    headerLayout->addWidget(bbOperations);
    box->insertWidget(0, header);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("pnFooter"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    auto* tbActions = new QToolBar(footer);
    tbActions->setObjectName(QStringLiteral("tbActions"));
    tbActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbActions->addActions(actions);
    auto* bbCorrection = new QPushButton(QStringLiteral("Korrekció"), footer);
    bbCorrection->setObjectName(QStringLiteral("bbCorrection"));
    auto* bbView = new QPushButton(QStringLiteral("Megtekint"), footer);
    bbView->setObjectName(QStringLiteral("bbView"));
    BindButton(bbCorrection, correction);
    BindButton(bbView, view);
    footerLayout->addWidget(tbActions, 1);
    footerLayout->addWidget(bbCorrection);
    footerLayout->addWidget(bbView);
    box->addWidget(footer);
}

QAction* TfraItemListBase::NewAction(const char* name, const QString& caption, const std::function<void()>& execute) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // Disabled until the page's UpdateCtrls enables it.
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, execute);
    return action;
}

void TfraItemListBase::SetupList(QTableView* view, const QList<TItemTableModel::TColumn>& columns,
                                 const QStringList& sortKeys, QAction* doubleClick) {
    m_lvMain = view;
    m_sortKeys = sortKeys;
    m_doubleClick = doubleClick;
    m_model->SetColumns(columns);
    m_model->PrepareView(view);
    // Column clicks follow the program's own rule (another column starts ascending), not the header's.
    view->setSortingEnabled(false);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setSortIndicatorShown(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfraItemListBase::lvMainColumnClick);
    // Every selection change, including the first-row selection after a load, re-runs the action
    // rules.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCtrls(); });
    connect(view, &QTableView::doubleClicked, this, &TfraItemListBase::lvMainDblClick);
}

void TfraItemListBase::ShowList(const TBaseBusinessList* list, std::unique_ptr<TListPortionReader> reader) {
    // The previous reader is replaced. The first portion is read before the model gets the list,
    // so the first row count already includes it.
    m_reader = std::move(reader);
    if (m_reader)
        m_reader->ReadMore();
    m_model->SetList(list);
    // Fetch-more is installed only while rows remain; a list read in one portion gets none.
    if (m_reader && !m_reader->AtEnd())
        m_model->SetFetchMore([this] { return ReadNextPortion(); });
    // Runs before the first row is selected, because selecting fires UpdateCtrls, which in
    // subclasses may read what ItemsRead prepares.
    ItemsRead(0);
    if (m_model->rowCount() > 0) {
        // The row is selected through the selection model, which emits selectionChanged and so
        // runs UpdateCtrls and any other handlers connected to it.
        m_lvMain->selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_lvMain->scrollToTop();
    }
    m_lvMain->viewport()->update();
    UpdateCtrls();
}

void TfraItemListBase::ClearList() {
    // The model is detached before the reader goes, so neither the view nor fetch-more touches a
    // list that is about to be freed.
    m_model->SetList(nullptr);
    m_reader.reset();
}

bool TfraItemListBase::ReadNextPortion() {
    // The row count before reading marks where the new items start. With 50 rows shown and a
    // portion of 50 read, ItemsRead(50) covers items 50 to 99.
    const int from = m_model->rowCount();
    const bool more = m_reader && m_reader->ReadMore();
    ItemsRead(from);
    return more;
}

void TfraItemListBase::ReadWholeList() {
    // Nothing to do without a reader or after its last portion.
    if (!m_reader || m_reader->AtEnd())
        return;
    THourglass hourglass;
    const int from = m_model->rowCount();
    // Fetch-more is removed first so the view does not ask for portions while or after everything
    // is read.
    m_model->SetFetchMore(nullptr);
    try {
        m_reader->ReadAll();
    } catch (...) {
        ItemsRead(from);
        m_model->ShowAppended();
        throw;
    }
    ItemsRead(from);
    m_model->ShowAppended();
}

void TfraItemListBase::ItemsRead(int /*from*/) {}

TBaseBusinessItem* TfraItemListBase::SelectedItem() const {
    if (m_lvMain == nullptr)
        return nullptr;
    const QModelIndexList rows = m_lvMain->selectionModel()->selectedRows();
    // Single selection, so the first selected row is the only one.
    return rows.isEmpty() ? nullptr : m_model->ItemAt(rows.first().row());
}

bool TfraItemListBase::SortList(const TSortProperty& /*sortProperty*/) {
    return false;
}

void TfraItemListBase::ShowSortMark(bool visible) {
    QHeaderView* header = m_lvMain->horizontalHeader();
    // The first column whose key is the current property. indexOf gives -1 when no column has it,
    // which hides the mark, and so does a hidden mark.
    const int column = visible ? static_cast<int>(m_sortKeys.indexOf(m_sortProperty.PropertyName)) : -1;
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, m_sortProperty.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfraItemListBase::FillMedicineChooser(QComboBox* chooser) {
    TMedicineChooser::FillMedicineItems(chooser, true);
    // The first entry is selected, or none (-1) when the chooser is empty.
    chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
}

int32_t TfraItemListBase::MedicineFilter(const QComboBox* chooser) {
    const TMedicine* medicine = TMedicineChooser::SelectedMedicine(chooser);
    // With no entry selected, the filter is UndefinedId.
    return medicine != nullptr ? medicine->Id : TBaseIdentifiedBusinessItem::UndefinedId();
}

bool TfraItemListBase::IsAllowed() {
    const TUser* user = TAppContext::CurrentUser();
    // No logged-in user means no right.
    return user != nullptr && user->HasRight(RightStockHandling);
}

void TfraItemListBase::RunChanging(const std::function<bool()>& command) {
    if (command())
        RefreshAfterChange();
}

void TfraItemListBase::lvMainColumnClick(int column) {
    // Clicks outside the columns that have sort keys are ignored.
    if (column < 0 || column >= m_sortKeys.size())
        return;
    TTraceScope trace(TraceClass, "lvMainColumnClick", {column});
    // The whole list is read first so the sort covers every row, not only the portions fetched so
    // far.
    ReadWholeList();
    // The selected item is remembered so it can be selected again at its new row after sorting.
    const TBaseBusinessItem* selected = SelectedItem();
    TSortHelper::ChangeSortProperty(m_sortProperty, m_sortKeys.at(column));
    bool sorted = false;
    {
        THourglass hourglass;
        sorted = SortList(m_sortProperty);
        m_model->Refresh();
    }
    SelectItem(selected);
    // The mark goes on the clicked column: two columns may share a property.
    QHeaderView* header = m_lvMain->horizontalHeader();
    // The mark shows only when SortList reports the order follows the property, and it goes on the
    // clicked column rather than the first column with that key.
    header->setSortIndicatorShown(sorted);
    header->setSortIndicator(sorted ? column : -1,
                             m_sortProperty.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfraItemListBase::SelectItem(const TBaseBusinessItem* item) {
    // An item no longer in the model leaves nothing selected, and only the action rules are
    // re-run.
    const int row = m_model->RowOf(item);
    if (row < 0) {
        UpdateCtrls();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_lvMain->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lvMain->scrollTo(index);
}

void TfraItemListBase::lvMainDblClick(const QModelIndex& index) {
    // Only where the button would do it: a selected row and the right to act on it.
    if (index.isValid() && m_doubleClick != nullptr) {
        // The rules are re-run first so the enabled check reflects the current selection and
        // rights.
        UpdateCtrls();
        if (m_doubleClick->isEnabled())
            m_doubleClick->trigger();
    }
}
