/*
 * Tests the table model that shows a TUserList through columns built with TItemColumns. init
 * refills the member list with four users and gives the model two columns: the name as text, and
 * the rights as a number compared as an int, with red for rights 128. Each slot then checks one
 * behaviour against that data: the unsorted order, sorting by text and by value, mapping rows to
 * items and back, row colour and bold font, keeping the selection through a header-click sort in a
 * real view, and keeping the sort through a refresh.
 */
#include "core/business/TUserList.h"
#include "gui/common/TItemTableModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {
// Hands the new user to the list through the unique_ptr; only Id, Name and Rights are set.
void AddUser(TUserList& list, int id, const QString& name, int rights) {
    auto user = std::make_unique<TUser>();
    user->Id = id;
    user->Name = name;
    user->Rights = rights;
    list.Add(std::move(user));
}

// Reads one column's display texts in the model's current row order, so comparing the result
// checks the order the model shows.
QStringList ColumnTexts(const TItemTableModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}
} // namespace

// The list model every list window shows its items with.
class tst_TItemTableModel : public QObject {
    Q_OBJECT

private:
    // Declared before m_model, so it is destroyed after the model that points at it.
    TUserList m_list;
    TItemTableModel m_model;

private slots:
    // Clear first, so that every test starts with exactly ids 1 to 4 in this order; rights 8, 16,
    // 8 and 128 give ids 1 and 3 the tie that the stability rows need.
    void init() {
        m_list.Clear();
        AddUser(m_list, 1, QStringLiteral("Zoltán"), 8);
        AddUser(m_list, 2, QStringLiteral("Ábel"), 16);
        AddUser(m_list, 3, QStringLiteral("anna"), 8);
        AddUser(m_list, 4, QStringLiteral("Béla"), 128);
        m_model.SetColumns(
            TItemColumns<TUser>()
                .Add(QStringLiteral("Név"), [](const TUser& u) { return u.Name; })
                .AddNumber(QStringLiteral("Jogok"), [](const TUser& u) { return QString::number(u.Rights); })
                .CompareBy<int>([](const TUser& u) { return u.Rights; })
                .Color([](const TUser& u) { return u.Rights == 128 ? QColor(Qt::red) : QColor(); })
                .Columns());
        // The list is set after the columns, and SetList is what each test reads its rows from.
        m_model.SetList(&m_list);
    }

    void showsTheListInItsOrderUntilAColumnIsSorted() {
        QCOMPARE(m_model.rowCount(), 4);
        QCOMPARE(m_model.columnCount(), 2);
        QCOMPARE(m_model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Jogok"));
        // Unsorted, the rows are the list's own order, which is ids 1, 2, 3, 4.
        QCOMPARE(ColumnTexts(m_model, 0), (QStringList{"Zoltán", "Ábel", "anna", "Béla"}));
        QCOMPARE(m_model.SortColumn(), -1);
    }

    // Texts sort as the lists sort them (A-Z without case, accented letters by their code page position);
    // a column with a comparison sorts by value, and equal rows keep their list order both ways.
    void sorts_data() {
        // Worked text order: anna, Béla, Zoltán, Ábel (ids 3, 4, 1, 2), lower-case anna first
        // because case is ignored. Worked values: 8, 8, 16, 128 gives ids 1, 3, 2, 4; descending,
        // 128, 16, 8, 8 gives 4, 2, 1, 3, with the tied 1 before 3 both ways.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("text ascending") << 0 << int(Qt::AscendingOrder) << QList<int>{3, 4, 1, 2};
        QTest::newRow("text descending") << 0 << int(Qt::DescendingOrder) << QList<int>{2, 1, 4, 3};
        QTest::newRow("value ascending, ties stable") << 1 << int(Qt::AscendingOrder) << QList<int>{1, 3, 2, 4};
        QTest::newRow("value descending, ties stable") << 1 << int(Qt::DescendingOrder) << QList<int>{4, 2, 1, 3};
    }
    void sorts() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QList<int>, ids);
        // The order arrives as an int from the data table and is cast back to Qt::SortOrder.
        m_model.sort(column, Qt::SortOrder(order));
        QList<int> shown;
        for (int row = 0; row < m_model.rowCount(); ++row)
            shown << static_cast<TUser*>(m_model.ItemAt(row))->Id;
        QCOMPARE(shown, ids);
        // The list itself keeps its order.
        QCOMPARE(m_list.GetItem(0)->Id, 1);
    }

    void rowsAndItemsMapBothWays() {
        // Sorted first, so the mapping is checked on rows that differ from the list positions.
        m_model.sort(0, Qt::AscendingOrder);
        for (int row = 0; row < m_model.rowCount(); ++row)
            QCOMPARE(m_model.RowOf(m_model.ItemAt(row)), row);
        // With four users, 4 is one past the last row, and it and -1 give no item.
        QVERIFY(m_model.ItemAt(4) == nullptr);
        QVERIFY(m_model.ItemAt(-1) == nullptr);
        TUser stranger;
        QCOMPARE(m_model.RowOf(&stranger), -1);
    }

    void coloursAndBoldness() {
        // Blue goes to rights 16, which is Ábel in row 1; bold goes to id 1, which is Zoltán in
        // row 0.
        m_model.SetRowColor(
            TItemColumns<TUser>::RowColor([](const TUser& u) { return u.Rights == 16 ? QColor(Qt::blue) : QColor(); }));
        m_model.SetRowBold(TItemColumns<TUser>::RowFlag([](const TUser& u) { return u.Id == 1; }));
        // The column's own colour wins over the row's; otherwise the row's; otherwise none.
        QCOMPARE(m_model.data(m_model.index(3, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The column gives no colour for rights 16, so the row's blue shows.
        QCOMPARE(m_model.data(m_model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(!m_model.data(m_model.index(0, 0), Qt::ForegroundRole).isValid());
        QVERIFY(m_model.data(m_model.index(0, 0), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m_model.data(m_model.index(1, 0), Qt::FontRole).isValid());
    }

    // In a view: a header click sorts, and the selected item stays selected wherever it moves.
    void viewKeepsSelectionAcrossSorting() {
        QTableView view;
        // PrepareView ties the view to the model, so that setting the header's sort indicator
        // sorts the model.
        m_model.PrepareView(&view);
        view.resize(400, 300);
        view.show();
        QCOMPARE(ColumnTexts(m_model, 0).first(), QStringLiteral("Zoltán"));
        view.selectRow(0);
        view.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        QCOMPARE(ColumnTexts(m_model, 0).first(), QStringLiteral("anna"));
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        // After the ascending sort Zoltán has moved from row 0 to row 2, and the single selected
        // row follows him there.
        QCOMPARE(static_cast<TUser*>(m_model.ItemAt(selected.first().row()))->Name, QStringLiteral("Zoltán"));
    }

    void reloadingKeepsTheColumnSort() {
        m_model.sort(0, Qt::DescendingOrder);
        // Aladár is added to the list only; the model sees him after Refresh.
        AddUser(m_list, 5, QStringLiteral("Aladár"), 0);
        m_model.Refresh();
        // Descending by name puts aladár after anna, so last place shows that Refresh sorted the
        // new row in.
        QCOMPARE(ColumnTexts(m_model, 0).last(), QStringLiteral("Aladár"));
        m_model.SetList(nullptr);
        QCOMPARE(m_model.rowCount(), 0);
    }
};

QTEST_MAIN(tst_TItemTableModel)
#include "tst_TItemTableModel.moc"
