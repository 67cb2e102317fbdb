#pragma once

#include <QDialog>
#include <array>
#include <memory>

class TfraItemListBase;
class TfraStockItemList;
class TfraDeliveryNoteList;
class TfraPrescriptionList;
class TfraStockListOfOtherInstituteItems;
class TfraActualStockList;

namespace Ui {
class TfrmStockDetails;
}

// "Készlet kezelés": the workplace of stock handling, five list pages on tabs. A page loads its list when it
// is first shown; a command that saved something reloads its own page at once and marks the others, which
// reload when they are shown next.
class TfrmStockDetails : public QDialog {
    Q_OBJECT

public:
    // How the window opens.
    enum TStockDetailsMode {
        // The stock lines (the main window's "Készletkezelés" and the stock tile).
        sdmStockItems = 0,
        // The stock lines, with the opening-stock entry started at once when the user may (the main window's
        // "Nyitókészlet").
        sdmOpeningStock = 1,
        // The stock at other institutions (the start-up warning about hand-overs waiting for prescriptions).
        sdmStockOfOtherInstitutes = 2,
        // The current stock with the expiring and expired rows (the start-up warning about expiring stock).
        sdmExpiringStock = 3,
    };

    // The pages, in tab order.
    enum TPage {
        pgStockItems = 0,
        pgDeliveryNotes = 1,
        pgPrescriptions = 2,
        pgStockOfOtherInstitutes = 3,
        pgActualStock = 4,
        PageCount = 5
    };

    // Creates the window, acts by the mode, shows it modally and frees it; true when it closed with OK
    // ("Bezár" closes with Cancel).
    static bool ShowStockDetails(QWidget* owner, int mode);

    explicit TfrmStockDetails(QWidget* parent);
    ~TfrmStockDetails() override;

    // What the mode asks before the window is shown: the page and its filter. The opening-stock entry of mode 1
    // starts once the window is on the screen (StartOpeningStockEntry).
    void ApplyMode(int mode);
    // Mode 1: the opening-stock entry of the stock lines page, when the user may start it.
    void StartOpeningStockEntry();

    TfraItemListBase* Frame(int page) const { return m_frames.at(static_cast<size_t>(page)); }
    TfraStockItemList* StockItemList() const { return m_fraStockItemList; }
    TfraDeliveryNoteList* DeliveryNoteList() const { return m_fraDeliveryNoteList; }
    TfraPrescriptionList* PrescriptionList() const { return m_fraPrescriptionList; }
    TfraStockListOfOtherInstituteItems* StockListOfOtherInstituteItems() const {
        return m_fraStockListOfOtherInstituteItems;
    }
    TfraActualStockList* ActualStockList() const { return m_fraActualStockList; }
    int ActivePage() const;
    void SetActivePage(int page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The active page follows the tabs: its list is reloaded when it is marked.
    void PageRefresh();
    // A command on one page changed data: every page is marked, the one it ran on has reloaded already.
    void FrameDataChanged(TfraItemListBase* sender);

    std::unique_ptr<Ui::TfrmStockDetails> m_ui;
    TfraStockItemList* m_fraStockItemList;
    TfraDeliveryNoteList* m_fraDeliveryNoteList;
    TfraPrescriptionList* m_fraPrescriptionList;
    TfraStockListOfOtherInstituteItems* m_fraStockListOfOtherInstituteItems;
    TfraActualStockList* m_fraActualStockList;
    std::array<TfraItemListBase*, PageCount> m_frames{};
};
