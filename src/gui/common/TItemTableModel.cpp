/*
 * Shows a business list in a QTableView without copying it. m_order maps each view row to a list
 * position, so sorting permutes those positions and leaves the list as it is. Each column supplies
 * its text, alignment, width, and optionally a colour and a comparator; row-wide colour and bold
 * hooks cover the rest. Call SetList first, then SetFetchMore when the list is read in pages, then
 * PrepareView; after that the view's fetchMore calls the callback, and ShowAppended adds the newly
 * read items as rows.
 */
#include "gui/common/TItemTableModel.h"

#include "core/business/TSortHelper.h"
#include "gui/common/TWidgetUtils.h"

#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <numeric>

TItemTableModel::TItemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TItemTableModel::SetColumns(QList<TColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    // The old sort column may not exist among the new columns; the rows keep their current order
    // until the next sort or Refresh.
    m_sortColumn = -1;
    endResetModel();
}

void TItemTableModel::SetRowColor(TItemColor color) {
    m_rowColor = std::move(color);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TItemTableModel::SetRowBold(TItemFlag bold) {
    m_rowBold = std::move(bold);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TItemTableModel::SetList(const TBaseBusinessList* list) {
    m_list = list;
    // The callback belonged to the old list, so SetFetchMore must follow SetList, not come before
    // it.
    m_fetchMore = nullptr;
    Refresh();
}

void TItemTableModel::Refresh() {
    beginResetModel();
    m_order.resize(m_list != nullptr ? static_cast<size_t>(m_list->Count()) : 0);
    // Returns to list order, then applies the current sort column again, if there is one.
    std::iota(m_order.begin(), m_order.end(), 0);
    ApplySort();
    endResetModel();
}

void TItemTableModel::SetFetchMore(std::function<bool()> fetchMore) {
    m_fetchMore = std::move(fetchMore);
}

// Items appended since the last reset become rows at the end, in list order, and join the sort
// only at the next sort or Refresh. For example, with 50 rows shown and 80 items in the list, rows
// 50 to 79 are inserted.
void TItemTableModel::ShowAppended() {
    const int shown = static_cast<int>(m_order.size());
    const int count = m_list != nullptr ? m_list->Count() : 0;
    if (count <= shown)
        return;
    beginInsertRows(QModelIndex(), shown, count - 1);
    m_order.resize(static_cast<size_t>(count));
    std::iota(m_order.begin() + shown, m_order.end(), shown);
    endInsertRows();
}

bool TItemTableModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level fetches, and only while a callback is set; fetchMore clears the callback
    // once it reports no more.
    return !parent.isValid() && static_cast<bool>(m_fetchMore);
}

void TItemTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_fetchMore)
        return;
    bool more = false;
    try {
        more = m_fetchMore();
    } catch (...) {
        // What was read before the failure is shown; no further reading.
        m_fetchMore = nullptr;
        ShowAppended();
        throw;
    }
    if (!more)
        m_fetchMore = nullptr;
    ShowAppended();
}

TBaseBusinessItem* TItemTableModel::ItemAt(int row) const {
    if (m_list == nullptr || row < 0 || row >= static_cast<int>(m_order.size()))
        return nullptr;
    // The view row is looked up in m_order, so row 0 of a sorted view can be any list item.
    return m_list->GetItem(m_order[static_cast<size_t>(row)]);
}

int TItemTableModel::RowOf(const TBaseBusinessItem* item) const {
    if (m_list == nullptr || item == nullptr)
        return -1;
    const int listIndex = m_list->IndexOf(item);
    if (listIndex < 0)
        return -1;
    // A linear search of m_order; an item that is not in the list gives -1 earlier.
    const auto found = std::find(m_order.begin(), m_order.end(), listIndex);
    return found == m_order.end() ? -1 : static_cast<int>(found - m_order.begin());
}

int TItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int TItemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TItemTableModel::data(const QModelIndex& index, int role) const {
    const TBaseBusinessItem* item = ItemAt(index.row());
    if (item == nullptr || index.column() < 0 || index.column() >= m_columns.size())
        return QVariant();
    const TColumn& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip repeats the cell text, and a column without a Text function shows an empty
        // cell.
        return column.Text ? column.Text(*item) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.Alignment);
    case Qt::ForegroundRole: {
        // A column's own colour wins; the row colour applies only where the column gives an
        // invalid colour or none at all.
        QColor color = column.Color ? column.Color(*item) : QColor();
        if (!color.isValid() && m_rowColor)
            color = m_rowColor(*item);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::FontRole:
        if (m_rowBold && m_rowBold(*item)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).Header;
}

void TItemTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= m_columns.size())
        return;
    emit layoutAboutToBeChanged();
    // The selection and the current row follow their items: remembered by list position, found again through
    // the inverse of the new order (one pass, however long the list).
    const QModelIndexList before = persistentIndexList();
    std::vector<int> listIndexes;
    listIndexes.reserve(static_cast<size_t>(before.size()));
    // A persistent index outside the rows is stored as -1 and later becomes an invalid index.
    for (const QModelIndex& index : before)
        listIndexes.push_back(index.row() >= 0 && index.row() < rowCount() ? m_order[static_cast<size_t>(index.row())]
                                                                           : -1);
    m_sortColumn = column;
    m_sortOrder = order;
    std::iota(m_order.begin(), m_order.end(), 0);
    ApplySort();
    if (!before.isEmpty()) {
        // Builds the inverse of m_order: the new view row of each list position. For example, the
        // order {2,0,1} gives {1,2,0}.
        std::vector<int> rowOfListIndex(m_order.size());
        for (size_t row = 0; row < m_order.size(); ++row)
            rowOfListIndex[static_cast<size_t>(m_order[row])] = static_cast<int>(row);
        for (int i = 0; i < before.size(); ++i) {
            const int listIndex = listIndexes[static_cast<size_t>(i)];
            changePersistentIndex(before.at(i), listIndex < 0 ? QModelIndex()
                                                              : index(rowOfListIndex[static_cast<size_t>(listIndex)],
                                                                      before.at(i).column()));
        }
    }
    emit layoutChanged();
}

void TItemTableModel::ApplySort() {
    // A sort column of -1, or one beyond the columns, leaves the order as it stands.
    if (m_list == nullptr || m_sortColumn < 0 || m_sortColumn >= m_columns.size())
        return;
    const TColumn& column = m_columns.at(m_sortColumn);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const TBaseBusinessList& list = *m_list;
    if (column.Compare) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int result = column.Compare(*list.GetItem(a), *list.GetItem(b));
            // With a comparator, descending asks for result > 0 instead of reversing the order, so
            // equal items keep list order in both directions.
            return descending ? result > 0 : result < 0;
        });
        return;
    }
    // Each cell's sort key is made once, not twice per comparison: on a long list that is most of the time.
    std::vector<QByteArray> keys(m_order.size());
    // keys is indexed by list position, which matches m_order because both callers reset it with
    // iota first. A sortable column without Compare needs a Text function here.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = TSortHelper::SortKey(column.Text(*list.GetItem(static_cast<int>(i))));
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const QByteArray& left = keys[static_cast<size_t>(a)];
        const QByteArray& right = keys[static_cast<size_t>(b)];
        // The byte order of the SortKey results decides. Swapping the sides for descending keeps
        // tied rows in list order.
        return descending ? right < left : left < right;
    });
}

void TItemTableModel::PrepareView(QTableView* view) {
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawAlternateRowColor(view);
    // No column is sorted until the user clicks one: the list order comes first.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting at once sorts by the indicator section; with -1 the model's sort returns
    // without changing anything.
    view->setSortingEnabled(true);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->setWordWrap(false);
    // Widths taken from the contents use the header and the rows present now, so the list should
    // be set before this call.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).Width > 0)
            view->setColumnWidth(i, m_columns.at(i).Width);
        else
            view->resizeColumnToContents(i);
    }
}
