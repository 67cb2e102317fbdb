/*
 * Opens a dBase error list chosen by the user and shows its records, unchanged, in a three-column
 * grid. ShowReportError asks for the file through Prompter, builds the dialog and loads the file
 * with OpenTable before running the dialog modally. If loading throws an EKalvoError, the error is
 * shown and the dialog is discarded unseen. OpenTable detaches the model before it drops the old
 * list, so the grid never refers to a freed list.
 */
#include "gui/reporting/TfrmReportError.h"
#include "ui_TfrmReportError.h"

#include "core/base/EKalvoError.h"
#include "core/base/TLogHelper.h"
#include "core/reporting/TReportErrorFile.h"
#include "core/services/TClientMessage.h"
#include "gui/common/IPrompter.h"
#include "gui/common/TItemTableModel.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"

#include <QHeaderView>

namespace {
constexpr const char* TraceClass = "TfrmReportError";
}

bool TfrmReportError::ShowReportError(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowReportError", {owner});
    const QString fileName =
        Prompter().OpenFileName(owner, QStringLiteral("Vényjelentés hibalista"),
                                FileDialogFilter(Translate(QStringLiteral("dBase fájlok (*.dbf)|*.dbf"))));
    // An empty name means the prompt was cancelled, so nothing is opened and the result is false.
    if (fileName.isEmpty())
        return trace.Result(false);
    TfrmReportError window(owner);
    try {
        window.OpenTable(fileName);
    } catch (const EKalvoError& e) {
        // The file's own message says what is wrong with it; the dialog is not shown empty.
        DisplayError(owner, Translate(QStringLiteral("A vényjelentés hibalistája nem nyitható meg!")), e.Message());
        return trace.Result(false);
    }
    // The result is true whenever a file opened, however the dialog is closed afterwards.
    window.exec();
    return trace.Result(true);
}

TfrmReportError::TfrmReportError(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmReportError>()), m_model(new TItemTableModel(this)) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_model->SetColumns(
        TItemColumns<TReportErrorItem>()
            .Add(
                QStringLiteral("Vényazonosító"), [](const TReportErrorItem& e) { return e.VENYAZ; }, 170)
            .Add(
                QStringLiteral("Hiba kód"), [](const TReportErrorItem& e) { return e.HIBAKOD; }, 80, Qt::AlignCenter)
            .Add(
                QStringLiteral("Hiba"), [](const TReportErrorItem& e) { return e.HIBASZOVEG; }, 400)
            .Columns());
    m_model->PrepareView(m_ui->lvMain);
    // The rows stay in the order of the file.
    m_ui->lvMain->setSortingEnabled(false);
    m_ui->lvMain->horizontalHeader()->setSortIndicatorShown(false);
    // Columns can be resized by hand, and the last one (the error text) stretches to take whatever
    // width is left.
    m_ui->lvMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ui->lvMain->horizontalHeader()->setStretchLastSection(true);
    connect(m_ui->bbClose, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmReportError::~TfrmReportError() = default;

void TfrmReportError::OpenTable(const QString& fileName) {
    TTraceScope trace(TraceClass, "OpenTable", {fileName});
    // Detaching first keeps the model from pointing into the list that reset frees; if Read
    // throws, the grid stays empty and m_list stays null.
    m_model->SetList(nullptr);
    m_list.reset();
    m_list = TReportErrorFile::Read(fileName);
    m_model->SetList(m_list.get());
}
