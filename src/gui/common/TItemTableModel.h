#pragma once

#include "core/business/TBaseBusinessList.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <functional>
#include <vector>

class QTableView;

// The model behind every list window: the rows are the items of a business list, the columns come from a
// table of column descriptions (header, cell text, sort comparison, colour). The view shows the items in the
// model's own order, so sorting never moves the items of the list.
class TItemTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using TItemText = std::function<QString(const TBaseBusinessItem&)>;
    // Three-way comparison: negative when a comes before b in ascending order.
    using TItemCompare = std::function<int(const TBaseBusinessItem&, const TBaseBusinessItem&)>;
    // An invalid colour leaves the view's own.
    using TItemColor = std::function<QColor(const TBaseBusinessItem&)>;
    using TItemFlag = std::function<bool(const TBaseBusinessItem&)>;

    struct TColumn {
        QString Header;
        TItemText Text;
        // Null: the cell texts compared as the lists compare texts.
        TItemCompare Compare;
        // Null: the row's colour.
        TItemColor Color;
        Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Initial width in pixels; 0 sizes the column to its contents.
        int Width = 0;
    };

    explicit TItemTableModel(QObject* parent = nullptr);

    void SetColumns(QList<TColumn> columns);
    const QList<TColumn>& Columns() const { return m_columns; }
    // Colour and boldness of whole rows (e.g. overdue or expired items); null for none.
    void SetRowColor(TItemColor color);
    void SetRowBold(TItemFlag bold);

    // Shows the items of the list in their list order, as a whole list (see SetFetchMore). The list is not owned:
    // it must outlive its showing (a window keeps the list it loaded and calls SetList again after reloading it).
    // Null shows nothing.
    void SetList(const TBaseBusinessList* list);
    // Shows the list again after its items changed in place or it was sorted; keeps the column sort if any.
    void Refresh();
    // For a list read a portion at a time: fetchMore reads more items onto the end of the list and returns
    // whether more remain; the view calls it when it is scrolled to the last row. Null: the list is whole. The
    // rows read later come after the rows shown, so it is for lists the window sorts itself (not by sort()).
    void SetFetchMore(std::function<bool()> fetchMore);
    // Shows the items the list gained at its end since it was last shown, after the rows shown so far.
    void ShowAppended();

    // The item shown in a row; null outside the rows.
    TBaseBusinessItem* ItemAt(int row) const;
    // The row that shows the item (identity); -1 when it is not shown.
    int RowOf(const TBaseBusinessItem* item) const;

    // The column the rows are sorted by (-1: list order) and its direction.
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable: rows that compare equal keep their list order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The look every list window shares: whole-row single selection, alternating row colours, sorting by a
    // click on a column header, no row numbers, the last column filling the width, the columns' widths.
    void PrepareView(QTableView* view);

private:
    void ApplySort();

    QList<TColumn> m_columns;
    TItemColor m_rowColor;
    TItemFlag m_rowBold;
    const TBaseBusinessList* m_list = nullptr;
    std::function<bool()> m_fetchMore;
    std::vector<int> m_order;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Typed builder of a column table, so each window writes its columns with its own item class:
//   TItemColumns<TUser>().Add("Név", [](const TUser& u) { return u.Name; }).Columns()
template <class TItem> class TItemColumns {
public:
    TItemColumns& Add(const QString& header, std::function<QString(const TItem&)> text, int width = 0,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        TItemTableModel::TColumn column;
        column.Header = header;
        column.Text = [text](const TBaseBusinessItem& item) { return text(static_cast<const TItem&>(item)); };
        column.Width = width;
        column.Alignment = alignment;
        m_columns.append(column);
        return *this;
    }
    // A right-aligned column (numbers, quantities).
    TItemColumns& AddNumber(const QString& header, std::function<QString(const TItem&)> text, int width = 0) {
        return Add(header, std::move(text), width, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Sort comparison of the column added last (three-way, ascending).
    TItemColumns& Compare(std::function<int(const TItem&, const TItem&)> compare) {
        m_columns.last().Compare = [compare](const TBaseBusinessItem& a, const TBaseBusinessItem& b) {
            return compare(static_cast<const TItem&>(a), static_cast<const TItem&>(b));
        };
        return *this;
    }
    // Sorts the column added last by a value (numbers, dates) instead of its text.
    template <class TValue> TItemColumns& CompareBy(std::function<TValue(const TItem&)> value) {
        return Compare([value](const TItem& a, const TItem& b) {
            const TValue va = value(a);
            const TValue vb = value(b);
            return va < vb ? -1 : (vb < va ? 1 : 0);
        });
    }
    // Text colour of the column added last.
    TItemColumns& Color(std::function<QColor(const TItem&)> color) {
        m_columns.last().Color = [color](const TBaseBusinessItem& item) {
            return color(static_cast<const TItem&>(item));
        };
        return *this;
    }
    QList<TItemTableModel::TColumn> Columns() const { return m_columns; }

    // Converters for the whole-row colour and boldness of the model.
    static TItemTableModel::TItemColor RowColor(std::function<QColor(const TItem&)> color) {
        return [color](const TBaseBusinessItem& item) { return color(static_cast<const TItem&>(item)); };
    }
    static TItemTableModel::TItemFlag RowFlag(std::function<bool(const TItem&)> flag) {
        return [flag](const TBaseBusinessItem& item) { return flag(static_cast<const TItem&>(item)); };
    }

private:
    QList<TItemTableModel::TColumn> m_columns;
};
