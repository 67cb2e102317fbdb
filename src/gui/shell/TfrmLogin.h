#pragma once

#include <QDialog>
#include <memory>

class TUser;

namespace Ui {
class TfrmLogin;
}

// The login dialog: a user name and a password checked against the users of the data folder.
class TfrmLogin : public QDialog {
    Q_OBJECT

public:
    // While a debugger is attached the fields are prefilled with "Admin" and the development password.
    explicit TfrmLogin(QWidget* owner, bool debuggerAttached);
    ~TfrmLogin() override;

    // Shows the dialog modally. OK stores a copy of the user found as the current user and returns true;
    // Cancel leaves the current user as it was and returns false. A user whose password an administrator gave
    // must first set an own one (the password dialog, forced); cancelling that cancels the login too.
    static bool LoginUser(QWidget* owner);

    // True when both fields hold text (blanks count); otherwise the message lists what is missing.
    bool Validate(QString& message) const;
    // The OK button: checks the fields and the login; the dialog stays open after a failure.
    void Login();

    const TUser* User() const { return m_user.get(); }

private:
    // The forced change of a given password; true when done, the user then read again as stored.
    static bool ChangeGivenPassword(QWidget* owner, std::unique_ptr<TUser>& user);

    std::unique_ptr<Ui::TfrmLogin> m_ui;
    std::unique_ptr<TUser> m_user;
};
