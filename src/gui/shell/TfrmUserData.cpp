/*
 * Edits a TUser held by reference: its name, login name, rights and, for a new user only, its
 * first password. The constructor builds the rights list from UserRightTable, enables OK only for
 * holders of RightUserAdmin, and loads the user into the fields. OK first runs IsValid, then
 * writes the fields onto a copy of the user and stores the copy with PutUser (new user) or SetUser
 * (existing user). Only after the store succeeds is the copy written back into the referenced
 * user.
 */
#include "gui/shell/TfrmUserData.h"
#include "ui_TfrmUserData.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TPasswordHash.h"
#include "core/base/TSettings.h"
#include "core/business/TPasswordRules.h"
#include "core/business/TUserDataRules.h"
#include "core/business/TUserRights.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TUserService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

namespace {
// What the password fields show for a stored user: the password itself is never known.
const QString kHiddenPassword = QStringLiteral("**********");
} // namespace

TfrmUserData::TfrmUserData(QWidget* owner, TUser& user, bool isNew)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmUserData>()), m_user(user), m_isNew(isNew) {
    TTraceScope trace("TfrmUserData", "Create", {owner});
    m_ui->setupUi(this);
    // Hidden in every case.
    m_ui->bbSetPassword->setVisible(false);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmUserData::bbOKClick);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The rights rows must exist before LoadUserData, because SetUserRights ticks the rows that
    // are already there.
    BuildUserRights();
    SetButtons();
    // The password fields are editable only for a new user. SaveUserData checks this same enabled
    // state to decide whether to store a new hash.
    m_ui->edNewPassword1->setEnabled(isNew);
    m_ui->edNewPassword2->setEnabled(isNew);
    LoadUserData();
}

TfrmUserData::~TfrmUserData() = default;

bool TfrmUserData::AddUser(QWidget* owner) {
    TTraceScope trace("TfrmUserData", "AddUser", {owner});
    // A fresh user stamped with the clock's current time. It lives only for this call, and PutUser
    // stores it.
    TUser user(TAppContext::Clock().Now());
    TfrmUserData dialog(owner, user, true);
    const bool ok = dialog.exec() == QDialog::Accepted;
    trace.Result(ok);
    return ok;
}

bool TfrmUserData::ModifyUser(QWidget* owner, TUser& user) {
    TTraceScope trace("TfrmUserData", "ModifyUser", {owner, &user});
    TfrmUserData dialog(owner, user, false);
    const bool ok = dialog.exec() == QDialog::Accepted;
    trace.Result(ok);
    return ok;
}

void TfrmUserData::BuildUserRights() {
    for (const TUserRightInfo& info : UserRightTable()) {
        auto* row = new QTreeWidgetItem(m_ui->lvUserRights, QStringList{info.Caption});
        // Each row keeps its right's value in UserRole, which SetUserRights tests and
        // CheckedRights ORs together.
        row->setData(0, Qt::UserRole, info.Right);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmUserData::SetButtons() {
    const TUser* current = TAppContext::CurrentUser();
    // Without RightUserAdmin the dialog can only be viewed; Cancel still closes it.
    m_ui->bbOK->setEnabled(current != nullptr && current->HasRight(RightUserAdmin));
}

void TfrmUserData::LoadUserData() {
    if (m_isNew) {
        m_ui->edUserName->clear();
        m_ui->edLoginName->clear();
        m_ui->lblPasswordExpired->clear();
    } else {
        m_ui->edUserName->setText(m_user.Name);
        m_ui->edLoginName->setText(m_user.LoginName);
        // An existing user gets the same non-empty placeholder in both disabled password fields,
        // so the field checks in IsValid still find text there.
        m_ui->edNewPassword1->setText(kHiddenPassword);
        m_ui->edNewPassword2->setText(kHiddenPassword);
        m_ui->lblPasswordExpired->setText(
            m_user.PasswordExpired.ToDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    }
    SetUserRights();
}

void TfrmUserData::SetUserRights() {
    for (int i = 0; i < m_ui->lvUserRights->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_ui->lvUserRights->topLevelItem(i);
        row->setCheckState(0, m_user.HasRight(row->data(0, Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

int32_t TfrmUserData::CheckedRights() const {
    int32_t rights = 0;
    for (int i = 0; i < m_ui->lvUserRights->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_ui->lvUserRights->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            rights |= row->data(0, Qt::UserRole).toInt();
    }
    return rights;
}

bool TfrmUserData::IsValid() {
    // Every missing field is reported at once, one per line, in a single box, before the password
    // and uniqueness checks run.
    const QStringList missing =
        TUserDataRules::MissingFields(m_ui->edUserName->text(), m_ui->edLoginName->text(), m_ui->edNewPassword1->text(),
                                      m_ui->edNewPassword2->text());
    if (!missing.isEmpty()) {
        QString text;
        for (const QString& message : missing)
            text += Translate(message) + QLatin1Char('\n');
        ShowMessageBox(this, mkError, text);
        return false;
    }
    const QString passwordProblem =
        TUserDataRules::CheckPasswords(m_isNew, m_ui->edNewPassword1->text(), m_ui->edNewPassword2->text());
    if (!passwordProblem.isEmpty()) {
        ShowMessageBox(this, mkError, Translate(passwordProblem));
        return false;
    }
    const std::unique_ptr<TUser> other =
        TUserService::GetUserByLoginName(TAppContext::DataAccess(), m_ui->edLoginName->text());
    // A match blocks a new user. For an existing user it blocks only when it is someone else;
    // keeping the user's own login name finds the same Id and passes.
    if (other && (m_isNew || other->Id != m_user.Id)) {
        ShowMessageBox(this, mkError, Translate(QStringLiteral("A megadott felhasználói név már létezik!")));
        return false;
    }
    return true;
}

void TfrmUserData::SaveUserData(TUser& user) {
    user.Name = m_ui->edUserName->text();
    user.LoginName = m_ui->edLoginName->text();
    // True only for a new user, so an edit never changes the stored hash.
    if (m_ui->edNewPassword1->isEnabled())
        user.PasswordHash = TPasswordHash::HashForStorage(m_ui->edNewPassword1->text());
    // The expiry is reset to today plus the configured interval on every save, including an edit
    // that leaves the password alone.
    user.PasswordExpired =
        TPasswordRules::NewExpiry(TAppContext::Clock().Today(), TAppContext::Settings().PasswordExpirationInterval());
    // Replaces the whole rights value with the ticked rows.
    user.Rights = CheckedRights();
}

void TfrmUserData::bbOKClick() {
    TTraceScope trace("TfrmUserData", "bbOKClick");
    if (!IsValid())
        return;
    // The edited object changes only once the database took the changes.
    TUser edited = m_user;
    try {
        THourglass hourglass;
        SaveUserData(edited);
        if (m_isNew) {
            // The administrator knows the password typed here: the user sets an own one at the first login.
            edited.MustChangePassword = true;
            TUserService::PutUser(TAppContext::DataAccess(), edited);
        } else {
            TUserService::SetUser(TAppContext::DataAccess(), edited);
        }
        // Reached only when the store did not throw. On an error the referenced user is unchanged
        // and the dialog stays open.
        m_user = edited;
    } catch (...) {
        DisplayError(this, QStringLiteral("Hiba történt az adatok lekérdezése közben!"),
                     GetExceptionText(std::current_exception()));
        return;
    }
    ShowMessageBox(this, mkInformation, Translate(QStringLiteral("Az adatok sikeresen mentésre kerültek!")));
    accept();
}
