#pragma once

#include <QDialog>
#include <memory>

class TCodeTable;
class TItemTableModel;
class TNameValueItem;
class TNameValueItemList;

namespace Ui {
class TfrmCodeTables;
}

// The administrator's window over the code tables (transaction types, identity types, nationalities, counties):
// codes are added as the insurer publishes them and disabled when withdrawn, never deleted.
class TfrmCodeTables : public QDialog {
    Q_OBJECT

public:
    // Opens the window modally.
    static void ShowCodeTables(QWidget* owner);

    explicit TfrmCodeTables(QWidget* owner);
    ~TfrmCodeTables() override;

private:
    const TCodeTable& CurrentTable() const;
    void LoadCodes();
    void SetButtons();
    const TNameValueItem* SelectedCode() const;
    void SelectCode(const QString& code);
    void bbAddClick();
    void SetSelectedActive(bool active);

    std::unique_ptr<Ui::TfrmCodeTables> m_ui;
    std::unique_ptr<TNameValueItemList> m_list;
    TItemTableModel* m_model;
};
