/*
 * Imports the medicine catalogue from a chosen .mdb file inside a progress window that has no
 * modal loop of its own. ShowMedicineImport asks for the file, shows the window as application
 * modal and calls Run. Run drives the import service, routes its progress callback into
 * ImportProgress, and then reports counts and skipped rows. ImportProgress updates the bar and
 * pumps events, which is how the cancel button gets its clicks during the run. m_running makes the
 * button close the window after a run, and keeps reject from closing it during one.
 */
#include "gui/masterdata/TfrmMedicineImport.h"
#include "ui_TfrmMedicineImport.h"

#include "core/base/TLogHelper.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TMedicineService.h"
#include "core/services/TTesselImportService.h"
#include "gui/common/TMessageDialogs.h"

#include <QApplication>
#include <algorithm>

namespace {
constexpr const char* TraceClass = "TfrmMedicineImport";
// How often the progress handler lets the window process its events: often enough for the button to answer,
// rare enough not to slow a run of tens of thousands of rows.
constexpr qint64 EventIntervalMs = 40;

} // namespace

TfrmMedicineImport::TfrmMedicineImport(QWidget* owner, QString fileName)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::TfrmMedicineImport>()), m_fileName(std::move(fileName)) {
    TTraceScope trace(TraceClass, "Create", {owner, m_fileName});
    m_ui->setupUi(this);
    // The window never gets smaller than 440 by 170 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(440, 170)));
    connect(m_ui->bbCancel, &QPushButton::clicked, this, &TfrmMedicineImport::bbCancelClick);
}

TfrmMedicineImport::~TfrmMedicineImport() = default;

bool TfrmMedicineImport::ShowMedicineImport(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowMedicineImport", {owner});
    const QString fileName = Prompter().OpenFileName(owner, QStringLiteral("TESSEL gyógyszertörzs importálása"),
                                                     QStringLiteral("MSAccess adatállomány (*.mdb)"));
    // An empty name means the file dialog was cancelled, so no window is shown.
    if (fileName.isEmpty())
        return trace.Result(false);

    TfrmMedicineImport dialog(owner, fileName);
    // Shown without a modal loop of its own (the import runs here), yet every other window is closed to input.
    // Disabling the owner instead would disable this window, its child, with it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (owner != nullptr)
        dialog.move(owner->geometry().center() - dialog.rect().center());
    dialog.repaint();
    // The window is painted before the import blocks the thread, and user input is not processed
    // yet.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // If Run throws, the local dialog is destroyed during unwinding, so the window is gone before
    // the caller sees the error.
    const bool result = dialog.Run();
    dialog.hide();
    return trace.Result(result);
}

bool TfrmMedicineImport::Run() {
    TTraceScope trace(TraceClass, "Run");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // m_hourglass records that this window set the override cursor, so EndHourglass restores it
    // only once.
    m_hourglass = true;
    m_running = true;
    m_cancelRequested = false;
    bool success = false;
    QString done;
    std::vector<TSkippedSourceRow> skipped;
    try {
        TTesselImportService service(TAppContext::DataAccess(), m_fileName);
        // The callback captures this. The service is a local inside this try, so it never outlives
        // the dialog.
        service.OnProgress = [this](int recordCount, bool& cancel, int currentRecord) {
            ImportProgress(recordCount, cancel, currentRecord);
        };
        m_ui->pbProgress->show();
        // An invalid timer makes the first progress call update the bar at once.
        m_sinceEvents.invalidate();
        success = service.Execute();
        done = Translate(QStringLiteral("Új termék: %1, módosított termék: %2, változatlan termék: %3."))
                   .arg(service.InsertedCount())
                   .arg(service.UpdatedCount())
                   .arg(service.UnchangedCount());
        skipped = service.SkippedRows();
    } catch (...) {
        m_running = false;
        EndHourglass();
        throw;
    }
    m_running = false;
    EndHourglass();
    // After the run, a click on the button reaches accept(), because m_running is false.
    m_ui->bbCancel->setText(QStringLiteral("Bezár"));
    if (success) {
        ShowMessageBox(this, mkInformation,
                       Translate(QStringLiteral("A gyógyszertörzs importálása sikeresen megtörtént!")) +
                           QLatin1Char('\n') + done);
        // Released only on success, so the medicine choosers read the new catalogue next time.
        TMedicineService::ReleaseMedicineList();
    }
    // Rows the catalogue cannot take are named, so that they are not taken for imported.
    if (success && !skipped.empty()) {
        // For example, with 8 skipped rows, 5 are listed and one more line says that 3 more were
        // skipped.
        constexpr size_t Shown = 5;
        QStringList lines;
        for (size_t i = 0; i < std::min(skipped.size(), Shown); ++i)
            lines << TTesselImportService::SkippedRowText(skipped[i]);
        if (skipped.size() > Shown)
            lines << QStringLiteral("… és még %1 sor").arg(skipped.size() - Shown);
        ShowMessageBox(this, mkWarning,
                       QStringLiteral("A forrás %1 sora hibás, ezeket a program kihagyta:\n%2")
                           .arg(skipped.size())
                           .arg(lines.join(QLatin1Char('\n'))));
    }
    return trace.Result(success);
}

void TfrmMedicineImport::ImportProgress(int recordCount, bool& cancel, int currentRecord) {
    // The wait cursor gives way at the first progress report, so the cancel button is shown with a
    // normal cursor. Later calls do nothing.
    EndHourglass();
    // The last record always updates the bar, so it ends full even inside the 40 ms interval.
    const bool last = currentRecord >= recordCount;
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= EventIntervalMs || last) {
        m_ui->pbProgress->setMaximum(recordCount);
        m_ui->pbProgress->setValue(currentRecord);
        // Pumping events here lets bbCancelClick run nested inside the service's Execute.
        QApplication::processEvents();
        m_sinceEvents.start();
    }
    // The flag is passed back on every call, including calls that skip the event pump.
    cancel = m_cancelRequested;
}

void TfrmMedicineImport::bbCancelClick() {
    TTraceScope trace(TraceClass, "bbCancelClick");
    if (!m_running) {
        accept();
        return;
    }
    // After a confirmed cancel, further clicks are ignored until the service stops.
    if (m_cancelRequested)
        return;
    // The question box runs its own loop, so the import waits inside this callback until the user
    // answers.
    if (ShowMessageBox(this, mkConfirmation,
                       Translate(QStringLiteral("Valóban meg kívánja szakítani a betöltési folyamatot?"))) == mbYes) {
        m_cancelRequested = true;
        m_ui->bbCancel->setText(QStringLiteral("Bezár"));
    }
}

void TfrmMedicineImport::reject() {
    if (!m_running)
        QDialog::reject();
}

void TfrmMedicineImport::EndHourglass() {
    // Restores only a cursor this window set, and only if one is still active.
    if (m_hourglass && QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    m_hourglass = false;
}
