#pragma once

#include "core/business/TBaseBusinessList.h"
#include "core/business/TSortProperty.h"
#include "core/services/TListPortionReader.h"
#include "gui/common/TItemTableModel.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;

// The common list frame of the stock window's pages. A page reloads its list when it is shown after it was
// marked for refresh; after a command changed data it reloads at once and tells the window, which marks every
// page. Around the page's own search fields and list it puts the page header (title and the "Műveletek" menu)
// and the footer (tool bar, "Korrekció" and "Megtekint"); menu, tool bar and buttons trigger the same actions.
class TfraItemListBase : public QWidget {
    Q_OBJECT

public:
    using TDataChangedEvent = std::function<void(TfraItemListBase* sender)>;

    explicit TfraItemListBase(QWidget* parent);
    ~TfraItemListBase() override;

    bool NeedsRefresh() const { return m_needsRefresh; }
    // Set by the stock window; empty otherwise.
    void SetOnDataChanged(TDataChangedEvent handler) { m_onDataChanged = std::move(handler); }
    bool HasOnDataChanged() const { return static_cast<bool>(m_onDataChanged); }

    // Enables the actions; nothing in the base.
    virtual void UpdateCtrls();
    // Reloads the list; the base only enables the actions.
    virtual void LoadMainItemList();
    // After a command changed data: reloads, then tells the window.
    virtual void RefreshAfterChange();
    // Reloads when marked, and clears the mark.
    virtual void RefreshIfNeeded();
    void MarkForRefresh() { m_needsRefresh = true; }

    QString HeaderTitle() const { return m_headerTitle; }
    QTableView* ListView() const { return m_lvMain; }
    TItemTableModel* Model() const { return m_model; }
    const TSortProperty& SortProperty() const { return m_sortProperty; }

    // Reads the rest of a list read a portion at a time (with the hourglass); for sorting and exporting.
    void ReadWholeList();

public slots:
    // The "Keresés" button: reloads with the hourglass.
    void Search();

protected:
    // Called once the page's .ui is set up: puts the header above and the footer below it. The footer buttons
    // follow the correction and view actions and trigger them; a null action leaves its button disabled.
    void SetupPage(const QString& title, const QList<QAction*>& actions, QAction* correction, QAction* view);
    // A command of the page, disabled until UpdateCtrls enables it.
    QAction* NewAction(const char* name, const QString& caption, const std::function<void()>& execute);
    // The list view: the columns, the sort property of each column, and the action a double click runs when
    // it is enabled (null: none). Selection changes run UpdateCtrls; column clicks sort.
    void SetupList(QTableView* view, const QList<TItemTableModel::TColumn>& columns, const QStringList& sortKeys,
                   QAction* doubleClick);
    // Shows a freshly loaded list: the first row selected (none when empty), then UpdateCtrls. With a reader the
    // list is read a portion at a time: the first portion now, the next whenever the view is scrolled to its end,
    // the rest before the list is sorted (ReadWholeList).
    void ShowList(const TBaseBusinessList* list, std::unique_ptr<TListPortionReader> reader = nullptr);
    // Forgets the shown list and its reader, before the list is freed for a reload.
    void ClearList();
    // Items were read onto the end of the list, from the given index on; nothing in the base.
    virtual void ItemsRead(int from);
    // The item of the selected row; null when none.
    TBaseBusinessItem* SelectedItem() const;
    // Sorts the loaded list by the property and returns whether its order now follows it; the base sorts
    // nothing. A column the list cannot sort by only changes the remembered property.
    virtual bool SortList(const TSortProperty& sortProperty);
    // Puts the header's sort mark on the first column of the current sort property (none when hidden).
    void ShowSortMark(bool visible);
    // Fills a medicine chooser with all products first; the first entry selected.
    static void FillMedicineChooser(QComboBox* chooser);
    // The medicine filter of the queries: the selected entry's Id (0 for all products), -1 when none.
    static int32_t MedicineFilter(const QComboBox* chooser);
    // Whether the current user holds the stock handling right.
    static bool IsAllowed();
    // Runs a command that opens a dialog; reloads after it when it returns true.
    void RunChanging(const std::function<bool()>& command);

    TSortProperty m_sortProperty;

private:
    void lvMainColumnClick(int column);
    void lvMainDblClick(const QModelIndex& index);
    void SelectItem(const TBaseBusinessItem* item);

    // Reads the next portion into the list and shows it; whether more remain.
    bool ReadNextPortion();

    std::unique_ptr<TListPortionReader> m_reader;
    bool m_needsRefresh = true;
    TDataChangedEvent m_onDataChanged;
    QString m_headerTitle;
    QTableView* m_lvMain = nullptr;
    TItemTableModel* m_model;
    QStringList m_sortKeys;
    QAction* m_doubleClick = nullptr;
};
