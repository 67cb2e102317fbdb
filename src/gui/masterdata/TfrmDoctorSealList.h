#pragma once

#include "core/business/TSortProperty.h"
#include "core/masterdata/TDoctorSealList.h"
#include "gui/common/TItemTableModel.h"

#include <QDialog>
#include <memory>

class QAction;
class QMenu;

namespace Ui {
class TfrmDoctorSealList;
}

// The list of doctor seals with a search by seal number and name; new, change and delete for those with the
// right of doctor seal administration.
class TfrmDoctorSealList : public QDialog {
    Q_OBJECT

public:
    // Opened from the main window; true when it was closed with "Bezár".
    static bool ShowDoctorSealList(QWidget* owner);

    explicit TfrmDoctorSealList(QWidget* parent);
    ~TfrmDoctorSealList() override;

private slots:
    void aiNewExecute();
    void aiModifyExecute();
    void aiDeleteExecute();
    void lvMainColumnClick(int column);
    void lvMainDblClick(const QModelIndex& index);
    void lvMainContextPopup(const QPoint& position);

private:
    void LoadDoctorSealList();
    void SetButtons();
    TDoctorSeal* SelectedDoctorSeal() const;

    std::unique_ptr<Ui::TfrmDoctorSealList> m_ui;
    QAction* m_aiNew;
    QAction* m_aiModify;
    QAction* m_aiDelete;
    QMenu* m_pmMain;
    TItemTableModel* m_model;
    QList<TItemTableModel::TColumn> m_columns;
    std::unique_ptr<TDoctorSealList> m_list;
    // The seal number, ascending, although the rows are not sorted when the window opens: the first click on
    // the seal number column sorts descending.
    TSortProperty m_sortProperty{QStringLiteral("SealNumber"), false};
};
