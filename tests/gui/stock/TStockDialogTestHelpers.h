#pragma once

#include "../../core/stock/TStockFixture.h"
#include "../masterdata/TMasterDataTestHelpers.h"
#include "TModalDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

// Shared steps of the stock dialog tests: typing into the pick rows as the user does.
namespace StockDialogTest {

// Each stock dialog test starts (in init) at the fixture's fixed now, logged in with every right...
inline void StartTest() {
    TAppContext::SetClock(std::make_shared<TFixedClock>(StockFixture::Now()));
    MasterDataTest::LoginWithRights(AllRights);
}

// ... and leaves (in cleanup) no modal step waiting nor the test's context behind.
inline void FinishTest() {
    TModalDriver::Reset();
    TAppContext::Reset();
}

// The editor of the quantity cell being edited; null when none is open.
inline QLineEdit* PickEditor(QTableView* view) {
    // Closed editors linger until their deferred deletion; let it happen first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLineEdit* editor : view->findChildren<QLineEdit*>(QStringLiteral("edPickQuantity")))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Makes the row current and starts editing its quantity with the key (Enter or F2).
inline QLineEdit* StartEdit(QTableView* view, int row, Qt::Key key = Qt::Key_Return) {
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 1));
    QTest::keyClick(view, key);
    return PickEditor(view);
}

// Types the quantity into a row and finishes with Enter.
inline void TypeQuantity(QTableView* view, int row, const QString& text) {
    QLineEdit* editor = StartEdit(view, row);
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the value once the key is handled.
    QTRY_VERIFY(PickEditor(view) == nullptr);
}

} // namespace StockDialogTest
