#include "core/services/TKalvoSettingsService.h"

#include "core/base/TLogHelper.h"
#include "core/masterdata/TKalvoSettings.h"
#include "core/persistence/TDataAccess.h"

namespace {
constexpr const char* TraceClass = "TKalvoSettingsService";
}

TKalvoSettingsService::TKalvoSettingsService(TDataAccess& dataAccess) : m_dataAccess(dataAccess) {}

TKalvoSettingsService::~TKalvoSettingsService() = default;

TKalvoSettings& TKalvoSettingsService::GetSettings() {
    TTraceScope trace(TraceClass, "GetSettings");
    if (!m_settings) {
        if (m_dataAccess.IsKalvoSettingExists())
            m_settings = m_dataAccess.GetKalvoSetting();
        // Between the two reads nothing else writes the row; an empty answer still yields a usable record.
        if (!m_settings)
            m_settings = std::make_unique<TKalvoSettings>();
    }
    trace.Result(m_settings);
    return *m_settings;
}

bool TKalvoSettingsService::IsSettingsExists() {
    TTraceScope trace(TraceClass, "IsSettingsExists");
    return trace.Result(m_dataAccess.IsKalvoSettingExists());
}

void TKalvoSettingsService::SaveSettings() {
    TTraceScope trace(TraceClass, "SaveSettings");
    if (!m_settings)
        return;
    auto store = [this] {
        if (m_dataAccess.IsKalvoSettingExists())
            m_dataAccess.SetKalvoSetting(*m_settings);
        else
            m_dataAccess.PutKalvoSetting(*m_settings);
    };
    // The test and the write in one transaction, so the table never gets a second row. A caller that saves the
    // settings together with its own data (the opening stock and its date) has its transaction open already.
    if (m_dataAccess.InTransaction())
        store();
    else
        m_dataAccess.InTransaction(store);
    ReleaseSettings();
}

void TKalvoSettingsService::ReleaseSettings() {
    TTraceScope trace(TraceClass, "ReleaseSettings");
    m_settings.reset();
}

std::unique_ptr<TCountryCodeList> TKalvoSettingsService::GetCountryCodeList() {
    return m_dataAccess.GetCountryCodeList();
}
