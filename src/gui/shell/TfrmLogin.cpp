/*
 * Runs the login dialog. OK calls Login, which checks that both fields are filled and
 * authenticates through a TLoginService built on the application's data access and clock. The
 * found user is kept in m_user only on success. The static LoginUser runs the dialog and copies
 * the found user. If that user is flagged, it forces a password change first. Only after that does
 * it install the copy as the application's current user.
 */
#include "gui/shell/TfrmLogin.h"
#include "ui_TfrmLogin.h"

#include "core/base/EKalvoError.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TSettings.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TLoginService.h"
#include "core/services/TUserService.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/shell/TfrmSetPassword.h"

TfrmLogin::TfrmLogin(QWidget* owner, bool debuggerAttached) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmLogin>()) {
    TTraceScope trace("TfrmLogin", "Create", {owner});
    m_ui->setupUi(this);
    // Keeps the layout's own height but makes the width at least 360, and fixes the size so the
    // dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    connect(m_ui->bbOk, &QPushButton::clicked, this, &TfrmLogin::Login);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Settings() is read for the development password, so HasSettings is checked first.
    if (debuggerAttached && TAppContext::HasSettings()) {
        m_ui->edUserName->setText(QStringLiteral("Admin"));
        m_ui->edPassword->setText(TAppContext::Settings().DevelopmentPassword());
    }
}

TfrmLogin::~TfrmLogin() = default;

bool TfrmLogin::LoginUser(QWidget* owner) {
    TTraceScope trace("TfrmLogin", "LoginUser", {owner});
    TfrmLogin dialog(owner, TClientMessage::IsDebuggerAttached());
    // An accepted dialog is not enough on its own: a found user is required too.
    bool ok = dialog.exec() == QDialog::Accepted && dialog.User() != nullptr;
    // The copy outlives the dialog, which is destroyed when this function returns.
    std::unique_ptr<TUser> user = ok ? std::make_unique<TUser>(*dialog.User()) : nullptr;
    if (ok && user->MustChangePassword)
        ok = ChangeGivenPassword(owner, user);
    if (ok)
        TAppContext::SetCurrentUser(user.get());
    trace.Result(ok);
    return ok;
}

bool TfrmLogin::ChangeGivenPassword(QWidget* owner, std::unique_ptr<TUser>& user) {
    TTraceScope trace("TfrmLogin", "ChangeGivenPassword", {owner, user.get()});
    // As the administrator of a new data folder does at the first start: no work with a password that
    // somebody else knows. Cancelling the change cancels the login.
    ShowMessageBox(owner, mkInformation,
                   Translate(QStringLiteral("Kérem, változtassa meg a rendszergazdától kapott jelszót!")));
    if (!TfrmSetPassword::SetPassword(owner, *user))
        return trace.Result(false);
    // The user is read again by Id, so the copy reflects the stored record after the change. If no
    // record is found the result is null, and the login fails.
    user = TUserService::GetUser(TAppContext::DataAccess(), user->Id);
    return trace.Result(user != nullptr);
}

bool TfrmLogin::Validate(QString& message) const {
    // Both checks always run, so two empty fields give a two-line message.
    message.clear();
    if (m_ui->edUserName->text().isEmpty())
        message += Translate(QStringLiteral("A felhasználónév megadása kötelező!")) + QLatin1Char('\n');
    if (m_ui->edPassword->text().isEmpty())
        message += Translate(QStringLiteral("A jelszó megadása kötelező!")) + QLatin1Char('\n');
    return message.isEmpty();
}

void TfrmLogin::Login() {
    TTraceScope trace("TfrmLogin", "Login");
    QString message;
    if (!Validate(message)) {
        DisplayError(this, Translate(QStringLiteral("Üres adat!")), message);
        return;
    }
    // Cleared before each attempt, so a failed try cannot leave the user from an earlier attempt
    // in place.
    m_user.reset();
    try {
        TLoginService login(TAppContext::DataAccess(), TAppContext::Clock());
        m_user = login.Authenticate(m_ui->edUserName->text(), m_ui->edPassword->text());
    } catch (const EAuthenticationError& e) {
        DisplayError(this, Translate(QStringLiteral("Hiba!")), Translate(e.Message()));
        return;
    } catch (...) {
        DisplayError(this, Translate(TLoginService::AuthenticationFailedText),
                     GetExceptionText(std::current_exception()));
        return;
    }
    accept();
}
