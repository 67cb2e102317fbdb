#pragma once

#include <QDialog>
#include <memory>

class TUser;
class TUserList;

namespace Ui {
class TfrmSetPassword;
}

// Sets a user's password: the own one (typing the old one), or, for an administrator, anybody's.
class TfrmSetPassword : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetPassword(QWidget* owner);
    ~TfrmSetPassword() override;

    // From the menu: the current user's password; an administrator may choose another user.
    static bool SetPassword(QWidget* owner);
    // Forced change (first run, expired password): the given user's, no old password asked.
    static bool SetPassword(QWidget* owner, const TUser& user);

    // The first failing rule, or an empty text.
    QString Validate() const;

private:
    void LoadComboBoxData();
    void Prepare(const TUser& user, bool forced);
    void cbUserListChange();
    void bbOkClick();
    void Save();
    const TUser* SelectedUser() const;

    std::unique_ptr<Ui::TfrmSetPassword> m_ui;
    std::unique_ptr<TUserList> m_users;
    std::unique_ptr<TUser> m_user;
};
