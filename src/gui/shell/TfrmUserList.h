#pragma once

#include <QDialog>
#include <memory>

class QAction;
class QMenu;
class TItemTableModel;
class TUser;
class TUserList;

namespace Ui {
class TfrmUserList;
}

// The users of the data folder: search, new, modify, delete, and suspending or re-admitting logins.
class TfrmUserList : public QDialog {
    Q_OBJECT

public:
    explicit TfrmUserList(QWidget* owner);
    ~TfrmUserList() override;

    // Shows the list modally; true when the current user's own record was modified in it.
    static bool ShowUserList(QWidget* owner);

    void LoadUserList();
    void SetButtons();
    TUser* SelectedUser() const;
    bool OwnRecordModified() const { return m_ownRecordModified; }

    QAction* aiNew;
    QAction* aiModify;
    QAction* aiDelete;
    QAction* aiDisableLogin;
    QAction* aiEnableLogin;
    QAction* aiUnlockUser;
    QMenu* pmMain;

private:
    void aiNewExecute();
    void aiModifyExecute();
    void aiDeleteExecute();
    void SetClosedLogin(bool isClosedLogin);
    QAction* AddAction(const char* name, const QString& caption, void (TfrmUserList::*handler)());
    bool IsCurrentUser(const TUser* user) const;

    std::unique_ptr<Ui::TfrmUserList> m_ui;
    std::unique_ptr<TUserList> m_list;
    TItemTableModel* m_model;
    bool m_ownRecordModified = false;
};
