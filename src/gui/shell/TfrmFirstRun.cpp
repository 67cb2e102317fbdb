/*
 * Builds a modal dialog in code that shows the database path and takes the administrator's first
 * password twice. Pressing create validates the password and then makes the data folder through
 * TDataFolderService. The static CreateDataFolder runs the dialog and reports whether it ended
 * accepted. accept() is reached only after Create returns without throwing, so an accepted dialog
 * means the folder exists. Every refusal or failure shows a message and leaves the dialog open for
 * another try.
 */
#include "gui/shell/TfrmFirstRun.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/business/TPasswordRules.h"
#include "core/services/TDataFolderService.h"
#include "gui/common/TMessageDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_settings is only a reference, so the settings passed in must outlive the dialog; bbCreateClick
// hands the same object to the folder service.
TfrmFirstRun::TfrmFirstRun(const TSettings& settings, QWidget* owner)
    : QDialog(owner), m_settings(settings), m_password1(new QLineEdit(this)), m_password2(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Kalvo – első indítás"));
    auto* intro = new QLabel(
        QStringLiteral("Ezen a gépen még nincs Kalvo-adatbázis. A program most létrehozza az alábbi adatmappában, "
                       "az „Admin” felhasználóval, akinek minden joga megvan.\n\nAdja meg az adminisztrátor első "
                       "jelszavát! Az első bejelentkezéskor a program új jelszót kér."),
        this);
    intro->setWordWrap(true);
    // The path is computed once from the settings when the dialog is built and can be selected, so
    // the user can copy it.
    auto* folder = new QLabel(TDataFolderService::DatabasePath(settings), this);
    folder->setObjectName(QStringLiteral("lblDatabasePath"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_password1->setObjectName(QStringLiteral("edPassword1"));
    m_password2->setObjectName(QStringLiteral("edPassword2"));
    m_password1->setEchoMode(QLineEdit::Password);
    m_password2->setEchoMode(QLineEdit::Password);

    auto* buttons = new QDialogButtonBox(this);
    // The box's accepted signal is left unconnected, so pressing create runs only bbCreateClick
    // and the dialog closes only through its own accept().
    QPushButton* create = buttons->addButton(QStringLiteral("Létrehozás"), QDialogButtonBox::AcceptRole);
    create->setObjectName(QStringLiteral("bbCreate"));
    // As the default button it is pressed by Enter in either password field.
    create->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Mégse"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    connect(create, &QPushButton::clicked, this, &TfrmFirstRun::bbCreateClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Adatbázis:"), folder);
    form->addRow(QStringLiteral("Jelszó:"), m_password1);
    form->addRow(QStringLiteral("Jelszó még egyszer:"), m_password2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    m_password1->setFocus();
}

bool TfrmFirstRun::CreateDataFolder(const TSettings& settings, QWidget* owner) {
    TTraceScope trace("TfrmFirstRun", "CreateDataFolder", {owner});
    TfrmFirstRun dialog(settings, owner);
    // Only bbCreateClick accepts, and only after the folder was made; cancel or closing the window
    // gives false.
    const bool created = dialog.exec() == QDialog::Accepted;
    trace.Result(created);
    return created;
}

void TfrmFirstRun::bbCreateClick() {
    const QString first = m_password1->text();
    const QString second = m_password2->text();
    QString refused;
    // The first failing check gives the message: empty, then mismatch, then the password rules.
    // The rules get false and empty old values because there is no earlier password. For example,
    // "abc" and "abd" stop at the mismatch without reaching the rules.
    if (first.isEmpty())
        refused = QStringLiteral("A jelszó megadása kötelező!");
    else if (first != second)
        refused = QStringLiteral("A két jelszó nem egyezik!");
    else
        refused = TPasswordRules::ValidateChange(false, QString(), QString(), first, second);
    if (!refused.isEmpty()) {
        ShowMessageBox(this, mkError, refused);
        m_password1->setFocus();
        return;
    }
    try {
        // The current time from a fresh TClock is passed with the password; any exception shows
        // the error and returns, keeping the dialog open.
        TDataFolderService::Create(m_settings, first, TClock().Now());
    } catch (...) {
        DisplayError(this, QStringLiteral("Az adatmappa létrehozása nem sikerült!"),
                     ExceptionMessage(std::current_exception()));
        return;
    }
    accept();
}
