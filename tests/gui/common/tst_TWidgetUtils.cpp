/*
 * Tests the combo box helpers that attach business items to entries and find them again by Id or
 * by code. It also tests the alternate row colouring of item views and the conversion of
 * "name|patterns" pairs into Qt file dialog filters. TComboFixture builds one combo with nine
 * entries of mixed item kinds, the first with nothing attached. Its vector owns the items while
 * the combo gets raw pointers to them, so the expected indexes in the data rows refer to the order
 * in which the constructor adds them.
 */
#include "core/business/TBNO.h"
#include "core/business/TBaseIdentifiedBusinessItem.h"
#include "core/business/TNameValueItem.h"
#include "core/business/TUser.h"
#include "gui/common/TWidgetUtils.h"

#include <QComboBox>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <vector>

// A combo box over a mixed list, the way dialogs fill theirs, and the list that owns its items.
class TComboFixture {
public:
    // Worked indexes: 0 nothing, 1 user Id 7, 2 item Id 3, 3 item Id 7, 4 county 13, 5 nationality
    // HU, 6 disease J10, 7 county 13 again, 8 transaction type j10.
    TComboFixture() {
        Add(QStringLiteral("nothing attached"), nullptr);
        Add(QStringLiteral("user 7"),
            std::make_unique<TUser>(7, QStringLiteral("Kiss Anna"), QStringLiteral("anna"), QString(), TDateTime(),
                                    TDateTime(), TDateTime(), false, 0));
        Add(QStringLiteral("identified 3"), std::make_unique<TBaseIdentifiedBusinessItem>(3));
        Add(QStringLiteral("identified 7 again"), std::make_unique<TBaseIdentifiedBusinessItem>(7));
        Add(QStringLiteral("county 13"), std::make_unique<TCountryCode>(QStringLiteral("13"), QStringLiteral("Pest")));
        Add(QStringLiteral("nationality HU"),
            std::make_unique<TNationality>(QStringLiteral("HU"), QStringLiteral("magyar")));
        Add(QStringLiteral("disease J10"), std::make_unique<TBNO>(QStringLiteral("J10"), QStringLiteral("Influenza")));
        Add(QStringLiteral("county 13 again"),
            std::make_unique<TCountryCode>(QStringLiteral("13"), QStringLiteral("Pest megye")));
        Add(QStringLiteral("transaction j10"),
            std::make_unique<TTransactionType>(QStringLiteral("j10"), QStringLiteral("kisbetűs")));
        // Each test starts from the entry with nothing attached, unless it moves the selection
        // itself.
        combo.setCurrentIndex(0);
    }

    QComboBox combo;
    std::vector<std::unique_ptr<TBaseBusinessItem>> items;

private:
    // The raw pointer is taken before the unique_ptr moves into the vector. A move keeps the
    // object where it is, so the combo's pointer stays valid; a null item gives an entry with
    // nothing attached.
    void Add(const QString& text, std::unique_ptr<TBaseBusinessItem> item) {
        AddComboItem(&combo, text, item.get());
        items.push_back(std::move(item));
    }
};

class tst_TWidgetUtils : public QObject {
    Q_OBJECT

private slots:
    void SelectById_data();
    void SelectById();
    void SelectByCode_data();
    void SelectByCode();
    void ComboSelectedItem_isTheAttachedItem();
    void ComboSelectedItem_nothingSelected();
    void DrawAlternateRowColor_oddRowsInfoBackground();
    void DrawAlternateRowColor_paintsRows();
    void FileDialogFilter_data();
    void FileDialogFilter();
};

// Id 7 is on both the user at 1 and the plain item at 3, and the first match wins. Without a match
// the current entry stays, and -1 matches no entry.
void tst_TWidgetUtils::SelectById_data() {
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("expectedIndex");

    QTest::newRow("first of two with the id") << 0 << 7 << 1;
    QTest::newRow("plain identified item") << 0 << 3 << 2;
    QTest::newRow("no match keeps the selection") << 5 << 99 << 5;
    QTest::newRow("undefined id matches nothing") << 4 << -1 << 4;
}

void tst_TWidgetUtils::SelectById() {
    QFETCH(int, startIndex);
    QFETCH(int, id);
    QFETCH(int, expectedIndex);
    TComboFixture fixture;
    fixture.combo.setCurrentIndex(startIndex);

    SelectComboItemById(&fixture.combo, id);

    QCOMPARE(fixture.combo.currentIndex(), expectedIndex);
}

