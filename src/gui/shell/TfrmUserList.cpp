/*
 * Lists the users matching the name and login-name filters, and offers new, modify, delete,
 * suspend, enable and unlock actions through buttons and a context menu. SetButtons enables each
 * action from the current user's RightUserAdmin, the selection, and the rule that the own record
 * is never deleted or suspended. Each action goes through TfrmUserData or TUserService and then
 * reloads the list, which replaces every TUser the model and the selection point to. ShowUserList
 * reports whether the logged-in user's own record was modified, so the caller can react to it.
 */
#include "gui/shell/TfrmUserList.h"
#include "ui_TfrmUserList.h"

#include "core/base/TLogHelper.h"
#include "core/business/TUserList.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TUserService.h"
#include "gui/common/TItemTableModel.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/shell/TfrmUserData.h"

#include <QAction>
#include <QMenu>

TfrmUserList::TfrmUserList(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfrmUserList>()) {
    TTraceScope trace("TfrmUserList", "Create", {owner});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    aiNew = AddAction("aiNew", QStringLiteral("Új felhasználó"), &TfrmUserList::aiNewExecute);
    aiModify = AddAction("aiModify", QStringLiteral("Módosítás"), &TfrmUserList::aiModifyExecute);
    aiDelete = AddAction("aiDelete", QStringLiteral("Törlés"), &TfrmUserList::aiDeleteExecute);
    // These three get no handler here; the lambdas below connect them with the flag value they
    // set.
    aiDisableLogin = AddAction("aiDisableLogin", QStringLiteral("Felhasználói belépés tiltása"), nullptr);
    aiEnableLogin = AddAction("aiEnableLogin", QStringLiteral("Felhasználói belépés engedélyezése"), nullptr);
    aiUnlockUser = AddAction("aiUnlockUser", QStringLiteral("Felhasználói zárolás feloldása"), nullptr);
    connect(aiDisableLogin, &QAction::triggered, this, [this] { SetClosedLogin(true); });
    connect(aiEnableLogin, &QAction::triggered, this, [this] { SetClosedLogin(false); });
    // Unlocking clears the same closed-login flag as enabling does.
    connect(aiUnlockUser, &QAction::triggered, this, [this] { SetClosedLogin(false); });

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addActions({aiNew, aiModify, aiDelete});
    pmMain->addSeparator();
    pmMain->addActions({aiDisableLogin, aiEnableLogin});
    pmMain->addSeparator();
    pmMain->addAction(aiUnlockUser);

    // The buttons fire the actions, so each button and its menu entry run the same code.
    connect(m_ui->bbNew, &QPushButton::clicked, aiNew, &QAction::trigger);
    connect(m_ui->bbModify, &QPushButton::clicked, aiModify, &QAction::trigger);
    connect(m_ui->bbDelete, &QPushButton::clicked, aiDelete, &QAction::trigger);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->bbSearch, &QPushButton::clicked, this, &TfrmUserList::LoadUserList);
    connect(m_ui->edName, &QLineEdit::returnPressed, this, &TfrmUserList::LoadUserList);
    connect(m_ui->edLoginName, &QLineEdit::returnPressed, this, &TfrmUserList::LoadUserList);

    m_model = new TItemTableModel(this);
    m_model->SetColumns(
        TItemColumns<TUser>()
            .Add(
                QStringLiteral("Név"), [](const TUser& u) { return u.Name; }, 200)
            .Add(
                QStringLiteral("Bejelentkezési név"), [](const TUser& u) { return u.LoginName; }, 150)
            .Add(
                QStringLiteral("Felfüggesztett?"),
                [](const TUser& u) { return u.IsClosedLogin ? QStringLiteral("Igen") : QStringLiteral("Nem"); }, 100)
            // As the flag's integer text: -1 (suspended) before 0.
            .CompareBy<int>([](const TUser& u) { return u.IsClosedLogin ? -1 : 0; })
            .Columns());
    // The selection model exists only after the model is attached, so the connection to it comes
    // after PrepareView.
    m_model->PrepareView(m_ui->lvMain);
    connect(m_ui->lvMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmUserList::SetButtons);
    connect(m_ui->lvMain, &QTableView::doubleClicked, this, [this] {
        // A double click edits only when editing is allowed for the row and the user.
        if (aiModify->isEnabled())
            aiModify->trigger();
    });
    connect(m_ui->lvMain, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        // The states are refreshed before the menu opens, because the right-clicked row may not
        // yet be reflected in them.
        SetButtons();
        pmMain->popup(m_ui->lvMain->viewport()->mapToGlobal(position));
    });
    LoadUserList();
}

