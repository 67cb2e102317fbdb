#pragma once

#include "core/business/TSortProperty.h"
#include "core/masterdata/TPatientList.h"
#include "gui/common/TItemTableModel.h"

#include <QDialog>
#include <memory>

class QAction;
class QMenu;

namespace Ui {
class TfrmPatientList;
}

// The list of patients with a search by identity number and name; new, change and delete for those with
// the right of patient administration.
class TfrmPatientList : public QDialog {
    Q_OBJECT

public:
    // Opened from the main window; true when it was closed with "Bezár".
    static bool ShowPatientList(QWidget* owner);

    explicit TfrmPatientList(QWidget* parent);
    ~TfrmPatientList() override;

private slots:
    void aiNewExecute();
    void aiModifyExecute();
    void aiDeleteExecute();
    void lvMainColumnClick(int column);
    void lvMainDblClick(const QModelIndex& index);
    void lvMainContextPopup(const QPoint& position);

private:
    void LoadPatientList();
    void SetButtons();
    TPatient* SelectedPatient() const;

    std::unique_ptr<Ui::TfrmPatientList> m_ui;
    QAction* m_aiNew;
    QAction* m_aiModify;
    QAction* m_aiDelete;
    QMenu* m_pmMain;
    TItemTableModel* m_model;
    QList<TItemTableModel::TColumn> m_columns;
    std::unique_ptr<TPatientList> m_list;
    // No column until the first click.
    TSortProperty m_sortProperty;
};