// Worked matches: "13" stops at 4 before the second county at 7. "j10" matches only the lower-case
// transaction type at 8, while "HU " with its blank, the Id "7", the name "Pest" and an empty code
// match nothing and keep the start index.
void tst_TWidgetUtils::SelectByCode_data() {
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("expectedIndex");

    QTest::newRow("county, first of two") << 0 << "13" << 4;
    QTest::newRow("nationality") << 0 << "HU" << 5;
    QTest::newRow("disease code") << 0 << "J10" << 6;
    QTest::newRow("letter case counts") << 0 << "j10" << 8;
    QTest::newRow("trailing blank counts") << 2 << "HU " << 2;
    QTest::newRow("an Id is no code") << 3 << "7" << 3;
    QTest::newRow("name is no code") << 1 << "Pest" << 1;
    QTest::newRow("empty code") << 6 << "" << 6;
}

void tst_TWidgetUtils::SelectByCode() {
    QFETCH(int, startIndex);
    QFETCH(QString, code);
    QFETCH(int, expectedIndex);
    TComboFixture fixture;
    fixture.combo.setCurrentIndex(startIndex);

    SelectComboItemByCode(&fixture.combo, code);

    QCOMPARE(fixture.combo.currentIndex(), expectedIndex);
}

void tst_TWidgetUtils::ComboSelectedItem_isTheAttachedItem() {
    TComboFixture fixture;
    SelectComboItemByCode(&fixture.combo, QStringLiteral("J10"));

    // The selected item is the very object the fixture attached, compared by address.
    QCOMPARE(ComboSelectedItem(&fixture.combo), static_cast<const TBaseBusinessItem*>(fixture.items[6].get()));
    QCOMPARE(fixture.combo.currentText(), QStringLiteral("disease J10"));
    QCOMPARE(ComboItem(&fixture.combo, 0), nullptr);
    // Index 0 has nothing attached, and count() is one past the last entry; both give null.
    QCOMPARE(ComboItem(&fixture.combo, fixture.combo.count()), nullptr);
}

void tst_TWidgetUtils::ComboSelectedItem_nothingSelected() {
    QComboBox combo;
    // An empty combo has no current entry, and the result is null rather than a failure.
    QCOMPARE(ComboSelectedItem(&combo), nullptr);
}

void tst_TWidgetUtils::DrawAlternateRowColor_oddRowsInfoBackground() {
    // Each view is handed to a unique_ptr at once, so it is deleted at the end of its pass through
    // the loop.
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{new QTableView, new QListView}) {
        std::unique_ptr<QAbstractItemView> owner(view);
        const QPalette before = view->palette();

        DrawAlternateRowColor(view);

        QVERIFY(view->alternatingRowColors());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // In every colour group the alternate rows take the palette's former ToolTipBase
            // colour, while the plain rows keep Base.
            QCOMPARE(view->palette().color(group, QPalette::AlternateBase), before.color(group, QPalette::ToolTipBase));
            QCOMPARE(view->palette().color(group, QPalette::Base), before.color(group, QPalette::Base));
        }
    }
}

void tst_TWidgetUtils::DrawAlternateRowColor_paintsRows() {
    QStandardItemModel model(4, 1);
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    // Without focus no row is highlighted as the current one.
    view.setFocusPolicy(Qt::NoFocus);
    DrawAlternateRowColor(&view);
    view.show();
    // The grab shows painted rows only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage image = view.viewport()->grab().toImage();
    const QColor window = view.palette().color(QPalette::Active, QPalette::Base);
    const QColor info = view.palette().color(QPalette::Active, QPalette::ToolTipBase);
    // With equal colours the row checks below would pass whatever is painted.
    QVERIFY(window != info);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect rect = view.visualRect(model.index(row, 0));
        const QColor painted = image.pixelColor(rect.center());
        // The centre pixel of each row: rows 1 and 3 in the tooltip colour, rows 0 and 2 in the
        // base colour.
        QCOMPARE(painted, row % 2 == 1 ? info : window);
    }
}

// Worked filters: the pattern goes in brackets after a name that does not already show it.
// Patterns split by ";" become space-separated, filters are joined with ";;", and a name without a
// pipe passes through unchanged.
void tst_TWidgetUtils::FileDialogFilter_data() {
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name shows the pattern") << "dBase fájlok (*.dbf)|*.dbf"
                                            << "dBase fájlok (*.dbf)";
    QTest::newRow("name without the pattern") << "Export fájlok|*.txt"
                                              << "Export fájlok (*.txt)";
    QTest::newRow("two filters, several patterns") << "Szöveg (*.txt)|*.txt|Minden|*.txt;*.dat"
                                                   << "Szöveg (*.txt);;Minden (*.txt *.dat)";
    QTest::newRow("name alone") << "Minden fájl (*)"
                                << "Minden fájl (*)";
}

void tst_TWidgetUtils::FileDialogFilter() {
    QFETCH(QString, pairs);
    QFETCH(QString, expected);
    // The leading :: reaches the free function, which this slot's own name would otherwise hide.
    QCOMPARE(::FileDialogFilter(pairs), expected);
}

QTEST_MAIN(tst_TWidgetUtils)
#include "tst_TWidgetUtils.moc"
