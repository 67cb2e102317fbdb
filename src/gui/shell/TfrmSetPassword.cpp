/*
 * Changes a password for the current user or, when the current user has the administration right,
 * for a user picked from a combo box listing all users. Prepare selects the target user and
 * decides whether the old password is asked. The combo handler turns the old-password field on
 * only for the prepared user. OK checks the fields through TPasswordRules, then Save calls
 * TLoginService::ChangePassword. When the changed user is the logged-in one, Save also copies the
 * new password fields into the application's current user.
 */
#include "gui/shell/TfrmSetPassword.h"
#include "ui_TfrmSetPassword.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUserList.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TLoginService.h"
#include "core/services/TUserService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"

TfrmSetPassword::TfrmSetPassword(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmSetPassword>()) {
    TTraceScope trace("TfrmSetPassword", "Create", {owner});
    m_ui->setupUi(this);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmSetPassword::bbOkClick);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combo is filled before its change handler is connected, so filling it never calls
    // cbUserListChange while m_user is still empty.
    LoadComboBoxData();
    connect(m_ui->cbUserList, &QComboBox::currentIndexChanged, this, &TfrmSetPassword::cbUserListChange);
}

TfrmSetPassword::~TfrmSetPassword() = default;

void TfrmSetPassword::LoadComboBoxData() {
    TTraceScope trace("TfrmSetPassword", "LoadComboBoxData");
    // Empty filters load every user. Each combo entry stores a pointer into m_users, which lives
    // as long as the dialog.
    m_users = TUserService::GetUserListFiltered(TAppContext::DataAccess(), QString(), QString());
    for (int i = 0; i < m_users->Count(); ++i)
        AddComboItem(m_ui->cbUserList, m_users->GetItem(i)->Name, m_users->GetItem(i));
}

void TfrmSetPassword::Prepare(const TUser& user, bool forced) {
    // m_user is set before the selection changes, so a change handler fired by SelectComboItemById
    // already compares against it.
    m_user = std::make_unique<TUser>(user);
    SelectComboItemById(m_ui->cbUserList, user.Id);
    const TUser* current = TAppContext::CurrentUser();
    // Only a non-forced change by a holder of RightUserAdmin may switch to another user.
    m_ui->cbUserList->setEnabled(!forced && current != nullptr && current->HasRight(RightUserAdmin));
    m_ui->edOldPassword->clear();
    m_ui->edOldPassword->setEnabled(!forced);
    (forced ? m_ui->edNewPassword1 : m_ui->edOldPassword)->setFocus();
}

bool TfrmSetPassword::SetPassword(QWidget* owner) {
    TTraceScope trace("TfrmSetPassword", "SetPassword", {owner});
    const TUser* current = TAppContext::CurrentUser();
    // With nobody logged in, no dialog opens and the result is false.
    if (current == nullptr)
        return false;
    TfrmSetPassword dialog(owner);
    dialog.Prepare(*current, false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    trace.Result(ok);
    return ok;
}

bool TfrmSetPassword::SetPassword(QWidget* owner, const TUser& user) {
    TTraceScope trace("TfrmSetPassword", "SetPassword", {owner, &user});
    TfrmSetPassword dialog(owner);
    dialog.Prepare(user, true);
    const bool ok = dialog.exec() == QDialog::Accepted;
    trace.Result(ok);
    return ok;
}

const TUser* TfrmSetPassword::SelectedUser() const {
    return static_cast<const TUser*>(ComboSelectedItem(m_ui->cbUserList));
}

void TfrmSetPassword::cbUserListChange() {
    const TUser* selected = SelectedUser();
    // Choosing another user clears and disables the old password. Going back to the prepared user
    // enables it again, empty.
    const bool own = selected != nullptr && m_user && selected->Id == m_user->Id;
    if (!own)
        m_ui->edOldPassword->clear();
    m_ui->edOldPassword->setEnabled(own);
}

QString TfrmSetPassword::Validate() const {
    // Whether the old-password field is enabled tells the rules whether an old password must match
    // the prepared user's stored hash.
    return TPasswordRules::ValidateChange(m_ui->edOldPassword->isEnabled(), m_ui->edOldPassword->text(),
                                          m_user ? m_user->PasswordHash : QString(), m_ui->edNewPassword1->text(),
                                          m_ui->edNewPassword2->text());
}

void TfrmSetPassword::bbOkClick() {
    TTraceScope trace("TfrmSetPassword", "bbOkClick");
    const QString message = Validate();
    // On a failed rule the dialog stays open for correction.
    if (!message.isEmpty()) {
        DisplayError(this, Translate(QStringLiteral("Ellenőrzési hiba!")), Translate(message));
        return;
    }
    Save();
    accept();
}

void TfrmSetPassword::Save() {
    TTraceScope trace("TfrmSetPassword", "Save");
    THourglass hourglass;
    const TUser* selected = SelectedUser();
    // With no combo selection, the prepared user is the target.
    TUser user = selected != nullptr ? *selected : *m_user;
    // A password set for another user is one that user did not choose: a duty to change it stays.
    const bool own = m_user && user.Id == m_user->Id;
    TLoginService(TAppContext::DataAccess(), TAppContext::Clock())
        .ChangePassword(user, m_ui->edNewPassword1->text(), TAppContext::Settings().PasswordExpirationInterval(), own);
    const TUser* current = TAppContext::CurrentUser();
    // Only the three password fields are copied into a copy of the current user, taken from the
    // local copy after ChangePassword; the current user's other fields stay as they were.
    if (current != nullptr && current->Id == user.Id) {
        TUser updated = *current;
        updated.PasswordHash = user.PasswordHash;
        updated.PasswordExpired = user.PasswordExpired;
        updated.MustChangePassword = user.MustChangePassword;
        TAppContext::SetCurrentUser(&updated);
    }
}
