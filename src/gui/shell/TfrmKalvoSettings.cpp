/*
 * Edits the institution settings held in the settings service's cache. The constructor fills a
 * county combo from the service's country list and the fields from the current settings, locking
 * county and partner code once the settings are not empty. OK runs IsValid and then Save. Save
 * writes the fields into the cached settings object, asks the service to store it, puts the
 * earlier values back if storing throws, and accepts only on success. Every error is shown in a
 * box and leaves the dialog open.
 */
#include "gui/shell/TfrmKalvoSettings.h"
#include "ui_TfrmKalvoSettings.h"

#include "core/base/TLogHelper.h"
#include "core/base/TUiUtils.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/masterdata/TKalvoSettingsRules.h"
#include "core/services/TAppContext.h"
#include "core/services/TClientMessage.h"
#include "core/services/TKalvoSettingsService.h"
#include "gui/common/TMessageDialogs.h"
#include "gui/common/TWidgetUtils.h"

#include <QStyle>

namespace {
constexpr const char* TraceClass = "TfrmKalvoSettings";
}

bool TfrmKalvoSettings::ShowKalvoSettings(QWidget* owner) {
    TTraceScope trace(TraceClass, "ShowKalvoSettings", {owner});
    // Uses the application-wide settings service; the result is true only when Save reached
    // accept().
    TfrmKalvoSettings dialog(owner, TAppContext::KalvoSettingsService());
    return trace.Result(dialog.exec() == QDialog::Accepted);
}

TfrmKalvoSettings::TfrmKalvoSettings(QWidget* owner, TKalvoSettingsService& settingsService)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfrmKalvoSettings>()), m_settingsService(settingsService) {
    TTraceScope trace(TraceClass, "Create", {owner});
    m_ui->setupUi(this);
    m_ui->pnlHeader->setBackgroundRole(QPalette::Base);
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    m_ui->imgHeader->setPixmap(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView, nullptr, this).pixmap(iconSize));
    // The lengths come from the rules class, so typing cannot exceed what the validator and the
    // stored record allow.
    m_ui->edPartnerCode->setMaxLength(TKalvoSettingsRules::PartnerCodeLength);
    m_ui->edDealerCode->setMaxLength(TKalvoSettingsRules::DealerCodeLength);
    m_ui->edPartnerName->setMaxLength(TKalvoSettingsRules::PartnerNameMaxLength);
    m_ui->edDealerAddress->setMaxLength(TKalvoSettingsRules::DealerAddressMaxLength);
    connect(m_ui->bbOK, &QPushButton::clicked, this, &TfrmKalvoSettings::bbOKClick);

    m_countries = m_settingsService.GetCountryCodeList();
    for (int i = 0; i < m_countries->Count(); ++i) {
        const TCountryCode* county = m_countries->GetItem(i);
        // Each entry's text is id, " - ", name; for example, id 01 and name Alpha shows "01 -
        // Alpha". The entry's data is the pointer into m_countries.
        AddComboItem(m_ui->cbCountryCodeList, county->Id + QStringLiteral(" - ") + county->Name, county);
    }
    // Index -1 leaves nothing chosen, which IsValid treats as a missing county unless the stored
    // code is found below.
    m_ui->cbCountryCodeList->setCurrentIndex(-1);

    const TKalvoSettings& settings = m_settingsService.GetSettings();
    // Non-empty settings have been saved before, so county and partner code stay visible but
    // cannot be changed.
    if (!settings.IsEmpty()) {
        m_ui->cbCountryCodeList->setEnabled(false);
        m_ui->edPartnerCode->setEnabled(false);
    }
    SelectComboItemByCode(m_ui->cbCountryCodeList, settings.CountryCode);
    m_ui->edPartnerCode->setText(settings.PartnerCode);
    m_ui->edPartnerName->setText(settings.PartnerName);
    m_ui->edDealerCode->setText(settings.DealerCode);
    m_ui->edDealerAddress->setText(settings.DealerAddress);
    m_ui->edWorkstationID->setText(settings.WorkStationIDText());
}

TfrmKalvoSettings::~TfrmKalvoSettings() = default;

void TfrmKalvoSettings::bbOKClick() {
    TTraceScope trace(TraceClass, "bbOKClick", {static_cast<QObject*>(m_ui->bbOK)});
    // Save runs only when no rule is broken; otherwise the dialog stays open with the error box
    // shown.
    if (IsValid())
        Save();
}

bool TfrmKalvoSettings::IsValid() {
    TTraceScope trace(TraceClass, "IsValid");
    // The county counts as given whenever any entry is selected. The dealer address is not passed,
    // so no rule here checks it.
    const QStringList broken =
        TKalvoSettingsRules::Validate(m_ui->cbCountryCodeList->currentIndex() >= 0, m_ui->edPartnerCode->text(),
                                      m_ui->edPartnerName->text(), m_ui->edDealerCode->text());
    if (broken.isEmpty())
        return trace.Result(true);
    QString text;
    for (const QString& message : broken)
        text += Translate(message) + QLatin1Char('\n');
    ShowMessageBox(this, mkError, text);
    return trace.Result(false);
}

void TfrmKalvoSettings::Save() {
    TTraceScope trace(TraceClass, "Save");
    try {
        TKalvoSettings& settings = m_settingsService.GetSettings();
        // A failed save must not leave the typed values in the cache as if they were stored: the county and
        // partner code would lock on a record that the database never got.
        const TKalvoSettings before = settings;
        // The selected entry's data is the TCountryCode pointer stored when the combo was filled;
        // no selection gives an empty code.
        const auto* county = static_cast<const TCountryCode*>(ComboSelectedItem(m_ui->cbCountryCodeList));
        settings.CountryCode = county != nullptr ? county->Id : QString();
        settings.PartnerCode = m_ui->edPartnerCode->text();
        settings.PartnerName = m_ui->edPartnerName->text();
        settings.DealerCode = m_ui->edDealerCode->text();
        settings.DealerAddress = m_ui->edDealerAddress->text();
        // Indication is reset to the default on every save, whatever it held before.
        settings.Indication = QLatin1String(TKalvoSettings::DefaultIndication);
        try {
            m_settingsService.SaveSettings();
        } catch (...) {
            // The reference above points into the service's cache. The copy is therefore put back
            // through GetSettings only while that cache still exists. The exception is then
            // rethrown to the outer handler.
            if (m_settingsService.IsCached())
                m_settingsService.GetSettings() = before;
            throw;
        }
        // Reached only after SaveSettings returned, so OK closes the dialog only on a stored
        // record.
        accept();
    } catch (...) {
        // Catches any exception from reading, copying or saving; the message is shown and the
        // dialog stays open.
        DisplayError(this, Translate(QStringLiteral("Hiba történt az adatok lekérdezése közben!")), GetExceptionText());
    }
}
