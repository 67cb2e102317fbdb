#include "gui/shell/TfrmMain.h"
#include "ui_TfrmMain.h"

#include "core/base/KalvoVersion.h"
#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"

#include <QLabel>
#include <QStatusTipEvent>
#include <QTimer>

namespace {
QLabel* AddPanel(QStatusBar* statusBar, const char* name, int width) {
    auto* panel = new QLabel(statusBar);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    if (width > 0) {
        panel->setFixedWidth(width);
        statusBar->addPermanentWidget(panel);
    } else {
        statusBar->addWidget(panel, 1);
    }
    return panel;
}
} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmMain>()) {
    TTraceScope trace("TfrmMain", "Create", {parent});
    m_ui->setupUi(this);

    // The hint panel takes whatever width the other three leave.
    m_lblHint = AddPanel(m_ui->sbMain, "lblHint", 0);
    m_lblUser = AddPanel(m_ui->sbMain, "lblUser", 225);
    m_lblVersion = AddPanel(m_ui->sbMain, "lblVersion", 125);
    m_lblClock = AddPanel(m_ui->sbMain, "lblClock", 150);
    m_lblVersion->setLayoutDirection(Qt::LeftToRight);
    m_lblVersion->setText(QStringLiteral("Verzió: %1.%2.%3.%4")
                              .arg(KALVO_VERSION_MAJOR)
                              .arg(KALVO_VERSION_MINOR)
                              .arg(KALVO_VERSION_RELEASE)
                              .arg(KALVO_VERSION_BUILD));
    ShowCurrentUser();

    m_tmWatch = new QTimer(this);
    m_tmWatch->setObjectName(QStringLiteral("tmWatch"));
    m_tmWatch->setInterval(1000);
    connect(m_tmWatch, &QTimer::timeout, this, &TfrmMain::tmWatchTimer);
    tmWatchTimer();
    m_tmWatch->start();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::ShowCurrentUser() {
    const TUser* user = TAppContext::CurrentUser();
    m_lblUser->setText(QStringLiteral("Bejelentkezve: ") + (user != nullptr ? user->Name : QString()));
    // A long name does not fit the panel; the tip shows it whole.
    m_lblUser->setToolTip(m_lblUser->text());
}

bool TfrmMain::event(QEvent* event) {
    // The hints of menu items and controls go to the first panel; the base class would show them as a
    // temporary message covering the whole status bar.
    if (event->type() == QEvent::StatusTip) {
        m_lblHint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// Not traced: it runs every second.
void TfrmMain::tmWatchTimer() {
    m_lblClock->setText(TAppContext::Clock().Now().ToDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
}
