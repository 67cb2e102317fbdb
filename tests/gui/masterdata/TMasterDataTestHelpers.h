#pragma once

#include "core/business/TUser.h"
#include "core/services/TAppContext.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

// Shared steps of the patient and doctor seal window tests.
namespace MasterDataTest {

// Logs in a user holding the rights.
inline void LoginWithRights(int32_t rights) {
    TUser user(1, QStringLiteral("Teszt Elek"), QStringLiteral("teszt"), QString(), TDateTime(), TDateTime(),
               TDateTime(), false, rights);
    TAppContext::SetCurrentUser(&user);
}

// Types the text into the focused-to widget; accented letters go one key event each (keyClicks aborts on them).
inline void TypeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The texts of one column, top to bottom, as the view shows them.
inline QStringList ColumnTexts(const QTableView* view, int column) {
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row, column)).toString();
    return texts;
}

// A mouse click on a column header, as the user makes it.
inline void ClickHeader(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// The centre of a row's first cell, in viewport coordinates.
inline QPoint RowPoint(const QTableView* view, int row) {
    return view->visualRect(view->model()->index(row, 0)).center();
}

inline void SelectRow(QTableView* view, int row) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, row));
}

inline void DoubleClickRow(QTableView* view, int row) {
    const QPoint point = RowPoint(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Waits, while a modal loop may be running, for a modal window of class T and hands it to the action; the
// action closes it; a window it leaves open is cancelled. Counts the windows it handled.
template <class T> class TModalHandler {
public:
    explicit TModalHandler(std::function<void(T*)> action) : m_action(std::move(action)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            T* window = qobject_cast<T*>(QApplication::activeModalWidget());
            if (window == nullptr || window == m_handling)
                return;
            m_handling = window;
            ++m_count;
            if (!QTest::qWaitForWindowExposed(window))
                qWarning("modal window not exposed");
            m_action(window);
            // An action that failed half-way must not leave the test waiting in the modal loop.
            if (m_handling != nullptr && m_handling->isVisible())
                m_handling->reject();
        });
        m_timer.start();
    }
    int Count() const { return m_count; }

private:
    std::function<void(T*)> m_action;
    QTimer m_timer;
    QPointer<T> m_handling;
    int m_count = 0;
};

} // namespace MasterDataTest
