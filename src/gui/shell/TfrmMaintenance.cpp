/*
 * Runs a maintenance dialog over a TMaintenanceService that it holds by reference but does not
 * own. Start disables both buttons and calls ReindexTables, passing the dialog itself as the
 * IMaintenanceProgress that receives each step. The check button runs CheckIntegrity and lists
 * what it finds while the dialog stays open. The run always ends in accept().
 */
#include "gui/shell/TfrmMaintenance.h"
#include "ui_TfrmMaintenance.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TMaintenanceService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

#include <QStyle>

namespace {
constexpr const char* TraceClass = "TfrmMaintenance";
}

bool TfrmMaintenance::ShowMaintenance(QWidget* owner) {
    // The service is declared before the dialog, so it is destroyed after it and the dialog's
    // reference stays valid for the whole exec().
    TTraceScope trace(TraceClass, "ShowMaintenance", {owner});
    TMaintenanceService service(TAppContext::DataAccess());
    TfrmMaintenance dialog(owner, service);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmMaintenance::TfrmMaintenance(QWidget* owner, TMaintenanceService& service)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmMaintenance>()), m_service(service) {
    TTraceScope trace(TraceClass, "Create", {owner});
    m_ui->setupUi(this);
    // A title without window buttons: only Start and Cancel end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_ui->pnlHeader->setBackgroundRole(QPalette::Base);
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    m_ui->imgHeader->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload, nullptr, this).pixmap(iconSize));
    // The progress label and bar stay hidden until a run starts.
    m_ui->lbProgress->setVisible(false);
    m_ui->pbProgress->setVisible(false);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmMaintenance::bbOKClick);
    connect(m_ui->btCheck, &QPushButton::clicked, this, &TfrmMaintenance::btCheckClick);
}

TfrmMaintenance::~TfrmMaintenance() = default;

void TfrmMaintenance::ShowProgress(int32_t count, int32_t position, const QString& text) {
    m_ui->pbProgress->setMaximum(count);
    m_ui->pbProgress->setValue(position);
    m_ui->lbProgress->setText(text);
    // The last position reported becomes the count in the closing message. For example, positions
    // 1 to 12 of 12 leave 12.
    m_tablesDone = position;
    // repaint() paints right away instead of waiting for the blocked event loop.
    repaint();
}

void TfrmMaintenance::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick", {static_cast<QObject*>(m_ui->bbOK)});
    // Both buttons stay disabled from here on: a run is never started twice, and Cancel is not
    // offered once a run is under way.
    m_ui->bbOK->setEnabled(false);
    m_ui->bbCancel->setEnabled(false);
    try {
        // The hourglass lives until the end of the try block. It is still up while the success box
        // shows, and the unwinding removes it before the error box appears.
        THourglass hourglass;
        m_ui->lbProgress->setVisible(true);
        m_ui->pbProgress->setVisible(true);
        // The indicator marks the reindex task as running; the dot at the end marks it as done.
        m_ui->lbIndicatorReindex->setText(QStringLiteral(">"));
        m_ui->lbTaskReindex->setText(QStringLiteral("Táblaindexek karbantartása..."));
        repaint();
        m_service.ReindexTables(*this);
        m_ui->lbIndicatorReindex->setText(QStringLiteral("•"));
        repaint();
        ShowMessageBox(
            this, mkInformation,
            Translate(QStringLiteral("A karbantartás befejeződött: %1 tábla indexei újraépítve.")).arg(m_tablesDone));
    } catch (...) {
        DisplayError(this, QStringLiteral("Hiba történt a karbantartási feladatok végrehajtása közben!"),
                     ExceptionMessage(std::current_exception()));
    }
    // Placed after the try/catch, so both the success path and the error path reach it.
    accept();
}

void TfrmMaintenance::btCheckClick() {
    TTraceScope trace(TraceClass, "btCheckClick", {static_cast<QObject*>(m_ui->btCheck)});
    // A box shows the first findings; the administration tool lists them all.
    constexpr qsizetype ShownFindings = 15;
    try {
        TIntegrityFindingList findings;
        {
            // The inner block ends the hourglass before any message box opens.
            THourglass hourglass;
            findings = m_service.CheckIntegrity();
        }
        if (findings.isEmpty()) {
            ShowMessageBox(this, mkInformation, QStringLiteral("Az adatbázis ép: az ellenőrzés nem talált eltérést."));
            return;
        }
        QStringList lines;
        // Each finding becomes one line of its text and ids. For example, 20 findings show 15
        // lines.
        for (qsizetype i = 0; i < findings.size() && i < ShownFindings; ++i)
            lines << QStringLiteral("%1 (%2)").arg(findings.at(i).Text, findings.at(i).Ids);
        // With 20 findings this adds one line for the 5 not shown, while the heading still gives
        // the full 20.
        if (findings.size() > ShownFindings)
            lines << QStringLiteral("… és további %1 eltérés (teljes lista: kalvoctl check).")
                         .arg(findings.size() - ShownFindings);
        ShowMessageBox(this, mkWarning,
                       QStringLiteral("Az ellenőrzés %1 eltérést talált:\n\n%2")
                           .arg(findings.size())
                           .arg(lines.join(QLatin1Char('\n'))));
    } catch (...) {
        DisplayError(this, QStringLiteral("Az adatbázis ellenőrzése nem sikerült!"),
                     ExceptionMessage(std::current_exception()));
    }
}
