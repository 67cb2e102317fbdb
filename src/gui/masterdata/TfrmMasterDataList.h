#pragma once

#include "core/business/TSortProperty.h"
#include "core/business/TUser.h"
#include "gui/common/TItemTableModel.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QAction;
class QMenu;

namespace Ui {
class TfrmMasterDataList;
}

// What the master data lists (patients, doctor seals) share: a search by a number and a name, the list with
// column-click sorting, and new, change and delete for those with the window's right. Each window brings its
// texts, its columns, its data dialog and its data access calls.
class TfrmMasterDataList : public QDialog {
    Q_OBJECT

public:
    // What a window brings to the frame.
    struct TListSetup {
        // The window's class: its object name and the class of its trace lines.
        const char* ClassName = nullptr;
        // The method name the loading writes in the trace.
        const char* LoadMethodName = nullptr;
        // The title of the window and of its header.
        QString Title;
        // The number search: its label, the name its label and field go by (lblSearch<name>, edSearch<name>)
        // and how long the number can be.
        QString NumberLabel;
        const char* NumberName = nullptr;
        int NumberMaxLength = 0;
        QString NewText;
        QString DeleteQuestion;
        // The right that allows new, change and delete.
        TUserRight Right = RightPatientAdmin;
        QList<TItemTableModel::TColumn> Columns;
        // The sort property of each column.
        QStringList SortProperties;
        // The sorting before the first click: a first click on its column turns it round.
        TSortProperty InitialSort;
    };

    ~TfrmMasterDataList() override;

protected:
    TfrmMasterDataList(QWidget* parent, TListSetup setup);

    // Reads the rows matching the search anew; each window calls it once it is built.
    void LoadList();

private slots:
    void aiNewExecute();
    void aiModifyExecute();
    void aiDeleteExecute();
    void lvMainColumnClick(int column);
    void lvMainDblClick(const QModelIndex& index);
    void lvMainContextPopup(const QPoint& position);

private:
    // The rows matching the search texts, in the store's order; an empty text does not filter.
    virtual std::unique_ptr<TBaseBusinessList> LoadItems(const QString& name, const QString& number) = 0;
    // The window's data dialog, for a new row or the selected one; true when it saved.
    virtual bool AddItem() = 0;
    virtual bool ModifyItem(TBaseBusinessItem& item) = 0;
    virtual void DeleteItem(const TBaseBusinessItem& item) = 0;

    void SetButtons();
    TBaseBusinessItem* SelectedItem() const;

    TListSetup m_setup;
    std::unique_ptr<Ui::TfrmMasterDataList> m_ui;
    QAction* m_aiNew;
    QAction* m_aiModify;
    QAction* m_aiDelete;
    QMenu* m_pmMain;
    TItemTableModel* m_model;
    std::unique_ptr<TBaseBusinessList> m_list;
    TSortProperty m_sortProperty;
};
