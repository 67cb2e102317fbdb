#pragma once

#include "core/business/TNameValueItemList.h"

#include <memory>

class TDataAccess;
class TKalvoSettings;

// Cached access to the institution settings. The program keeps one (TAppContext::KalvoSettingsService) for
// the run, so every window sees the same record, including an unsaved default one with its fresh
// workstation identity.
class TKalvoSettingsService {
public:
    explicit TKalvoSettingsService(TDataAccess& dataAccess);
    ~TKalvoSettingsService();
    TKalvoSettingsService(const TKalvoSettingsService&) = delete;
    TKalvoSettingsService& operator=(const TKalvoSettingsService&) = delete;

    // The cached record; on first use the stored row, or a new default record (not saved) when there is none.
    // The service owns it; a reference is valid only until the next SaveSettings or ReleaseSettings.
    TKalvoSettings& GetSettings();
    // Whether the row exists in the database; the cache is not touched.
    bool IsSettingsExists();
    // Stores the cached record (nothing when none is cached) and releases it. The first save inserts every
    // field; later saves change only dealer code and address, indication, name and opening stock date.
    void SaveSettings();
    // Forgets the cached record; the next GetSettings reads again.
    void ReleaseSettings();
    bool IsCached() const { return m_settings != nullptr; }

    // The county codes the settings choose from, in the store's order.
    std::unique_ptr<TCountryCodeList> GetCountryCodeList();

private:
    TDataAccess& m_dataAccess;
    std::unique_ptr<TKalvoSettings> m_settings;
};