TfrmUserList::~TfrmUserList() {
    // The model refers to the list: detach before the list goes.
    m_model->SetList(nullptr);
}

QAction* TfrmUserList::AddAction(const char* name, const QString& caption, void (TfrmUserList::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (handler != nullptr)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

bool TfrmUserList::ShowUserList(QWidget* owner) {
    TTraceScope trace("TfrmUserList", "ShowUserList", {owner});
    TfrmUserList window(owner);
    window.exec();
    const bool modified = window.OwnRecordModified();
    trace.Result(modified);
    return modified;
}

void TfrmUserList::LoadUserList() {
    TTraceScope trace("TfrmUserList", "LoadUserList");
    auto list =
        TUserService::GetUserListFiltered(TAppContext::DataAccess(), m_ui->edName->text(), m_ui->edLoginName->text());
    // The model is switched to the new list while the old list is still held in m_list. The move
    // then frees the old list, so the model never points at a freed list.
    m_model->SetList(list.get());
    m_list = std::move(list);
    SetButtons();
}

TUser* TfrmUserList::SelectedUser() const {
    const QModelIndexList rows = m_ui->lvMain->selectionModel()->selectedRows();
    // The first selected row. The pointer refers into m_list and becomes invalid at the next
    // LoadUserList.
    return rows.isEmpty() ? nullptr : static_cast<TUser*>(m_model->ItemAt(rows.first().row()));
}

bool TfrmUserList::IsCurrentUser(const TUser* user) const {
    const TUser* current = TAppContext::CurrentUser();
    return user != nullptr && current != nullptr && user->Id == current->Id;
}

void TfrmUserList::SetButtons() {
    const TUser* current = TAppContext::CurrentUser();
    const TUser* selected = SelectedUser();
    aiNew->setEnabled(current != nullptr && current->HasRight(RightUserAdmin));
    // Modify needs both a selection and the administration right. Delete also excludes the
    // logged-in user.
    aiModify->setEnabled(selected != nullptr && aiNew->isEnabled());
    aiDelete->setEnabled(aiModify->isEnabled() && !IsCurrentUser(selected));
    // Nobody suspends the own login: the program would lock its only administrator out.
    aiDisableLogin->setEnabled(aiDelete->isEnabled() && !selected->IsClosedLogin);
    aiEnableLogin->setEnabled(aiDelete->isEnabled() && selected->IsClosedLogin);
    aiUnlockUser->setEnabled(aiDelete->isEnabled() && selected->IsClosedLogin);
    m_ui->bbNew->setEnabled(aiNew->isEnabled());
    m_ui->bbModify->setEnabled(aiModify->isEnabled());
    m_ui->bbDelete->setEnabled(aiDelete->isEnabled());
}

void TfrmUserList::aiNewExecute() {
    if (TfrmUserData::AddUser(this))
        LoadUserList();
}

void TfrmUserList::aiModifyExecute() {
    TUser* user = SelectedUser();
    if (user == nullptr)
        return;
    if (TfrmUserData::ModifyUser(this, *user)) {
        if (IsCurrentUser(user)) {
            // The current user is set before LoadUserList frees the object that user points to.
            TAppContext::SetCurrentUser(user);
            m_ownRecordModified = true;
        }
        LoadUserList();
    }
}

void TfrmUserList::aiDeleteExecute() {
    TUser* user = SelectedUser();
    if (user == nullptr)
        return;
    // The user is deleted only after a Yes answer.
    if (ShowMessageBox(this, mkConfirmation, Translate(QStringLiteral("Biztosan törli a felhasználót?"))) != mbYes)
        return;
    TUserService::DeleteUser(TAppContext::DataAccess(), *user);
    LoadUserList();
}

void TfrmUserList::SetClosedLogin(bool isClosedLogin) {
    TUser* user = SelectedUser();
    // The own record is refused here as well, even though the actions are already disabled for it.
    if (user == nullptr || IsCurrentUser(user))
        return;
    TUserService::SetUserClosedLogin(TAppContext::DataAccess(), user->Id, isClosedLogin);
    LoadUserList();
}
