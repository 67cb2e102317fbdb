/*
 * Dialog for the monthly prescription report, offering four actions: create the report, create an
 * export file, import an export file, or merge imported exports into a report. CreateReport(owner)
 * builds the dialog, Initialize applies the user's right, the date range and the default choice,
 * and exec runs it. OK goes through bbOKClick, which locks the buttons under a wait cursor and
 * calls Execute. Execute builds a TPerscriptionReportService for the output folder and the chosen
 * month, then dispatches on m_reportType, which rbReportClick keeps in step with the radio
 * buttons. An exception from any branch is shown and leaves the dialog open; a normal return
 * accepts it.
 */
#include "gui/reporting/TfrmPerscriptionReport.h"
#include "ui_TfrmPerscriptionReport.h"

#include "core/base/TClock.h"
#include "core/base/TLogHelper.h"
#include "core/base/TProgramLocations.h"
#include "core/business/TUser.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "core/services/TPerscriptionReportService.h"
#include "gui/common/IPrompter.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"
#include "gui/reporting/TSHFileOperationHelper.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>

namespace {
constexpr const char* TraceClass = "TfrmPerscriptionReport";

// The end of a finished run's message: how many prescriptions it reported.
QString ReportedCountText(const TPerscriptionReportService& service) {
    return QLatin1Char('\n') +
           Translate(QStringLiteral("A jelentésbe került vények száma: %1")).arg(service.Report().RecordCount);
}

// A process-wide override of the output folder, empty until SetOutputFolder sets it.
QString& OutputFolderOverride() {
    static QString folder;
    return folder;
}

// Restores the progress bar when a merge ends, however it ends.
class TProgressReset {
public:
    TProgressReset(QWidget* label, QProgressBar* bar) : m_label(label), m_bar(bar) {}
    // Runs on every scope exit, including when MergeReports throws, so the bar is back at zero and
    // both widgets are disabled before bbOKClick shows the error.
    ~TProgressReset() {
        m_bar->setValue(0);
        m_label->setEnabled(false);
        m_bar->setEnabled(false);
    }
    // Not copyable, so only one object resets the widgets.
    TProgressReset(const TProgressReset&) = delete;
    TProgressReset& operator=(const TProgressReset&) = delete;

private:
    QWidget* m_label;
    QProgressBar* m_bar;
};
} // namespace

bool TfrmPerscriptionReport::CreateReport(QWidget* owner) {
    TTraceScope trace(TraceClass, "CreateReport", {owner});
    // The dialog is modal and lives on the stack. The result is true whenever the OK run returned
    // normally, including when the user declined the confirmation or cancelled the file choice.
    TfrmPerscriptionReport dialog(owner);
    dialog.Initialize();
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmPerscriptionReport::TfrmPerscriptionReport(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPerscriptionReport>()) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    // Fixed to the layout's size hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
    // The group's ids are the report-type constants, so idClicked hands rbReportClick the type
    // directly; the group is owned by the dialog.
    auto* group = new QButtonGroup(this);
    group->addButton(m_ui->rbReport, rtReport);
    group->addButton(m_ui->rbExport, rtExport);
    group->addButton(m_ui->rbImport, rtImport);
    group->addButton(m_ui->rbMerge, rtMerge);
    connect(group, &QButtonGroup::idClicked, this, &TfrmPerscriptionReport::rbReportClick);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmPerscriptionReport::bbOKClick);
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The bar counts in percent; it stays disabled and at zero except during a merge.
    m_ui->pbProgress->setRange(0, 100);
    m_ui->pbProgress->setValue(0);
    m_ui->lbProgress->setEnabled(false);
    m_ui->pbProgress->setEnabled(false);
}

TfrmPerscriptionReport::~TfrmPerscriptionReport() = default;

// A set override wins. Otherwise "Output" is appended to the work folder path as it stands, with
// no separator added.
QString TfrmPerscriptionReport::OutputFolder() {
    if (!OutputFolderOverride().isEmpty())
        return OutputFolderOverride();
    return TProgramLocations::OfProcess().WorkFolder() + QStringLiteral("Output");
}

