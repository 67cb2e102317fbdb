#pragma once

#include "../masterdata/TMasterDataTestHelpers.h"
#include "TModalDriver.h"
#include "TRecordingStockDialogs.h"
#include "TStockWindowFixture.h"
#include "TTestDatabase.h"
#include "core/services/TMedicineService.h"
#include "gui/stock/TfraItemListBase.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

// Shared steps of the stock window and list page tests.
namespace StockPageTest {

using namespace MasterDataTest;

// A fresh data folder with the demo journal, the clock at the fixture's moment and a user with the rights.
struct TDemoDatabase {
    explicit TDemoDatabase(int32_t rights = AllRights) {
        TAppContext::SetClock(std::make_shared<TFixedClock>(StockFixture::Now()));
        Db = std::make_unique<TTestDatabase>(true, StockWindowFixture::IniLines);
        Demo = StockWindowFixture::FillDemo(TAppContext::DataAccess());
        // The cache of valid medicines outlives a data folder: each test reads its own.
        TMedicineService::ReleaseMedicineList();
        LoginWithRights(rights);
    }
    ~TDemoDatabase() {
        TMedicineService::ReleaseMedicineList();
        Db.reset();
        TAppContext::Reset();
    }
    std::unique_ptr<TTestDatabase> Db;
    StockWindowFixture::TDemo Demo;
};

inline QAction* Action(const QWidget* frame, const char* name) {
    QAction* action = frame->findChild<QAction*>(QLatin1String(name));
    if (action == nullptr)
        qWarning("no action %s", name);
    return action;
}

// The names of the frame's enabled actions, in the order they were made.
inline QStringList EnabledActions(const QWidget* frame) {
    QStringList names;
    for (const QAction* action : frame->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (action->isEnabled())
            names << action->objectName();
    return names;
}

inline QPushButton* Button(const QWidget* frame, const char* name) {
    return frame->findChild<QPushButton*>(QLatin1String(name));
}

inline QTableView* List(const TfraItemListBase* frame) {
    return frame->ListView();
}

// The row whose cell in the column shows the text; -1 when none.
inline int FindRow(const QTableView* view, int column, const QString& text) {
    return static_cast<int>(ColumnTexts(view, column).indexOf(text));
}

inline QVariant CellData(const QTableView* view, int row, int column, int role) {
    return view->model()->data(view->model()->index(row, column), role);
}

inline QColor RowColor(const QTableView* view, int row) {
    const QVariant color = CellData(view, row, 0, Qt::ForegroundRole);
    return color.isValid() ? color.value<QColor>() : QColor();
}

inline bool RowBold(const QTableView* view, int row) {
    const QVariant font = CellData(view, row, 0, Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
}

} // namespace StockPageTest
