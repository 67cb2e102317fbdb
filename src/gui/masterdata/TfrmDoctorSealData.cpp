/*
 * The entry points create the dialog over a seal, run it modally and report whether it was
 * accepted. OK runs validation, then the duplicate-number check, then the save; a failure at any
 * step stops the chain, and only a successful save accepts the dialog. The dialog holds a
 * reference to the seal it edits, so a successful save writes into the caller's seal.
 */
#include "gui/masterdata/TfrmDoctorSealData.h"
#include "ui_TfrmDoctorSealData.h"

#include "core/base/TLogHelper.h"
#include "core/business/TUser.h"
#include "core/masterdata/TDoctorSealValidator.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TDoctorSealService.h"
#include "gui/common/THourglass.h"
#include "gui/common/TMessageDialogs.h"

namespace {
constexpr const char* TraceClass = "TfrmDoctorSealData";
}

bool TfrmDoctorSealData::AddDoctorSeal(QWidget* owner) {
    TTraceScope trace(TraceClass, "AddDoctorSeal", {owner});
    TDoctorSeal seal;
    // The dialog refers to this local seal, so after a successful save the stored values are not
    // handed back to the caller.
    TfrmDoctorSealData dialog(owner, seal, false);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

bool TfrmDoctorSealData::ModifyDoctorSeal(QWidget* owner, TDoctorSeal& seal) {
    TTraceScope trace(TraceClass, "ModifyDoctorSeal", {owner, &seal});
    TfrmDoctorSealData dialog(owner, seal, true);
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmDoctorSealData::TfrmDoctorSealData(QWidget* parent, TDoctorSeal& seal, bool modify)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmDoctorSealData>()), m_seal(seal) {
    TTraceScope trace(TraceClass, "Create", {parent});
    m_ui->setupUi(this);
    // The number is kept for the record but nobody types it any more.
    m_ui->lblANTSZNumber->hide();
    m_ui->edANTSZNumber->hide();
    // When modifying, the number is read-only because the save finds the row by that number.
    m_ui->edSealNumber->setEnabled(!modify);
    m_modify = modify;
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmDoctorSealData::bbOKClick);
    // Without the admin right, OK stays disabled and nothing can be saved from the dialog.
    SetButtons();
    LoadDoctorSealData();
    // Sized last, after the number row is hidden, so the size hint leaves that row out; the width
    // is at least 420 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

TfrmDoctorSealData::~TfrmDoctorSealData() = default;

void TfrmDoctorSealData::SetButtons() {
    const TUser* user = TAppContext::CurrentUser();
    m_ui->bbOK->setEnabled(user != nullptr && user->HasRight(RightDoctorSealAdmin));
}

void TfrmDoctorSealData::LoadDoctorSealData() {
    TTraceScope trace(TraceClass, "LoadDoctorSealData");
    // An empty number is treated as a new seal and clears all three fields, even if the seal has a
    // name.
    if (!m_seal.SealNumber.isEmpty()) {
        m_ui->edSealNumber->setText(m_seal.SealNumber);
        m_ui->edName->setText(m_seal.Name);
        m_ui->edANTSZNumber->setText(m_seal.ANTSZNumber);
    } else {
        m_ui->edSealNumber->clear();
        m_ui->edName->clear();
        m_ui->edANTSZNumber->clear();
    }
}

bool TfrmDoctorSealData::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    const QStringList messages = TDoctorSealValidator::FieldMessages(m_ui->edName->text(), m_ui->edSealNumber->text());
    if (messages.isEmpty())
        return trace.Result(true);
    QString text;
    // Each message is translated and put on its own line, so all problems appear in one box; for
    // example, two messages give two lines ending in a newline.
    for (const QString& message : messages)
        text += Translate(message) + QLatin1Char('\n');
    ShowMessageBox(this, mkError, text);
    return trace.Result(false);
}

bool TfrmDoctorSealData::IsNumberFree() {
    TTraceScope trace(TraceClass, "IsNumberFree");
    // A modified seal keeps its number, so there is no clash to check.
    if (m_modify)
        return trace.Result(true);
    // Saving updates whatever seal has the number: a new seal over a live one would put another doctor's
    // name on every prescription of that seal. A deleted one may come back with the new name.
    const QString sealNumber = TDoctorSealValidator::NormalizedSealNumber(m_ui->edSealNumber->text());
    std::unique_ptr<TDoctorSeal> existing;
    try {
        // The existence check and the read are two queries; if the seal disappears in between,
        // existing is null and the message shows an empty name.
        if (!TDoctorSealService::IsLiveSealNumberExists(TAppContext::DataAccess(), sealNumber))
            return trace.Result(true);
        existing = TDoctorSealService::GetDoctorSeal(TAppContext::DataAccess(), sealNumber);
    } catch (...) {
        // A failed query blocks the save after the error dialog, just as a taken number does.
        DisplayError(this, Translate(QStringLiteral("Hiba történt az adatok lekérdezése közben!")), GetExceptionText());
        return trace.Result(false);
    }
    ShowMessageBox(this, mkError,
                   Translate(QString::fromUtf8(TDoctorSealValidator::MsgSealNumberTaken))
                       .arg(sealNumber, existing ? existing->Name : QString()));
    return trace.Result(false);
}

void TfrmDoctorSealData::SaveDoctorSealData(TDoctorSeal& seal) const {
    seal.SealNumber = TDoctorSealValidator::NormalizedSealNumber(m_ui->edSealNumber->text());
    // The stored ANTSZ number is always "0", whatever the hidden field holds.
    seal.ANTSZNumber = QStringLiteral("0");
    seal.Name = m_ui->edName->text();
}

bool TfrmDoctorSealData::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        // The hourglass lives only inside the try block, so it has ended before the success box
        // appears; on failure, DisplayError also clears any override cursor still set.
        THourglass hourglass;
        // The caller's seal changes only once the row is stored.
        TDoctorSeal edited = m_seal;
        SaveDoctorSealData(edited);
        TDoctorSealService::SaveDoctorSealInTransaction(TAppContext::DataAccess(), edited);
        // Assigned through the reference, so the caller's seal gets the new values only after the
        // transaction returns without throwing.
        m_seal = edited;
    } catch (...) {
        DisplayError(this, Translate(QStringLiteral("Hiba történt az adatok lekérdezése közben!")), GetExceptionText());
        return trace.Result(false);
    }
    ShowMessageBox(this, mkInformation, Translate(QStringLiteral("Az adatok sikeresen mentésre kerültek!")));
    return trace.Result(true);
}

void TfrmDoctorSealData::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick");
    // The order matters: the duplicate query runs only on valid input and the save only on a free
    // number. Any false result leaves the dialog open for correction.
    if (IsValid() && IsNumberFree() && Save())
        accept();
}