void TfrmPerscriptionReport::SetOutputFolder(const QString& folder) {
    OutputFolderOverride() = folder;
}

void TfrmPerscriptionReport::Initialize() {
    TTraceScope trace(TraceClass, "Initialize");
    const TUser* user = TAppContext::CurrentUser();
    // Without a logged-in user, or without the report-creation right, OK stays disabled, though
    // the choices can still be changed.
    m_ui->bbOK->setEnabled(user != nullptr && user->HasRight(RightReportCreation));
    // From the first day of the previous month to the last day of this one; the previous month is preselected.
    const QDate today = TAppContext::Clock().Today().ToDate();
    m_ui->dtReportDate->setDateRange(TPrescriptionReport::FirstReportableDay(today),
                                     TPrescriptionReport::LastReportableDay(today));
    // QDate::addMonths clamps the day to the target month: on 31 March the preselected date is the
    // last day of February.
    m_ui->dtReportDate->setDate(today.addMonths(-1));
    m_ui->rbReport->setChecked(true);
    // Called directly because setChecked does not emit idClicked, which fires only on clicks; this
    // syncs m_reportType and the date fields.
    rbReportClick(rtReport);
}

void TfrmPerscriptionReport::rbReportClick(int tag) {
    m_reportType = tag;
    // The import takes its period from the file's name.
    m_ui->lbReportDate->setEnabled(tag != rtImport);
    m_ui->dtReportDate->setEnabled(tag != rtImport);
}

void TfrmPerscriptionReport::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // Each branch runs under a wait cursor with both buttons off, so OK cannot be pressed again
    // while the service works.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_ui->bbOK->setEnabled(false);
    m_ui->bbCancel->setEnabled(false);
    // Shared by both exits. It pops one override cursor only if one is set; the branches that push
    // an arrow cursor pop it again themselves.
    const auto restore = [this] {
        if (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
        m_ui->bbOK->setEnabled(true);
        m_ui->bbCancel->setEnabled(true);
    };
    try {
        Execute();
    } catch (...) {
        restore();
        DisplayError(this, Translate(QStringLiteral("Hiba!")), GetExceptionText());
        return;
    }
    restore();
    // Also reached when the user answered no or cancelled the file choice, since those branches
    // return without an exception.
    accept();
}

void TfrmPerscriptionReport::Execute() {
    TTraceScope trace(TraceClass, "Execute");
    const QString folder = OutputFolder();
    // mkpath also succeeds when the folder already exists; failing to create it aborts before the
    // service is built.
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(folder));
    // Only the year and month of the picked date reach the service; the day is ignored, and the
    // import uses the date the disabled field still holds.
    const QDate month = m_ui->dtReportDate->date();
    TPerscriptionReportService service(TAppContext::DataAccess(), TAppContext::KalvoSettingsService().GetSettings(),
                                       folder, month.year(), month.month(), 4, 1);
    // A type outside the four constants runs nothing, and the dialog is still accepted.
    switch (m_reportType) {
    case rtReport:
        CreateReport(service);
        break;
    case rtExport:
        CreateExport(service);
        break;
    case rtImport:
        ImportExport(service);
        break;
    case rtMerge:
        MergeReport(service);
        break;
    default:
        break;
    }
}

// True only for a yes. The arrow cursor is pushed over the wait cursor for the box and popped
// afterwards, which leaves the wait cursor in place.
bool TfrmPerscriptionReport::Confirm() {
    // The question stands on its own: no hourglass over it.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool yes = ShowMessageBox(this, mkConfirmation,
                                    Translate(QStringLiteral("A jelentés készítésével minden – a jelentés "
                                                             "feltételeinek megfelelő – forgalmi tétel a jelentés "
                                                             "szémpontjából \"lezárásra kerül\"!\nFolytatja a "
                                                             "műveletet?"))) == mbYes;
    QApplication::restoreOverrideCursor();
    return yes;
}

