#pragma once

#include <QDialog>
#include <memory>

class TUser;

namespace Ui {
class TfrmUserData;
}

// A user's name, login name, first password and rights.
class TfrmUserData : public QDialog {
    Q_OBJECT

public:
    // The user is edited in place (a new one is owned by the caller too).
    TfrmUserData(QWidget* owner, TUser& user, bool isNew);
    ~TfrmUserData() override;

    static bool AddUser(QWidget* owner);
    // Edits the given user object in place; true when saved.
    static bool ModifyUser(QWidget* owner, TUser& user);

    // The first failing check is shown in an error box; true when all hold.
    bool IsValid();

private:
    void BuildUserRights();
    void SetButtons();
    void LoadUserData();
    void SetUserRights();
    int32_t CheckedRights() const;
    void SaveUserData(TUser& user);
    void bbOKClick();

    std::unique_ptr<Ui::TfrmUserData> m_ui;
    TUser& m_user;
    bool m_isNew;
};
