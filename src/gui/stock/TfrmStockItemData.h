#pragma once

#include "core/base/TDateTime.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmStockItemData;
}
class TframeStockItemData;
class TStockItem;

// The small dialog around the line editor: records and corrects opening stock in the database, and edits a
// receipt line of a delivery note in memory.
class TfrmStockItemData : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* MsgSaved = "Az adatok sikeresen mentésre kerültek!";
    static constexpr const char* MsgSaveError = "Hiba történt az adatok lekérdezése közben!";

    // Edits the line in memory (a receipt line of a delivery note); true on OK, the line then changed.
    static bool EditStockItem(QWidget* owner, TStockItem& line);
    // A new opening-stock line, stored on OK (no right needed); the first one also records the opening-stock day.
    static bool AddStockItem(QWidget* owner);
    // Corrects the stored opening-stock line with the Id: on OK the stored row is cancelled and the corrected one
    // stored. False, nothing shown, when the line is not found.
    static bool CorrectStockItem(QWidget* owner, int32_t stockItemId);
    // Shows the line read-only.
    static bool ViewStockItem(QWidget* owner, TStockItem& line);

    // The dialog over the line (not owned); saveToDatabase: OK stores the line, otherwise it only edits it.
    TfrmStockItemData(QWidget* parent, bool saveToDatabase, TStockItem& line);
    ~TfrmStockItemData() override;

    void StockItemToView();
    void SetReadonly();
    TframeStockItemData* Frame() const { return m_frame; }

private slots:
    void bbOKClick();

private:
    void ViewToStockItem();
    void Save();

    std::unique_ptr<Ui::TfrmStockItemData> m_ui;
    TStockItem& m_line;
    bool m_saveToDatabase;
    TDateTime m_stockOpenDate;
    TframeStockItemData* m_frame;
};