void TfrmPerscriptionReport::CreateReport(TPerscriptionReportService& service) {
    TTraceScope trace(TraceClass, "CreateReport");
    if (!Confirm())
        return;
    // With HasErrors set, no box is shown here; an exception from the service goes on to
    // bbOKClick.
    service.CreateReport();
    if (!service.HasErrors)
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("A jelentés sikeresen elkészült!\nAz elkészült jelentés az alábbi "
                                                "útvonalon érhető el:\n%s"))
                               .replace(QStringLiteral("%s"), service.ResultText) +
                           ReportedCountText(service));
}

void TfrmPerscriptionReport::CreateExport(TPerscriptionReportService& service) {
    TTraceScope trace(TraceClass, "CreateExport");
    if (!Confirm())
        return;
    // The "%s" marker is replaced as plain text after translation, so a translated text has to
    // keep the marker.
    service.CreateReportExport();
    if (!service.HasErrors)
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("Az export sikeresen elkészült!\nAz elkészült export állomány az "
                                                "alábbi útvonalon érhető el:\n%s"))
                               .replace(QStringLiteral("%s"), service.ResultText) +
                           ReportedCountText(service));
}

// Asks for no confirmation; it copies the chosen file into the import folder the service names for
// it.
void TfrmPerscriptionReport::ImportExport(TPerscriptionReportService& service) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString fileName =
        Prompter().OpenFileName(this, QStringLiteral("Exportállomány importálása"),
                                FileDialogFilter(Translate(QStringLiteral("Export fájlok (*.txt)|*.txt"))));
    QApplication::restoreOverrideCursor();
    if (fileName.isEmpty())
        return;
    // Indexed by CheckImportFileName's result. Values 1 to 3 refuse the file with its name filled
    // in, while 0 and any other value let the import go on; the null entry is never read.
    static const char* const Refusals[] = {nullptr, "Hibás, vagy nem megfelelő export-állomány!\n[%s]",
                                           "Az importálandó állomány más partneri hálózatba tartozik!\n[%s]",
                                           "Saját export állomány nem importálható!\n[%s]"};
    const int check = service.CheckImportFileName(fileName);
    if (check >= 1 && check <= 3) {
        ShowMessageBox(this, mkWarning,
                       Translate(QString::fromUtf8(Refusals[check])).replace(QStringLiteral("%s"), fileName));
        return;
    }
    const QString target = service.GetImportFolder(fileName);
    // A missing import folder is created; failing that throws to bbOKClick, which shows the error.
    if (!QDir().mkpath(target))
        throw EFileError(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(target));
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The result is ignored. A kept file or a failed copy was already shown by CopyFiles, and the
    // dialog is accepted either way.
    TSHFileOperationHelper::CopyFiles(this, fileName, target);
    QApplication::restoreOverrideCursor();
}

void TfrmPerscriptionReport::MergeReport(TPerscriptionReportService& service) {
    TTraceScope trace(TraceClass, "MergeReport");
    if (!Confirm())
        return;
    m_ui->lbProgress->setEnabled(true);
    m_ui->pbProgress->setEnabled(true);
    // Declared after the widgets are enabled, so its destructor undoes this on every exit from the
    // method.
    const TProgressReset reset(m_ui->lbProgress, m_ui->pbProgress);
    // The service calls this during MergeReports. repaint draws at once, because the merge runs
    // inside this call and the event loop would not get to a scheduled paint until it ends.
    service.OnProgress = [this](int position) {
        m_ui->pbProgress->setValue(position);
        m_ui->pbProgress->repaint();
    };
    service.MergeReports();
    // With errors, ResultText is named as the unsuitable file; either way the method returns
    // normally and the dialog is accepted.
    if (service.HasErrors)
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("Az importálandó állomány nem megfelelő! [%s]"))
                           .replace(QStringLiteral("%s"), service.ResultText));
    else
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("A jelentés sikeresen elkészült!\nAz elkészült jelentés az alábbi "
                                                "útvonalon érhető el:\n%s"))
                               .replace(QStringLiteral("%s"), service.ResultText) +
                           ReportedCountText(service));
}
