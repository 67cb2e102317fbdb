#pragma once

#include "core/business/TNameValueItemList.h"

#include <QDialog>
#include <memory>

class TKalvoSettingsService;

namespace Ui {
class TfrmKalvoSettings;
}

// The institution settings dialog. County and partner code can be typed only until the settings are first
// saved; after that the dialog shows them locked.
class TfrmKalvoSettings : public QDialog {
    Q_OBJECT

public:
    // Opens the dialog modally on the program's data access and settings cache; true when it closed with OK.
    static bool ShowKalvoSettings(QWidget* owner);

    TfrmKalvoSettings(QWidget* owner, TKalvoSettingsService& settingsService);
    ~TfrmKalvoSettings() override;

private:
    void bbOKClick();
    // Shows every broken rule in one error box; true when none is broken.
    bool IsValid();
    void Save();

    std::unique_ptr<Ui::TfrmKalvoSettings> m_ui;
    TKalvoSettingsService& m_settingsService;
    // The entries of the county list point into it.
    std::unique_ptr<TCountryCodeList> m_countries;
};
