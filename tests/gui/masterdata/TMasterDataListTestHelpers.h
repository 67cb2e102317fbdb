#pragma once

#include "TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingPrompter.h"
#include "TTestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

// Shared steps of the master data list window tests (patients, doctor seals): the windows share their frame,
// so the tests drive it the same way.
namespace MasterDataListTest {

using namespace MasterDataTest;

// A fresh data folder for each test function, with a user holding every right logged in: Open from the test
// class's init, Close from its cleanup.
class TListTestData {
public:
    void Open() {
        m_db = std::make_unique<TTestDatabase>(true);
        LoginWithRights(AllRights);
    }
    void Close() {
        m_db.reset();
        TAppContext::Reset();
    }

private:
    std::unique_ptr<TTestDatabase> m_db;
};

inline QTableView* ListView(QWidget& window) {
    return window.findChild<QTableView*>(QStringLiteral("lvMain"));
}

inline QPushButton* ListButton(QWidget& window, const char* name) {
    return window.findChild<QPushButton*>(QLatin1String(name));
}

// Shows the window and waits until it is on the screen; a picture of it goes where KALVO_SCREENSHOT_DIR says.
inline bool ShowAndWait(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    SaveScreenshot(&window, window.objectName());
    return true;
}

// The title, the smallest size, the column headers and the look every list of the program shares.
inline void CheckListWindow(QWidget& window, const QString& title, const QStringList& headers) {
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(window.minimumSize().width() >= 750 && window.minimumSize().height() >= 543);
    const QTableView* list = ListView(window);
    QStringList shownHeaders;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        shownHeaders << list->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shownHeaders, headers);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list->alternatingRowColors());
    QCOMPARE(list->palette().color(QPalette::AlternateBase), list->palette().color(QPalette::ToolTipBase));
}

// Types the search texts into the number field named and the name field, and clicks "Keresés".
inline void Search(QWidget& window, const char* numberField, const QString& number, const QString& name) {
    TypeText(window.findChild<QLineEdit*>(QLatin1String(numberField)), number);
    TypeText(window.findChild<QLineEdit*>(QStringLiteral("edSearchName")), name);
    QTest::mouseClick(ListButton(window, "bbSearch"), Qt::LeftButton);
}

// New, change and delete follow the right of the user logged in, change and delete also a selected row; the
// context menu offers the same three actions; a double click on the row opens the data dialog only where the
// change button would. The window is shown.
template <class TDialog> void CheckButtonsFollowRightsAndSelection(QWidget& window, int row, bool canChange) {
    QCOMPARE(ListButton(window, "bbNew")->isEnabled(), canChange);
    QVERIFY(!ListButton(window, "bbModify")->isEnabled());
    QVERIFY(!ListButton(window, "bbDelete")->isEnabled());
    QVERIFY(ListButton(window, "bbClose")->isEnabled());

    SelectRow(ListView(window), row);
    QCOMPARE(ListButton(window, "bbNew")->isEnabled(), canChange);
    QCOMPARE(ListButton(window, "bbModify")->isEnabled(), canChange);
    QCOMPARE(ListButton(window, "bbDelete")->isEnabled(), canChange);
    QCOMPARE(window.findChild<QAction*>(QStringLiteral("aiModify"))->isEnabled(), canChange);

    const QList<QAction*> menu = window.findChild<QMenu*>(QStringLiteral("pmMain"))->actions();
    QCOMPARE(menu.size(), 3);
    QCOMPARE(menu.at(0)->objectName(), QStringLiteral("aiNew"));
    QCOMPARE(menu.at(1)->objectName(), QStringLiteral("aiModify"));
    QCOMPARE(menu.at(2)->objectName(), QStringLiteral("aiDelete"));

    TModalHandler<TDialog> handler([](TDialog* dialog) { dialog->reject(); });
    DoubleClickRow(ListView(window), row);
    QTest::qWait(50);
    QCOMPARE(handler.Count(), canChange ? 1 : 0);
}

// Opens the data dialog with the step (a click or a double click), fills it and saves it with OK.
template <class TDialog> void SaveInDataDialog(const std::function<void()>& open, std::function<void(TDialog*)> fill) {
    TModalHandler<TDialog> handler([&fill](TDialog* dialog) {
        fill(dialog);
        QTest::mouseClick(dialog->template findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
    });
    open();
    QCOMPARE(handler.Count(), 1);
}

// Selects the row and clicks "Törlés"; the question asked is answered yes or no. The window is shown.
inline void DeleteRow(QWidget& window, int row, bool yes, const QString& question) {
    TRecordingPrompter prompter;
    prompter.AddAnswer(yes ? mbYes : mbNo);
    SelectRow(ListView(window), row);
    QTest::mouseClick(ListButton(window, "bbDelete"), Qt::LeftButton);
    QCOMPARE(prompter.Count(), 1);
    QCOMPARE(prompter.Last().Icon, QMessageBox::Question);
    QCOMPARE(prompter.Last().Text, question);
}

// Opens the window as the main window does and closes it with "Bezár" or otherwise; the opening function says
// which.
template <class TWindow> void CheckShowList(bool (*show)(QWidget*), bool close) {
    TModalHandler<TWindow> handler([close](TWindow* window) {
        if (close)
            QTest::mouseClick(ListButton(*window, "bbClose"), Qt::LeftButton);
        else
            window->reject();
    });
    QCOMPARE(show(nullptr), close);
    QCOMPARE(handler.Count(), 1);
}

} // namespace MasterDataListTest
